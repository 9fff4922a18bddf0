/*
 * Drives virtual cameras through the brain's ManualUpdate and checks the pose they work out, and
 * in the fixture's tests the pose the real camera takes from it. The order within a step matters:
 * targets are moved first, then the brain is updated, then the state is read. A camera's first
 * update puts it straight on its target, so the damping tests spend one update before they move
 * anything. Scenes are stepped by hand with fixed time steps, which keeps the results independent
 * of the machine's speed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CameraFixture.h"

using namespace camtest;

namespace {

using VirtualCameraTest = CameraFixture;

TEST_F(VirtualCameraTest, FollowAndLookAtPlaceTheCamera) {
  struct Case {
    const char* name;
    bool follow, lookAt;
    Vec3 targetParentPos, targetParentEuler, targetLocal;  // the target sits under a parent
    Vec3 followOffset, lookAtOffset;
    Vec3 nodePos, nodeEuler;  // the virtual camera's own node
    Vec3 wantPos, wantForward;
  } cases[] = {
      {"follow only keeps the node's rotation", true, false, {}, {}, {1, 0, 2}, {0, 5, -7}, {}, {9, 9, 9},
       {0, 90, 0}, {1, 5, -5}, {1, 0, 0}},
      {"no follow uses the node's position", false, false, {}, {}, {1, 0, 2}, {0, 5, -7}, {}, {3, 4, 5},
       {0, 0, 0}, {3, 4, 5}, {0, 0, 1}},
      {"follow and look at the same target", true, true, {}, {}, {0, 0, 0}, {0, 5, -7}, {}, {}, {},
       {0, 5, -7}, Vec3{0, -5, 7}.Normalized()},
      {"look-at offset lifts the aim", true, true, {}, {}, {0, 0, 0}, {0, 5, -7}, {0, 5, 0}, {}, {},
       {0, 5, -7}, {0, 0, 1}},
      {"offset stays in world space under a turned target", true, true, {10, 0, 0}, {0, 90, 0}, {0, 0, 2},
       {0, 5, -7}, {}, {}, {}, {12, 5, -7}, Vec3{0, -5, 7}.Normalized()},
      {"look at from the node's own position", false, true, {}, {}, {4, 0, 0}, {0, 5, -7}, {}, {0, 0, 0},
       {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
  };
  brain->DefaultBlend.Duration = 0;  // each case's camera replaces the last at once
  // In the turned-parent case the local (0, 0, 2) under a 90 degree turn at x = 10 lands at (12,
  // 0, 0), and the offset is added unturned to give (12, 5, -7). An offset that turned with the
  // target would give (5, 5, 0).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* parent = scene.CreateNode("parent");
    parent->SetPosition(c.targetParentPos);
    parent->SetEulerAngles(c.targetParentEuler);
    SceneNode* target = scene.CreateNode("target", parent);
    target->SetLocalPosition(c.targetLocal);
    // The angle 35 differs from the helper's default of 60, so finding it on the real camera shows
    // that the lens was carried over too.
    VirtualCamera* v = Place("v", c.nodePos, c.nodeEuler, 35);
    if (c.follow) v->SetFollow(target);
    if (c.lookAt) v->SetLookAt(target);
    v->FollowOffset = c.followOffset;
    v->LookAtOffset = c.lookAtOffset;

    brain->ManualUpdate(1.0f / 60);
    // The virtual camera's own state is checked first and the real camera after it, so a failure
    // tells whether the pose or its hand-over went wrong.
    ExpectNear(v->StatePosition(), c.wantPos);
    ExpectNear(v->StateRotation() * Vec3::Forward(), c.wantForward);
    EXPECT_EQ(brain->ActiveCamera(), v);
    ExpectNear(Real()->Position(), c.wantPos);
    ExpectNear(Real()->Forward(), c.wantForward);
    EXPECT_FLOAT_EQ(camera->FieldOfView, 35);
    ExpectNear(v->Node()->Position(), c.nodePos);  // the virtual camera's own node is not moved

    scene.Destroy(parent);
    // The cameras all have the same priority, so this one has to go before the next case places
    // its own.
    scene.Destroy(v->Node());
    scene.EndFrame();
  }
}

// Runs one camera chasing a target for `seconds` at `fps` and returns its final state.
struct Chase {
  Vec3 damping;
  float lookDamping;
  Vec3 targetStart, targetVelocity;  // the target jumps to targetStart after the first frame
};

// The target, the camera and a brain of its own stay behind in the scene, so each run is given a
// fresh scene. The scene owns the returned camera, and the pointer must not be used after the
// scene is gone.
VirtualCamera* RunChase(Scene& scene, const Chase& c, int fps, float seconds) {
  SceneNode* target = scene.CreateNode("target");
  SceneNode* aim = scene.CreateNode("aim");
  aim->SetPosition({0, 0, 20});
  auto* v = scene.CreateNode("v")->AddComponent<VirtualCamera>();
  v->SetFollow(target);
  v->SetLookAt(aim);
  v->FollowOffset = {};
  v->Damping = c.damping;
  v->LookAtDamping = c.lookDamping;
  auto* brain = scene.CreateNode("real")->AddComponent<CameraBrain>();
  const float dt = 1.0f / static_cast<float>(fps);
  brain->ManualUpdate(dt);  // the first update is rigid: the camera starts on the target
  target->SetPosition(c.targetStart);
  aim->SetPosition({10, 0, 20});
  // Rounded, not cut off, so a product that lands just under a whole number does not lose a frame.
  const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(fps)));
  for (int i = 0; i < frames; ++i) {
    // The target moves before the update, so the camera chases this frame's position. Velocity
    // times dt covers the same distance in a second at 30 frames as at 120.
    target->SetPosition(target->Position() + c.targetVelocity * dt);
    brain->ManualUpdate(dt);
  }
  return v;
}

TEST(VirtualCameraDampingTest, DampingIsFrameRateIndependentAndConverges) {
  const Chase cases[] = {
      {{0.5f, 0.5f, 0.5f}, 0, {4, 0, 0}, {}},
      {{0.2f, 0, 1.0f}, 0.3f, {3, 3, 3}, {}},
      {{0.4f, 0.4f, 0.4f}, 0.4f, {0, 0, 0}, {2, 0, 1}},  // a moving target
  };
  for (const Chase& c : cases) {
    SCOPED_TRACE(testing::Message() << "damping " << c.damping.x << "," << c.damping.y << "," << c.damping.z);
    Scene slow, fast, settled;
    slow.Load();
    fast.Load();
    settled.Load();
    VirtualCamera* a = RunChase(slow, c, 30, 1);
    VirtualCamera* b = RunChase(fast, c, 120, 1);
    // Closing a fixed share of the gap per frame would put the 120 fps camera far ahead of the 30
    // fps one; the tolerance only leaves room for the moving target, which is sampled in coarser
    // steps at 30.
    ExpectNear(a->StatePosition(), b->StatePosition(), 0.02f);
    ExpectNear(a->StateRotation(), b->StateRotation(), 0.2f);

    // Lagging behind: a damped axis has not reached the target after a short while.
    VirtualCamera* early = RunChase(settled, c, 60, 0.1f);
    const Vec3 target = early->Follow()->Position();
    for (int axis = 0; axis < 3; ++axis) {
      const float gap = std::fabs(early->StatePosition()[axis] - target[axis]);
      if (c.damping[axis] == 0) {
        // An axis with no damping follows rigidly, even while the others lag.
        EXPECT_NEAR(gap, 0, 1e-4f) << "axis " << axis;
      } else if (std::fabs(target[axis]) > 0.15f) {
        // An axis whose target has hardly moved has no lag to measure. In the moving case the
        // target is at (0.2, 0, 0.1) after 0.1 seconds, so only x is checked.
        EXPECT_GT(gap, 0.05f) << "axis " << axis;
      }
    }
  }
  // A still target is reached: after one damping time ~1% of the gap is left, after five none.
  for (const Chase& c : cases) {
    // A camera behind a moving target keeps trailing it, so only the still ones can be expected to
    // arrive.
    if (c.targetVelocity.SqrLength() > 0) continue;
    Scene s;
    s.Load();
    // The slowest damping sets the length, the aim's included because the rotation is checked too.
    // The second case runs for 5 * 1.0 = 5 seconds.
    VirtualCamera* v = RunChase(s, c, 60, 5 * std::max({c.damping.x, c.damping.y, c.damping.z, c.lookDamping}));
    ExpectNear(v->StatePosition(), c.targetStart, 1e-3f);
    // The follow offset is zero, so the settled camera stands on targetStart and looks from there
    // to the aim at (10, 0, 20).
    ExpectNear(v->StateRotation() * Vec3::Forward(), (Vec3{10, 0, 20} - c.targetStart).Normalized(), 1e-3f);
  }
  Scene s;
  s.Load();
  VirtualCamera* v = RunChase(s, {{1, 1, 1}, 0, {10, 0, 0}, {}}, 50, 1);
  // Damping 1 over one second leaves 1% of the jump of 10, which is 0.1, so x is 9.9.
  EXPECT_NEAR(v->StatePosition().x, 9.9f, 0.01f);
}

TEST_F(VirtualCameraTest, SnapToTargetDropsTheLag) {
  SceneNode* target = scene.CreateNode("target");
  VirtualCamera* v = Place("v", {});
  v->SetFollow(target);
  v->FollowOffset = {0, 1, 0};
  v->Damping = {2, 2, 2};
  brain->ManualUpdate(0.1f);
  target->SetPosition({8, 0, 0});
  brain->ManualUpdate(0.1f);
  // 0.1 seconds is a twentieth of the damping time, so about 0.01^0.05 = 79% of the 8 units is
  // still left and x is near 1.6.
  EXPECT_LT(v->StatePosition().x, 4);
  v->SnapToTarget();
  // The state is right without another update: the snap moves it at once.
  ExpectNear(v->StatePosition(), {8, 1, 0});
}

// A target that goes away or reads garbage leaves the camera holding its last pose.
TEST_F(VirtualCameraTest, LostOrBrokenTargetsHoldTheLastPose) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    bool destroy;
    Vec3 broken;
  } cases[] = {
      {"destroyed", true, {}},
      {"NaN position", false, {nan, 0, 0}},
      {"infinite position", false, {0, inf, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* target = scene.CreateNode("target");
    target->SetPosition({2, 0, 3});
    VirtualCamera* v = Place("v", {});
    v->SetFollow(target);
    v->SetLookAt(target);
    v->Damping = {0.3f, 0.3f, 0.3f};
    brain->ManualUpdate(0.1f);
    // This was the camera's first update, so the pose is already at rest; any later change would
    // come from the lost target and not from damping.
    const Vec3 pos = v->StatePosition();
    const Quat rot = v->StateRotation();

    if (c.destroy) {
      scene.Destroy(target);
      // Both getters give null as soon as the target is destroyed, before EndFrame releases its
      // memory.
      EXPECT_EQ(v->Follow(), nullptr);
      EXPECT_EQ(v->LookAt(), nullptr);
    } else {
      target->SetPosition(c.broken);
    }
    for (int i = 0; i < 3; ++i) {
      brain->ManualUpdate(0.1f);
      scene.EndFrame();  // a destroyed target's memory goes away here
    }
    v->SnapToTarget();  // nothing to snap to: still held
    ExpectNear(v->StatePosition(), pos, 1e-5f);
    ExpectNear(v->StateRotation(), rot, 1e-3f);
    ExpectNear(Real()->Position(), pos, 1e-5f);

    // The destroyed target's memory went in the loop above, so its pointer must not be used again
    // in that case.
    if (!c.destroy) scene.Destroy(target);
    scene.Destroy(v->Node());
    scene.EndFrame();
  }
}

}  // namespace
