// World transforms are cached per node: every change of a local transform, anywhere up the
// chain, must show in the world values of the whole subtree at once.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace {

using engine::Quat;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(WorldTransform, ChangesUpTheChainReachEveryDescendant) {
  struct Case {
    const char* what;
    std::function<void(engine::SceneNode* root, engine::SceneNode* mid)> change;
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
  child->SetParent(b, false);
  ExpectNear(grandchild->Position(), {1, 10, 0}, "under b, local kept");
  b->SetLocalRotation(Quat::Euler(0, 0, 90));
  ExpectNear(grandchild->Position(), {0, 11, 0}, "b turned");
  EXPECT_NEAR(Quat::Angle(grandchild->Rotation(), Quat::Euler(0, 0, 90)), 0, 1e-3f);
  child->SetParent(a, true);
  ExpectNear(grandchild->Position(), {0, 11, 0}, "back under a, world kept");
}

}  // namespace
