// Bodies built from the colliders below them: tiles, nested bodies, scale, re-parenting.
#include <algorithm>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::ForceMode;
using engine::Quat;
using engine::Rigidbody;
using engine::SceneNode;
using engine::SphereCollider;
using engine::Vec3;

// Bodies here take their shape from colliders on the same node or on nodes below it, and the tests
// judge that shape from outside: by where a body comes to rest, whether it turns and how far it
// slides. Tile supplies a kinematic root with a thin box on a child, which some tests later switch
// to dynamic. ColliderSizeTest reuses the fixture with a table of shapes and scales. Cases looped
// inside one test share the fixture's scene and world, so they are spaced along z to keep them
// from touching.
class CompoundTest : public PhysicsFixture {
 protected:
  // A tile as the game builds it: the body on the root, the collider on a child.
  SceneNode* Tile(const std::string& name, Vec3 position, Vec3 colliderCenter = {}) {
    SceneNode* root = scene.CreateNode(name);
    root->SetPosition(position);
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    SceneNode* child = scene.CreateNode("collider", root);
    auto* box = child->AddComponent<BoxCollider>();
    // Half of the 0.2 thickness puts the top face 0.1 above the root when the centre is zero; the
    // resting heights expected of a tile's load start from that 0.1.
    box->SetSize({1, 0.2f, 1});
    box->SetCenter(colliderCenter);
    return root;
  }
};

TEST_F(CompoundTest, TileDropsWithItsLoadWhenMadeDynamic) {
  SceneNode* tile = Tile("tile", {0, 0, 0});
  SceneNode* box = Box("box", {0.2f, 0.4f, 0}, {0.4f, 0.4f, 0.4f}, Kind::Dynamic);
  Seconds(3);
  EXPECT_NEAR(box->Position().y, 0.1f + 0.2f, 0.03f);
  EXPECT_FLOAT_EQ(tile->Position().y, 0.0f);

  // The load has come to rest by now, so this also checks that it starts falling again when its
  // support goes, rather than hanging at 0.3.
  BodyOf(tile)->SetKinematic(false);
  Seconds(1.5f);
  EXPECT_LT(tile->Position().y, -2.0f);
  EXPECT_LT(box->Position().y, -2.0f);
}

TEST_F(CompoundTest, TileTurnsOnlyWhenPushedOffItsCentreOfMass) {
  // The collider hangs 0.3 below the root, so the centre of mass is not the node's origin.
  struct Case {
    const char* name;
    Vec3 pushFromCentreOfMass;
    bool turns;
  };
  // Only a push with a lever arm gives torque, arm x impulse. From the node origin that is (0,
  // 0.3, 0) x (0, 0, 1) = (0.3, 0, 0), a turn about x; from the edge it is (0, -0.5, 0), a turn
  // about y; at the centre of mass it is zero.
  const Case cases[] = {{"at the centre of mass", {0, 0, 0}, false},
                        {"at the node origin", {0, 0.3f, 0}, true},
                        {"at the edge", {0.5f, 0, 0}, true}};
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* tile = Tile(c.name, {0, 0, z}, {0, -0.3f, 0});
    // Advanced before the checks, which is why they refer to this tile's place as z - 5.
    z += 5;
    Rigidbody* body = BodyOf(tile);
    Steps(1);
    EXPECT_NEAR((body->WorldCenterOfMass() - Vec3{0, -0.3f, z - 5}).Length(), 0.0f, 1e-5f);
    // No step runs between this and switching gravity off, so the impulse is the only thing that
    // moves the tile.
    body->SetKinematic(false);
    body->SetUseGravity(false);
    body->AddForceAtPosition({0, 0, 1}, body->WorldCenterOfMass() + c.pushFromCentreOfMass, ForceMode::Impulse);
    Seconds(0.5f);
    EXPECT_EQ(Quat::Angle(tile->Rotation(), Quat::Identity()) > 1.0f, c.turns);
    // An off-centre push must still carry the tile along z as well as turn it, so this holds for
    // all three cases.
    EXPECT_GT(tile->Position().z, z - 5 + 0.2f);
  }
}

TEST_F(CompoundTest, ChildWithItsOwnBodyIsNotPartOfTheParent) {
  SceneNode* platform = Tile("platform", {0, 0, 0});
  SceneNode* rider = Box("rider", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic, platform);
  Seconds(2);
  // If the rider's box had been merged into the platform's kinematic body, the rider would stay at
  // 2 instead of landing at 0.35.
  EXPECT_NEAR(rider->Position().y, 0.1f + 0.25f, 0.03f);
  EXPECT_FLOAT_EQ(platform->Position().y, 0.0f);
}

TEST_F(CompoundTest, NestedDynamicBodiesWriteParentsBeforeChildren) {
  // The child's body joins first, so writing in joining order would place it from the
  // parent's old pose.
  SceneNode* parent = scene.CreateNode("parent");
  SceneNode* child = scene.CreateNode("child", parent);
  child->SetLocalPosition({3, 0, 0});
  child->AddComponent<Rigidbody>();
  child->AddComponent<BoxCollider>();
  parent->AddComponent<Rigidbody>();
  parent->AddComponent<BoxCollider>();
  // Moving the parent after both bodies exist carries the child to (3, 10, 0), so both fall from
  // the same height.
  parent->SetPosition({0, 10, 0});
  Seconds(1);
  EXPECT_LT(parent->Position().y, 6.0f);
  // Both fall at the same rate, so their heights must match; a child placed from the parent's
  // previous pose would be off by a whole step's fall, far more than 1e-4.
  EXPECT_NEAR(child->Position().y, parent->Position().y, 1e-4f);
  EXPECT_NEAR(child->LocalPosition().x, 3.0f, 1e-4f);
}

TEST_F(CompoundTest, MaterialsAverageFrictionAndBounciness) {
  struct Case {
    const char* name;
    engine::PhysicsMaterial box, ground;
    float slideMin, slideMax;  // distance slid from 3 m/s
    bool bounces;
  };
  // Each material is friction, then bounciness, and a pair uses the mean. Ice on default ground
  // gives (0 + 0.6) / 2 = 0.3, and sliding stops after v² / (2 mu g) = 9 / (2 * 0.3 * 9.81), about
  // 1.5 m. The ball gets (1 + 0.6) / 2 = 0.8. An upper bound of 100 means no limit.
  const Case cases[] = {
      {"ice on default ground", {0.0f, 0}, {0.6f, 0}, 1.0f, 2.2f, false},  // mu 0.3: 1.5 m
      {"rubber", {1.0f, 0}, {1.0f, 0}, 0.2f, 0.7f, false},                 // mu 1: 0.46 m
      {"both ice", {0.0f, 0}, {0.0f, 0}, 2.9f, 100, false},
      {"bouncy ball", {0.6f, 1}, {0.6f, 0.6f}, 0, 100, true},
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* ground = Box("ground", {0, -0.5f, z}, {40, 1, 4}, Kind::Static);
    ground->GetComponent<engine::Collider>()->SetMaterial(c.ground);
    SceneNode* box = Box("box", {-15, c.bounces ? 2.0f : 0.5f, z}, {1, 1, 1}, Kind::Dynamic);
    box->GetComponent<engine::Collider>()->SetMaterial(c.box);
    // Friction acts at the bottom face, below the centre, and could tip the box; frozen rotation
    // keeps it sliding flat.
    BodyOf(box)->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    z += 10;
    Steps(1);
    if (!c.bounces) BodyOf(box)->SetVelocity({3, 0, 0});
    float peak = -1;
    bool landed = false;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      // Only a rebound gives this much upward speed, so the peak leaves out the starting height of
      // 2. For the sliding cases the same flag shows that the box never hopped.
      if (BodyOf(box)->Velocity().y > 0.5f) landed = true;
      if (landed) peak = std::max(peak, box->Position().y);
    }
    if (c.bounces) {
      EXPECT_GT(peak, 0.5f + 0.3f);  // rebounds well above its resting height
    } else {
      const float slid = box->Position().x + 15;
      EXPECT_GT(slid, c.slideMin);
      EXPECT_LT(slid, c.slideMax);
      EXPECT_FALSE(landed);
    }
  }
}

// Where a body comes to rest on the ground shows the size Bullet was given.
struct RestCase {
  const char* name;
  int shape;  // 0 box 1, 1 sphere r 0.5, 2 capsule r 0.5 h 2 along `axis`
  int axis;
  Vec3 nodeScale;
  Vec3 center;
  // Height of the node, not of the shape: half the scaled height minus the scaled centre offset.
  // BoxCentredScaled has half height 2 / 2 = 1 and offset 1 * 2 = 2, so its node rests at 1 - 2 =
  // -1.
  float restY;
};

class ColliderSizeTest : public CompoundTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(ColliderSizeTest, RestsWhereItsScaledShapeTouchesTheGround) {
  const RestCase& c = GetParam();
  Ground();
  SceneNode* n = scene.CreateNode("body");
  n->SetPosition({0, 3, 0});
  n->SetLocalScale(c.nodeScale);
  auto* body = n->AddComponent<Rigidbody>();
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);  // no toppling
  engine::Collider* collider = nullptr;
  if (c.shape == 0) {
    // Sizes stay at the component defaults, so the expected heights in the table depend on those
    // defaults too.
    collider = n->AddComponent<BoxCollider>();
  } else if (c.shape == 1) {
    collider = n->AddComponent<SphereCollider>();
  } else {
    auto* capsule = n->AddComponent<CapsuleCollider>();
    capsule->SetDirection(c.axis);
    collider = capsule;
  }
  collider->SetCenter(c.center);
  Seconds(3);
  EXPECT_NEAR(n->Position().y, c.restY, 0.03f);
}

// SphereScaled expects the largest scale to set the radius, 0.5 * 2 = 1. CapsuleWide doubles the
// radius to 1, but the capsule must still be 2 tall in all, so it rests at 1.
INSTANTIATE_TEST_SUITE_P(Shapes, ColliderSizeTest,
                         ::testing::Values(RestCase{"Box", 0, 1, {1, 1, 1}, {}, 0.5f},
                                           RestCase{"BoxTall", 0, 1, {1, 2, 1}, {}, 1.0f},
                                           RestCase{"BoxCentred", 0, 1, {1, 1, 1}, {0, 1, 0}, -0.5f},
                                           RestCase{"BoxCentredScaled", 0, 1, {1, 2, 1}, {0, 1, 0}, -1.0f},
                                           RestCase{"SphereScaled", 1, 1, {1, 2, 1}, {}, 1.0f},
                                           RestCase{"CapsuleUpright", 2, 1, {1, 1, 1}, {}, 1.0f},
                                           RestCase{"CapsuleLying", 2, 0, {1, 1, 1}, {}, 0.5f},
                                           RestCase{"CapsuleLyingZ", 2, 2, {1, 1, 1}, {}, 0.5f},
                                           RestCase{"CapsuleWide", 2, 1, {2, 1, 1}, {}, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompoundTest, ColliderOnAChildFollowsTheParentsScale) {
  Ground();
  SceneNode* root = scene.CreateNode("root");
  root->SetPosition({0, 3, 0});
  root->SetLocalScale({1, 3, 1});
  root->AddComponent<Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  SceneNode* child = scene.CreateNode("child", root);
  child->SetLocalPosition({0, 0.5f, 0});  // 1.5 above the root once scaled
  child->AddComponent<BoxCollider>();     // 1 x 3 x 1 in the world
  Seconds(3);
  // The child's centre is 1.5 above the root and its half height is 1.5, so the root ends level
  // with the ground. An unscaled offset would give 1.5 - 0.5 = 1, an unscaled box 0.5 - 1.5 = -1.
  EXPECT_NEAR(root->Position().y, 1.5f - 1.5f, 0.03f);
}

TEST_F(CompoundTest, ReparentedColliderJoinsItsNewBody) {
  Ground();
  SceneNode* body = scene.CreateNode("body");  // no collider yet: it would fall through
  body->SetPosition({0, 3, 0});
  body->AddComponent<Rigidbody>();
  SceneNode* shelf = Box("shelf", {5, 3, 0}, {1, 1, 1}, Kind::Static);
  Steps(2);
  shelf->SetParent(body, false);
  // Centres the shelf's box on the body, so the body should rest at half the box's height, 0.5.
  shelf->SetLocalPosition({});
  Seconds(3);
  EXPECT_NEAR(body->Position().y, 0.5f, 0.05f);
  // Nothing static is left where the shelf stood.
  SceneNode* probe = Box("probe", {5, 5, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  Seconds(1);
  // A static box left at (5, 3, 0) would stop the probe at 3.5 + 0.25 = 3.75.
  EXPECT_NEAR(probe->Position().y, 0.25f, 0.05f);
}

TEST_F(CompoundTest, CollidersOfARemovedBodyTurnStatic) {
  SceneNode* tile = Tile("tile", {0, 0, 0});
  tile->GetComponent<Rigidbody>()->SetKinematic(false);
  tile->GetComponent<Rigidbody>()->SetUseGravity(false);
  Steps(1);
  // Only the body goes; the node and its child collider stay, and the box dropped next must land
  // on that collider at 0.35.
  scene.Destroy(tile->GetComponent<Rigidbody>());
  SceneNode* box = Box("box", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  Seconds(2);
  EXPECT_NEAR(box->Position().y, 0.1f + 0.25f, 0.03f);
  EXPECT_EQ(world->BodyCount(), 1);
}

}  // namespace
}  // namespace physics_test
