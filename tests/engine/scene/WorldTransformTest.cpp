// World transforms are cached per node: every change of a local transform, anywhere up the
// chain, must show in the world values of the whole subtree at once.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Compares each axis on its own with an absolute tolerance of 1e-4, which leaves room for float
// rounding; what names the case in a failure.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(WorldTransform, ChangesUpTheChainReachEveryDescendant) {
  struct Case {
    const char* what;
    std::function<void(engine::SceneNode* root, engine::SceneNode* mid)> change;
    // Where the leaf must end up, worked by hand from mid at (1, 1, 0) and the leaf 1 along z from
    // it. A quarter turn of root about y sends x to -z and z to x, so (1, 1, 1) becomes (1, 1,
    // -1). Half a turn of mid swings only the leaf's offset, to (0, 0, -1), and reaches the same
    // point by another route.
    Vec3 leafPosition;
  } cases[] = {
      {"root moved", [](engine::SceneNode* r, engine::SceneNode*) { r->SetLocalPosition({10, 0, 0}); }, {11, 1, 1}},
      {"middle moved in world", [](engine::SceneNode*, engine::SceneNode* m) { m->SetPosition({0, 5, 0}); }, {0, 5, 1}},
      {"root turned 90 about y", [](engine::SceneNode* r, engine::SceneNode*) { r->SetLocalRotation(Quat::Euler(0, 90, 0)); }, {1, 1, -1}},
      {"middle turned about its own axes", [](engine::SceneNode*, engine::SceneNode* m) { m->Rotate({0, 180, 0}); }, {1, 1, -1}},
      {"root scaled", [](engine::SceneNode* r, engine::SceneNode*) { r->SetLocalScale({2, 2, 2}); }, {2, 2, 2}},
      {"root turned in world", [](engine::SceneNode* r, engine::SceneNode*) { r->SetRotation(Quat::Euler(0, 0, 90)); }, {-1, 1, 1}},
  };
  for (const Case& c : cases) {
    engine::Scene scene;
    engine::SceneNode* root = scene.CreateNode("root");
    engine::SceneNode* mid = scene.CreateNode("mid", root);
    mid->SetLocalPosition({1, 1, 0});
    engine::SceneNode* leaf = scene.CreateNode("leaf", mid);
    leaf->SetLocalPosition({0, 0, 1});
    ExpectNear(leaf->Position(), {1, 1, 1}, "before");  // the whole chain is cached now
    c.change(root, mid);
    ExpectNear(leaf->Position(), c.leafPosition, c.what);
    // The leaf's own origin must land on its position, and the next line goes back the other way,
    // so both directions of conversion have to follow the change.
    ExpectNear(leaf->TransformPoint({0, 0, 0}), c.leafPosition, c.what);
    ExpectNear(leaf->InverseTransformPoint(c.leafPosition), {0, 0, 0}, c.what);
  }
}

TEST(WorldTransform, ReparentingMovesTheSubtreeWithItsNewParent) {
  engine::Scene scene;
  engine::SceneNode* a = scene.CreateNode("a");
  engine::SceneNode* b = scene.CreateNode("b");
  b->SetLocalPosition({0, 10, 0});
  engine::SceneNode* child = scene.CreateNode("child", a);
  engine::SceneNode* grandchild = scene.CreateNode("grandchild", child);
  grandchild->SetLocalPosition({1, 0, 0});
  ExpectNear(grandchild->Position(), {1, 0, 0}, "under a");
  // false keeps the child's local transform, so the grandchild's offset (1, 0, 0) now adds to b's
  // (0, 10, 0). Turning b by 90 about z then swings that offset to (0, 1, 0), hence (0, 11, 0).
  child->SetParent(b, false);
  ExpectNear(grandchild->Position(), {1, 10, 0}, "under b, local kept");
  b->SetLocalRotation(Quat::Euler(0, 0, 90));
  ExpectNear(grandchild->Position(), {0, 11, 0}, "b turned");
  EXPECT_NEAR(Quat::Angle(grandchild->Rotation(), Quat::Euler(0, 0, 90)), 0, 1e-3f);
  // a has never moved, so to keep the world placement the child's local transform must take over
  // b's offset and turn.
  child->SetParent(a, true);
  ExpectNear(grandchild->Position(), {0, 11, 0}, "back under a, world kept");
}

// World placements set through a turned, unevenly scaled chain read back as set, after every
// way of turning a node in it (each path must drop the inverses kept from before).
TEST(WorldTransform, SetPositionAndRotationRoundTripThroughTurnedScaledChain) {
  struct Case {
    const char* what;
    // Gets mid and a second possible parent; only the two re-parenting cases use the latter.
    std::function<void(engine::SceneNode* mid, engine::SceneNode* other)> turn;
  } cases[] = {
      {"nothing turned", [](engine::SceneNode*, engine::SceneNode*) {}},
      {"local rotation", [](engine::SceneNode* m, engine::SceneNode*) { m->SetLocalRotation(Quat::Euler(10, 70, -20)); }},
      {"local euler angles", [](engine::SceneNode* m, engine::SceneNode*) { m->SetLocalEulerAngles({-35, 15, 80}); }},
      {"world rotation", [](engine::SceneNode* m, engine::SceneNode*) { m->SetRotation(Quat::Euler(50, -10, 5)); }},
      {"turned about own axes", [](engine::SceneNode* m, engine::SceneNode*) { m->Rotate({0, 90, 30}); }},
      {"turned about world axes", [](engine::SceneNode* m, engine::SceneNode*) { m->Rotate({20, 0, -60}, engine::Space::World); }},
      {"looked at a point", [](engine::SceneNode* m, engine::SceneNode*) { m->LookAt({3, -2, 7}); }},
      {"re-parented, world kept", [](engine::SceneNode* m, engine::SceneNode* o) { m->SetParent(o, true); }},
      {"re-parented, local kept", [](engine::SceneNode* m, engine::SceneNode* o) { m->SetParent(o, false); }},
  };
  const Vec3 target{-4, 2.5f, 9};
  const Quat turn = Quat::Euler(33, -120, 71);
  for (const Case& c : cases) {
    engine::Scene scene;
    engine::SceneNode* root = scene.CreateNode("root");
    root->SetLocalPosition({1, -2, 3});
    root->SetLocalRotation(Quat::Euler(0, 45, 0));
    // With uneven factors the order in which scale and rotation are undone matters, which equal
    // factors would hide.
    root->SetLocalScale({2, 0.5f, 3});
    engine::SceneNode* other = scene.CreateNode("other");
    other->SetLocalPosition({-5, 1, 0});
    other->SetLocalRotation(Quat::Euler(90, 0, 30));
    other->SetLocalScale({1, 4, 0.25f});
    engine::SceneNode* mid = scene.CreateNode("mid", root);
    mid->SetLocalPosition({0.5f, 1, -1});
    mid->SetLocalRotation(Quat::Euler(-30, 0, 60));
    mid->SetLocalScale({1, 2, 1});
    engine::SceneNode* leaf = scene.CreateNode("leaf", mid);
    leaf->SetLocalRotation(Quat::Euler(0, 0, 15));
    // Everything kept up the chain before the change.
    (void)leaf->InverseTransformPoint({0, 0, 0});
    leaf->SetRotation(Quat::Identity());
    c.turn(mid, other);
    // Position first, then rotation: turning the leaf about its own origin must leave the position
    // just set, and the checks below read it after both.
    leaf->SetPosition(target);
    leaf->SetRotation(turn);
    ExpectNear(leaf->Position(), target, c.what);
    EXPECT_NEAR(Quat::Angle(leaf->Rotation(), turn), 0, 1e-2f) << c.what;
    // Round trips through mid and leaf check that each inverse matches its forward conversion
    // after the turn; directions go through a pair of methods of their own.
    ExpectNear(mid->TransformPoint(mid->InverseTransformPoint(target)), target, c.what);
    ExpectNear(leaf->InverseTransformPoint(leaf->TransformPoint({1, 2, 3})), {1, 2, 3}, c.what);
    ExpectNear(leaf->InverseTransformDirection(leaf->TransformDirection({0, 1, 0})), {0, 1, 0}, c.what);
  }
}

// A parent flattened to nothing along one axis still places its children along the others (the
// flat axis reads as 0), with no infinity or NaN from inverting it.
TEST(WorldTransform, FlattenedParentStillConvertsTheOtherAxes) {
  engine::Scene scene;
  engine::SceneNode* parent = scene.CreateNode("flat");
  parent->SetLocalPosition({1, 2, 3});
  parent->SetLocalScale({2, 0, 1});
  engine::SceneNode* child = scene.CreateNode("child", parent);
  // The offset from the parent is (4, 5, -4). Undoing the scale gives 4 / 2 = 2 and -4 / 1 = -4;
  // the y factor is 0, so y reads 0 instead of 5 / 0.
  const Vec3 local = parent->InverseTransformPoint({5, 7, -1});
  ExpectNear(local, {2, 0, -4}, "flattened");
  // The y of 7 cannot be reached: any local y is multiplied by 0, so the child lands on the
  // parent's own y, 2.
  child->SetPosition({5, 7, -1});
  ExpectNear(child->Position(), {5, 2, -1}, "flattened placement");
}

// Chains deeper than what a point conversion keeps on the stack convert the same way.
TEST(WorldTransform, DeepChainsConvertPointsBothWays) {
  engine::Scene scene;
  engine::SceneNode* node = scene.CreateNode("n0");
  // Together with n0 this makes a chain of 70 nodes, and the 69 turns of 5 degrees add up to 345
  // about y. Only the deepest node is kept.
  for (int i = 1; i < 70; ++i) {
    node = scene.CreateNode("n", node);
    node->SetLocalPosition({0.1f, 0, 0});
    node->SetLocalRotation(Quat::Euler(0, 5, 0));
  }
  const Vec3 p{3, 1, -2};
  ExpectNear(node->TransformPoint(node->InverseTransformPoint(p)), p, "deep");
  // Places the deepest node by way of the 69 ancestors above it, then reads the position back
  // through the same chain.
  node->SetPosition(p);
  ExpectNear(node->Position(), p, "deep set");
}

}  // namespace
