/*
 * Runs the tween helpers for scene nodes against a real scene with one parent and one child. The
 * helpers take no manager and find it through the current one, which the fixture installs before
 * each test and clears afterwards. Tests start a tween, step the manager in quarter seconds and
 * read the node's transform back. The later tests cover lifetime: killing by node, a node
 * destroyed in mid-tween, and calls without a node or manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/tween/NodeTweens.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
float Degrees(Quat a, Quat b) { return Quat::Angle(a, b); }

class NodeTweensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TweenManager::SetCurrent(&m);
    parent = scene.CreateNode("parent");
    node = scene.CreateNode("node", parent);
    // The offset makes world and local positions differ, so a helper that mixes up the two spaces
    // fails.
    parent->SetLocalPosition({10, 0, 0});
  }
  void TearDown() override { TweenManager::SetCurrent(nullptr); }
  // Four frames make one second, the duration used for the tweens here.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m.Update(UpdateType::Normal, 0.25f, 0.25f);
  }

  TweenManager m;
  Scene scene;
  // Owned by the scene, so these pointers dangle once a node is destroyed and the frame has ended.
  SceneNode* parent = nullptr;
  SceneNode* node = nullptr;
};

TEST_F(NodeTweensTest, MovesInWorldOrLocalSpace) {
  TweenMove(node, {20, 1, 0}, 1);
  Frames(4);
  ExpectNear(node->Position(), {20, 1, 0});
  ExpectNear(node->LocalPosition(), {10, 1, 0});

  TweenMoveLocal(node, {0, 0, 5}, 1);
  Frames(4);
  ExpectNear(node->LocalPosition(), {0, 0, 5});
  ExpectNear(node->Position(), {10, 0, 5});
}

TEST_F(NodeTweensTest, MoveYRisesByTheOffsetWhenRelative) {
  node->SetPosition({12, 1, 3});
  // Relative adds to the starting height, 1 + 2 = 3. The second tween is absolute and ends at -1.
  // Both must leave x and z alone.
  TweenMoveY(node, 2, 1).SetRelative();
  Frames(4);
  ExpectNear(node->Position(), {12, 3, 3});
  TweenMoveY(node, -1, 1);
  Frames(4);
  ExpectNear(node->Position(), {12, -1, 3});
}

TEST_F(NodeTweensTest, RotateTakesTheShortestWay) {
  node->SetLocalEulerAngles({0, 350, 0});
  TweenRotate(node, {0, 10, 0}, 1).SetEase(Ease::Linear);
  // From 350 to 10 the short way is 20 degrees, so half the time lands on 0.
  Frames(2);
  EXPECT_LT(Degrees(node->Rotation(), Quat::Identity()), 0.1f) << "passes through 0, not 180";
  Frames(2);
  EXPECT_LT(Degrees(node->Rotation(), Quat::Euler(0, 10, 0)), 0.1f);
}

TEST_F(NodeTweensTest, RotateAddKeepsItsDirectionPastHalfATurn) {
  parent->SetLocalEulerAngles({0, 0, 90});
  node->SetLocalEulerAngles({0, 30, 0});
  const Quat start = node->LocalRotation();
  TweenRotateAdd(node, {0, 270, 0}, 1).SetEase(Ease::Linear);
  // Frames are counted from the previous step, degrees from the start, at 67.5 per frame. The
  // middle steps carry the proof: 270 and -90 end in the same orientation, but halfway one is at
  // 135 and the other at -45.
  struct Step {
    int frames;
    float degrees;
  } steps[] = {{1, 67.5f}, {1, 135}, {2, 270}};
  for (const Step& s : steps) {
    Frames(s.frames);
    // About the node's own y axis, whatever the parent's rotation.
    EXPECT_LT(Degrees(node->LocalRotation(), start * Quat::Euler(0, s.degrees, 0)), 0.1f) << s.degrees;
  }
}

TEST_F(NodeTweensTest, ScaleAndPunchScale) {
  TweenScale(node, 2.0f, 1);
  Frames(4);
  ExpectNear(node->LocalScale(), {2, 2, 2});
  TweenScale(node, Vec3{1, 2, 3}, 1);
  Frames(4);
  ExpectNear(node->LocalScale(), {1, 2, 3});

  TweenPunchScale(node, {0.2f, 0.2f, 0.2f}, 1, 7, 0.66f);
  Frames(1);
  EXPECT_NE(node->LocalScale(), (Vec3{1, 2, 3}));
  Frames(3);
  // Compared exactly, since a small leftover would add up over repeated punches.
  EXPECT_EQ(node->LocalScale(), (Vec3{1, 2, 3})) << "back exactly where it started";
}

TEST_F(NodeTweensTest, TaggedWithTheNodeAndIndependentOfActivation) {
  std::vector<std::string> log;
  TweenMove(node, {0, 5, 0}, 1).OnKill([&] { log.push_back("move kill"); });
  TweenScale(node, 3.0f, 1);
  TweenScale(parent, 3.0f, 1);
  EXPECT_TRUE(m.IsTweening(node));
  node->SetActive(false);
  Frames(2);
  // The default ease gives 0.75 at half time, so the scale is 1 + 2 * 0.75 = 2.5.
  EXPECT_NEAR(node->LocalScale().x, 2.5f, 1e-4f) << "inactive nodes keep tweening (default ease at half)";
  // Counts the move and the scale of this node; the parent's tween carries another tag and lives
  // on.
  EXPECT_EQ(m.Kill(node), 2);
  EXPECT_EQ(log, std::vector<std::string>{"move kill"});
  EXPECT_TRUE(m.IsTweening(parent));
}

TEST_F(NodeTweensTest, DestroyedNodeDropsItsTweensSilently) {
  std::vector<std::string> log;
  TweenMove(node, {0, 5, 0}, 1).OnComplete([&] { log.push_back("complete"); }).OnKill([&] { log.push_back("kill"); });
  TweenPunchScale(node, {1, 1, 1}, 1);
  Frames(1);
  // Unlike Kill, losing the target fires neither OnComplete nor OnKill, as such callbacks may well
  // use the node that is gone.
  scene.Destroy(node);
  scene.EndFrame();  // the node's memory is gone now
  Frames(8);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(NodeTweensTest, InertWithoutAManagerOrANode) {
  EXPECT_FALSE(TweenMove(nullptr, {}, 1).IsActive());
  TweenManager::SetCurrent(nullptr);
  EXPECT_FALSE(TweenScale(node, 2.0f, 1).IsActive());
  EXPECT_FALSE(TweenRotate(node, {}, 1).IsActive());
}

}  // namespace
