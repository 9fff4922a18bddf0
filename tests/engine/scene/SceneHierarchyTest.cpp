/*
 * Checks how a scene tree answers lookups, keeps its order and places its nodes. Most tests share
 * one small tree of numbered markers whose node a1 is switched off, so the ids in a result tell
 * both the visiting order and whether inactive nodes were let in. The others cover the SetRefs
 * walk, Euler angles and the conversions between local and world space.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class Marker : public Component {
 public:
  int id = 0;
};
// A subclass also answers to its base, so b's id 4 turns up in searches for Marker as well as for
// OtherMarker.
class OtherMarker : public Marker {};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class HierarchyTest : public ::testing::Test {
 protected:
  // root(m1) -> [a(m2) -> [a1(m3, inactive)], b(m4)]
  void SetUp() override {
    root = scene.CreateNode("root");
    a = scene.CreateNode("a", root);
    a1 = scene.CreateNode("a1", a);
    b = scene.CreateNode("b", root);
    mark(root, 1);
    mark(a, 2);
    mark(a1, 3);
    b->AddComponent<OtherMarker>()->id = 4;
    a1->SetActive(false);
    scene.Load();
  }
  void mark(SceneNode* n, int id) { n->AddComponent<Marker>()->id = id; }
  static std::vector<int> Ids(const std::vector<Marker*>& v) {
    std::vector<int> out;
    for (auto* m : v) out.push_back(m->id);
    return out;
  }
  Scene scene;
  SceneNode *root, *a, *a1, *b;
};

TEST_F(HierarchyTest, ComponentsInChildrenAreSelfFirstDepthFirst) {
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(root->GetComponentInChildren<OtherMarker>()->id, 4);
  EXPECT_EQ(a->GetComponentInChildren<Marker>()->id, 2) << "includes the node itself";
}

TEST_F(HierarchyTest, ComponentInParentFindsTheNearest) {
  EXPECT_EQ(a1->GetComponentInParent<Marker>(true)->id, 3);
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->id, 2) << "skips the inactive node itself";
  EXPECT_EQ(b->GetComponentInParent<OtherMarker>()->id, 4);
  // b is a sibling of a, not an ancestor, and root holds a plain Marker, which is not an
  // OtherMarker.
  EXPECT_EQ(a->GetComponentInParent<OtherMarker>(), nullptr);
}

TEST_F(HierarchyTest, FindObjectsOfTypeHonoursActivity) {
  EXPECT_EQ(Ids(scene.FindObjectsOfType<Marker>()), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Ids(scene.FindObjectsOfType<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
  // Switching off root takes its whole subtree out, so the default search finds nothing though a
  // and b are still switched on themselves.
  root->SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(true)->id, 1);
}

// Authored sets and rooms are switched off when their references are gathered.
TEST(RunSetRefs, ReachesInactiveNodesParentsFirst) {
  struct Gatherer : Component {
    std::vector<int>* log = nullptr;
    int id = 0;
    void SetRefs() override { log->push_back(id); }
  };
  std::vector<int> log;
  Scene scene;
  SceneNode* root = scene.CreateNode("root");
  SceneNode* off = scene.CreateNode("off", root);
  SceneNode* deep = scene.CreateNode("deep", off);
  off->SetActive(false);
  int id = 0;
  // root is in the list twice, so it holds ids 1 and 4. Both run before the walk goes down to off
  // with 2 and deep with 3, which gives 1, 4, 2, 3.
  for (SceneNode* n : {root, off, deep, root}) {
    auto* g = n->AddComponent<Gatherer>();
    g->log = &log;
    g->id = ++id;
  }
  RunSetRefs(root);
  EXPECT_EQ(log, (std::vector<int>{1, 4, 2, 3}));
  RunSetRefs(nullptr);
}

TEST_F(HierarchyTest, ReparentKeepsWorldPlacementOrLocalValues) {
  a->SetLocalPosition({1, 0, 0});
  b->SetLocalPosition({0, 0, 5});
  b->SetLocalRotation(Quat::Euler(0, 90, 0));
  b->SetLocalScale({2, 2, 2});
  SceneNode* c = scene.CreateNode("c", a);
  c->SetLocalPosition({0, 1, 0});
  Vec3 before = c->Position();
  c->SetParent(b, true);
  ExpectNear(c->Position(), before);
  EXPECT_EQ(c->Parent(), b);
  EXPECT_EQ(b->GetChild(b->ChildCount() - 1), c);

  SceneNode* d = scene.CreateNode("d", a);
  d->SetLocalPosition({0, 1, 0});
  d->SetParent(b, false);
  ExpectNear(d->LocalPosition(), {0, 1, 0});
  // The kept local (0, 1, 0) is doubled by b's scale to (0, 2, 0); the turn about Y leaves it
  // alone, and b's position adds 5 on z.
  ExpectNear(d->Position(), {0, 2, 5});
}

TEST_F(HierarchyTest, ReparentUnderInactiveParentDisables) {
  struct Counter : Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  SceneNode* c = scene.CreateNode("c", b);
  auto* k = c->AddComponent<Counter>();
  c->SetParent(a1);
  EXPECT_EQ(k->disables, 1);
  c->SetParent(nullptr);
  // Adding the component to an active node enabled it once; moving back out from under a1 is the
  // second time.
  EXPECT_EQ(k->enables, 2);
  EXPECT_EQ(scene.GetRoot(scene.RootCount() - 1), c);
}

TEST_F(HierarchyTest, ReparentRefusesCycles) {
  // a1 is a grandchild of root, so this move would close a loop; it is ignored and root stays
  // without a parent.
  root->SetParent(a1);
  EXPECT_EQ(root->Parent(), nullptr);
}

TEST_F(HierarchyTest, SiblingIndexAndDirectChildLookup) {
  EXPECT_EQ(b->SiblingIndex(), 1);
  b->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(root->Find("a"), a);
  EXPECT_EQ(root->Find("a1"), nullptr) << "Find looks at direct children only";
  EXPECT_EQ(scene.FindNode("a1"), a1);
}

TEST(Transform, EulerConventionRoundTripsInZeroTo360) {
  struct Case {
    Vec3 euler;
  } cases[] = {{{0, 180, 0}}, {{30, 45, 60}}, {{0, 270, 0}}, {{350, 10, 5}}, {{0, 0, 0}}};
  for (const auto& c : cases) {
    Vec3 back = Quat::Euler(c.euler).EulerAngles();
    // Different Euler triples can stand for one rotation, so the rotations are compared and the
    // angles are only checked for their range.
    Quat q1 = Quat::Euler(c.euler), q2 = Quat::Euler(back);
    EXPECT_LT(Quat::Angle(q1, q2), 0.05f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
  // Z first, then X, then Y: rotating forward by (90, 90, 0) points it down... then Y turns about world up.
  Vec3 f = Quat::Euler(0, 90, 0) * Vec3::Forward();
  ExpectNear(f, {1, 0, 0});
  Vec3 up = Quat::Euler(90, 0, 0) * Vec3::Forward();
  ExpectNear(up, {0, -1, 0});
}

TEST(Transform, PointConversionsInvertEachOther) {
  Scene s;
  SceneNode* p = s.CreateNode("p");
  p->SetLocalPosition({3, 1, -2});
  p->SetLocalRotation(Quat::Euler(10, 70, 0));
  p->SetLocalScale({2, 1, 0.5f});
  Vec3 w = p->TransformPoint({1, 2, 3});
  ExpectNear(p->InverseTransformPoint(w), {1, 2, 3});
  ExpectNear(p->LocalToWorldMatrix().MultiplyPoint({1, 2, 3}), w);
  SceneNode* c = s.CreateNode("c", p);
  // The position is given in world space, so the node must undo its parent's offset, turn and
  // uneven scale to find the local one.
  c->SetPosition({5, 5, 5});
  ExpectNear(c->Position(), {5, 5, 5});
  c->SetUp({1, 0, 0});
  ExpectNear(c->Up(), {1, 0, 0});
}

}  // namespace
