// Components entering and leaving the world: enable flags, activation, destruction, world lifetime.
#include <functional>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::SceneNode;
using engine::Vec3;

class LifecycleTest : public PhysicsFixture {};

TEST_F(LifecycleTest, SwitchedOffColliderLetsABodyFallThroughUntilSwitchedBackOn) {
  struct Case {
    const char* name;
    std::function<void(SceneNode* ground, SceneNode* box, bool on)> toggle;
  };
  const Case cases[] = {
      {"falling body's collider",
       [](SceneNode*, SceneNode* box, bool on) { box->GetComponent<Collider>()->SetEnabled(on); }},
      {"ground collider", [](SceneNode* g, SceneNode*, bool on) { g->GetComponent<Collider>()->SetEnabled(on); }},
      {"ground node", [](SceneNode* g, SceneNode*, bool on) { g->SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* ground = Box("ground", {0, -0.5f, 0}, {4, 1, 4}, Kind::Static);
    SceneNode* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    Seconds(0.5f);
    ASSERT_NEAR(box->Position().y, 0.5f, 0.03f);

    c.toggle(ground, box, false);
    Seconds(1);
    EXPECT_LT(box->Position().y, -2.0f);

    c.toggle(ground, box, true);
    BodyOf(box)->SetPosition({0, 2, 0});
    BodyOf(box)->SetVelocity({});
    Seconds(1.5f);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.03f);
    scene.Destroy(ground);
    scene.Destroy(box);
    Steps(1);
  }
}

TEST_F(LifecycleTest, DeactivatedNodeLeavesTheWorldAndComesBackWhereItWas) {
  SceneNode* box = Box("box", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
  Box("shelf", {5, 0, 0}, {1, 1, 1}, Kind::Static);
  Steps(5);
  EXPECT_EQ(world->BulletObjectCount(), 2);
  EXPECT_EQ(world->BodyCount(), 1);

  box->SetActive(false);
  EXPECT_EQ(world->BulletObjectCount(), 1);
  EXPECT_EQ(world->BodyCount(), 0);
  const float y = box->Position().y;
  Steps(10);
  EXPECT_FLOAT_EQ(box->Position().y, y);

  box->SetActive(true);
  Steps(1);
  EXPECT_EQ(world->BulletObjectCount(), 2);
  EXPECT_LT(box->Position().y, y);
  EXPECT_GT(box->Position().y, y - 0.5f);  // from where it was, not from where it started
}

// A body that leaves takes every broad-phase pair that names it, whether it had pairs or none,
// and finds them again when it comes back; the pairs of the bodies that stay are kept.
TEST_F(LifecycleTest, ALeavingBodyTakesItsPairsAndFindsThemAgainOnReturn) {
  auto pairsNaming = [this](const btBroadphaseProxy* proxy) {
    btOverlappingPairCache* cache = world->BulletWorld()->getBroadphase()->getOverlappingPairCache();
    int n = 0;
    for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
      const btBroadphasePair& p = cache->getOverlappingPairArray()[i];
      n += p.m_pProxy0 == proxy || p.m_pProxy1 == proxy;  // compared, never read: it may be freed
    }
    return n;
  };
  struct Case {
    const char* name;
    Vec3 at;
    bool overlaps;  // whether the leaver has pairs when it leaves
  };
  const Case cases[] = {
      {"far from everything", {30, 5, 30}, false},
      {"resting on the ground beside a body", {0, 0.5f, 0}, true},
  };
  Ground();
  SceneNode* neighbour = Box("neighbour", {0.9f, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneNode* gate = Box("gate", {0, 0.5f, 0}, {3, 3, 3}, Kind::Static);
  gate->GetComponent<Collider>()->SetIsTrigger(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* leaver = Box("leaver", c.at, {1, 1, 1}, Kind::Kinematic);
    Steps(3);
    btBroadphaseProxy* proxy = BodyOf(leaver)->BulletBody()->getBroadphaseHandle();
    ASSERT_NE(proxy, nullptr);
    const int before = pairsNaming(proxy);
    EXPECT_EQ(before > 0, c.overlaps);
    const int neighbourPairs = pairsNaming(BodyOf(neighbour)->BulletBody()->getBroadphaseHandle());

    leaver->SetActive(false);
    EXPECT_EQ(pairsNaming(proxy), 0);
    EXPECT_EQ(pairsNaming(BodyOf(neighbour)->BulletBody()->getBroadphaseHandle()),
              neighbourPairs - (c.overlaps ? 1 : 0));
    Steps(2);
    leaver->SetActive(true);
    Steps(3);
    btBroadphaseProxy* again = BodyOf(leaver)->BulletBody()->getBroadphaseHandle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pairsNaming(again), before);
    leaver->SetActive(false);  // and once more, after pairs were found again
    EXPECT_EQ(pairsNaming(again), 0);
    scene.Destroy(leaver);
    Steps(1);
  }

  // Colliders with an object of their own (static solids and triggers) leave the same way.
  auto proxyOf = [this](const Collider* c) -> btBroadphaseProxy* {
    const btCollisionObjectArray& objects = world->BulletWorld()->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (objects[i]->getUserPointer() == c) return objects[i]->getBroadphaseHandle();
    return nullptr;
  };
  SceneNode* farTrigger = Box("far trigger", {-30, 5, -30}, {1, 1, 1}, Kind::Static);
  farTrigger->GetComponent<Collider>()->SetIsTrigger(true);
  Steps(2);
  for (SceneNode* n : {gate, farTrigger}) {
    SCOPED_TRACE(n->Name());
    btBroadphaseProxy* proxy = proxyOf(n->GetComponent<Collider>());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(pairsNaming(proxy) > 0, n == gate);
    n->SetActive(false);
    EXPECT_EQ(pairsNaming(proxy), 0);
  }
}

TEST_F(LifecycleTest, DestroyingBodiesAndCollidersMidRunKeepsBulletConsistent) {
  Ground();
  std::vector<SceneNode*> tiles;
  for (int i = 0; i < 6; ++i) {
    SceneNode* root = scene.CreateNode("tile");
    root->SetPosition({static_cast<float>(i) * 1.5f, 2, 0});
    root->AddComponent<Rigidbody>();
    scene.CreateNode("shape", root)->AddComponent<BoxCollider>();
    tiles.push_back(root);
  }
  Steps(10);
  EXPECT_EQ(world->BulletObjectCount(), 7);
  scene.Destroy(tiles[0]);                             // the whole tile
  scene.Destroy(tiles[1]->GetChild(0));                // its collider's node
  scene.Destroy(tiles[2]->GetComponent<Rigidbody>());  // its body: the collider turns static
  scene.Destroy(tiles[3]->GetChild(0)->GetComponent<Collider>());
  tiles[4]->GetChild(0)->SetParent(tiles[5]);  // one body, two colliders
  Steps(30);
  EXPECT_EQ(world->BodyCount(), 4);                  // tiles 1, 3, 4, 5
  EXPECT_EQ(world->BulletObjectCount(), 1 + 4 + 1);  // ground, bodies, tile 2's static collider
  EXPECT_EQ(world->ColliderCount(), 1 + 1 + 2);      // ground, tile 2, tile 5's two
}

TEST(PhysicsWorldLifetime, ComponentsEnabledBeforeAWorldJoinTheNextOne) {
  engine::Scene scene;
  scene.Load();
  SceneNode* box = scene.CreateNode("box");
  box->SetPosition({0, 5, 0});
  box->AddComponent<Rigidbody>();
  box->AddComponent<BoxCollider>();
  {
    PhysicsWorld first;
    EXPECT_EQ(first.BodyCount(), 1);
    for (int i = 0; i < 10; ++i) first.Step(0.02f);
    EXPECT_LT(box->Position().y, 5.0f);
  }
  // The world ended before the scene: its components wait for the next world.
  const float y = box->Position().y;
  PhysicsWorld second;
  EXPECT_EQ(second.BodyCount(), 1);
  EXPECT_EQ(second.ColliderCount(), 1);
  for (int i = 0; i < 10; ++i) second.Step(0.02f);
  EXPECT_LT(box->Position().y, y);
}

TEST(PhysicsWorldLifetime, SceneMayEndBeforeTheWorld) {
  PhysicsWorld world;
  {
    engine::Scene scene;
    scene.Load();
    SceneNode* box = scene.CreateNode("box");
    box->AddComponent<Rigidbody>();
    box->AddComponent<BoxCollider>()->SetIsTrigger(true);
    scene.CreateNode("static")->AddComponent<BoxCollider>();
    world.Step(0.02f);
    EXPECT_EQ(world.BulletObjectCount(), 3);
  }
  EXPECT_EQ(world.BulletObjectCount(), 0);
  EXPECT_EQ(world.BodyCount(), 0);
  world.Step(0.02f);
}

}  // namespace
}  // namespace physics_test
