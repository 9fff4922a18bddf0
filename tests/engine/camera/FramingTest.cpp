// Fitting points into a view, the framed virtual camera, the height floors and the brain's shake.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CameraFixture.h"
#include "engine/camera/Framing.h"
#include "engine/platform/Screen.h"

namespace {

using namespace camtest;

// A board-like cloud: a grid of points at height 0 and a few raised ones at its far side.
std::vector<Vec3> Cloud(float half, float raised) {
  // The result holds 27 points: a 5 by 5 grid plus the two raised ones.
  std::vector<Vec3> out;
  // The step is half of `half`, so half 3 gives -3, -1.5, 0, 1.5 and 3. The half widths used here
  // have exact binary steps, so the <= does reach the far edge; a half that rounds could lose the
  // last row.
  for (float x = -half; x <= half; x += half / 2)
    for (float z = -half; z <= half; z += half / 2) out.push_back({x, 0, z});
  // The raised pair stands 2 units beyond the last grid row, so a fit computed from the flat grid
  // alone would not be certain to hold it.
  out.push_back({-1, raised, half + 2});
  out.push_back({1, raised, half + 2});
  return out;
}

// The viewport position of p from a camera at `position` with `rotation`.
Vec3 Viewport(Vec3 position, Quat rotation, float fov, float aspect, Vec3 p) {
  // Taking off the position and undoing the rotation gives camera space, where local.z is the
  // depth along the view direction.
  const Vec3 local = rotation.Inverse() * (p - position);
  const float ty = std::tan(fov * 0.5f * kDeg2Rad);
  // At depth z the view reaches z * ty up and z * ty * aspect sideways, so each ratio runs from -1
  // to 1 and is mapped to 0..1. With fov 90, aspect 1 and local (1, 0, 2), ty is 1 and the result
  // is (0.75, 0.5, 2). It needs a positive z: a point behind the camera comes out mirrored, and z
  // 0 divides by zero.
  return {(local.x / (local.z * ty * aspect) + 1) / 2, (local.y / (local.z * ty) + 1) / 2, local.z};
}

TEST(Framing, EveryPointFitsTheWindowAndTheBindingOnesTouchItsEdge) {
  struct Case {
    const char* name;
    Vec3 euler;
    float fov, aspect;
    ViewWindow window;
  } cases[] = {
      {"tall phone", {40, 0, 0}, 45, 9.0f / 19.5f, {0.02f, 0.04f, 0.98f, 0.88f}},
      {"phone", {50, 0, 0}, 60, 9.0f / 16.0f, {0, 0, 1, 1}},
      {"3:4, lopsided window", {35, 10, 0}, 40, 0.75f, {0.1f, 0.3f, 0.95f, 0.9f}},
      {"landscape", {60, 0, 0}, 50, 16.0f / 9.0f, {0.05f, 0.05f, 0.95f, 0.95f}},
  };
  for (const Case& c : cases)
    for (float half : {3.0f, 9.0f}) {
      SCOPED_TRACE(std::string(c.name) + ", half width " + std::to_string(half));
      const std::vector<Vec3> points = Cloud(half, 4);
      const Quat q = Quat::Euler(c.euler);
      const FramingFit fit = FitPointsInView(points, q, c.fov, c.aspect, c.window, 0, 0.3f);
      ASSERT_TRUE(fit.Valid);
      // Anywhere in the lateral room, at the corners of it too, every point is inside.
      for (Vec2 at : {fit.Min, fit.Max, Vec2{fit.Min.x, fit.Max.y}, Vec2{(fit.Min.x + fit.Max.x) / 2, fit.Min.y}}) {
        // Each spot tried has at least one axis at an end of its room, which is what lets the
        // check after the loop demand a point on the edge. The last spot is midway in x but still
        // at the lowest y.
        const Vec3 camera = fit.Position(q, at);
        float touching = 1e9f;
        for (const Vec3& p : points) {
          const Vec3 v = Viewport(camera, q, c.fov, c.aspect, p);
          EXPECT_GE(v.x, c.window.Left - 1e-4f);
          EXPECT_LE(v.x, c.window.Right + 1e-4f);
          EXPECT_GE(v.y, c.window.Bottom - 1e-4f);
          EXPECT_LE(v.y, c.window.Top + 1e-4f);
          // Keeps the smallest distance from any point to any of the four window sides.
          touching = std::min({touching, std::fabs(v.x - c.window.Left), std::fabs(v.x - c.window.Right),
                               std::fabs(v.y - c.window.Bottom), std::fabs(v.y - c.window.Top)});
        }
        EXPECT_LT(touching, 1e-3f) << "the nearest fit: some point is on the window's edge";
      }
      // Backing off leaves room on both axes and keeps the view's direction.
      const FramingFit back = FitPointsInView(points, q, c.fov, c.aspect, c.window, 2, 0.3f);
      // Depth counts along the view direction, so a camera 2 units further back has a Depth that
      // is 2 smaller.
      EXPECT_NEAR(back.Depth, fit.Depth - 2, 1e-3f);
      EXPECT_GT(back.Max.x - back.Min.x, fit.Max.x - fit.Min.x);
      EXPECT_GT(back.Max.y - back.Min.y, fit.Max.y - fit.Min.y);
    }
}

TEST(Framing, NothingToFitOrNoViewGivesNoFit) {
  const std::vector<Vec3> points = Cloud(3, 1);
  const Quat q = Quat::Euler(45, 0, 0);
  // Each call spoils one input and keeps the others usable: no points here, then a zero angle, a
  // flat 180 degree angle whose half has no finite tangent, a zero aspect, and a window whose
  // sides are swapped, 0.6 against 0.4.
  EXPECT_FALSE(FitPointsInView({}, q, 60, 1, {}, 0, 0.3f).Valid);
  EXPECT_FALSE(FitPointsInView(points, q, 0, 1, {}, 0, 0.3f).Valid);
  EXPECT_FALSE(FitPointsInView(points, q, 180, 1, {}, 0, 0.3f).Valid);
  EXPECT_FALSE(FitPointsInView(points, q, 60, 0, {}, 0, 0.3f).Valid);
  EXPECT_FALSE(FitPointsInView(points, q, 60, 1, {0.6f, 0, 0.4f, 1}, 0, 0.3f).Valid);
  // This list is not empty, but neither point has all its coordinates finite, so there is still
  // nothing to fit.
  const std::vector<Vec3> lost = {{NAN, 0, 0}, {INFINITY, 1, 1}};
  EXPECT_FALSE(FitPointsInView(lost, q, 60, 1, {}, 0, 0.3f).Valid);
}

class FramedCamera : public CameraFixture {
 protected:
  // The screen size is set through a static call and would outlast the test, so 540 by 960 is put
  // back after each one.
  void TearDown() override { Screen::Set(540, 960, 0); }
};

TEST_F(FramedCamera, TheRealCameraSeesEveryFramedPointInEveryScreenShape) {
  const std::vector<Vec3> points = Cloud(8, 4);
  SceneNode* player = scene.CreateNode("player");
  VirtualCamera* v = Place("framed", {});
  v->FramedPoints = points;
  v->FramingEulerAngles = {40, 0, 0};
  v->FramingWindow = {0.02f, 0.04f, 0.98f, 0.88f};
  v->FramingPullBack = 1;
  v->FramingFollow = {1, 1};
  v->FieldOfView = 45;
  v->Damping = {0.5f, 0.5f, 0.5f};
  for (auto [w, h] : {std::pair{540, 1170}, std::pair{540, 960}, std::pair{720, 960}, std::pair{960, 540}}) {
    Screen::Set(w, h, 0);
    // The target runs to the cloud's far corners and beyond; the damped chase never loses a point.
    for (Vec3 at : {Vec3{-8, 0, -8}, Vec3{8, 0, 8}, Vec3{30, 0, -30}, Vec3{}}) {
      player->SetPosition(at);
      v->SetFollow(player);
      // One second of frames for each spot. The check runs in every frame, the first one after the
      // jump included, because a damped camera could lose points on the way and still end well.
      for (int i = 0; i < 60; ++i) {
        brain->ManualUpdate(1 / 60.0f);
        ASSERT_FLOAT_EQ(FractionInView(*camera, points), 1.0f) << w << "x" << h << " frame " << i;
      }
    }
    // The view direction comes from FramingEulerAngles alone: neither the target's run nor the
    // screen's shape has turned it.
    ExpectNear(Real()->Rotation(), Quat::Euler(40, 0, 0));
  }
}

TEST_F(FramedCamera, FractionInViewCountsThePointsInsideTheFrustum) {
  Place("ahead", {}, {}, 60);
  brain->ManualUpdate(0);
  // At depth 5 a 60 degree view reaches only about 2.9 up from its axis (5 * tan 30), so x = 100
  // is far outside. One point of four remains, hence 0.25.
  const std::vector<Vec3> points = {{0, 0, 5}, {0, 0, -5}, {100, 0, 5}, {0, 0, 0.1f}};
  EXPECT_FLOAT_EQ(FractionInView(*camera, points), 0.25f) << "ahead only; behind, aside and too near are out";
  // With no points the share is 1, not 0 or the NaN of 0 / 0.
  EXPECT_FLOAT_EQ(FractionInView(*camera, {}), 1.0f);
}

TEST_F(FramedCamera, TargetsUnderTheFloorAreHeldAtItAndTheCameraStaysAboveTheMinimum) {
  SceneNode* body = scene.CreateNode("body");
  VirtualCamera* v = Place("chase", {});
  v->SetFollow(body);
  v->SetLookAt(body);
  v->FollowOffset = {0, 2, -6};
  v->Damping = {0.4f, 0.4f, 0.4f};
  // The body passes this floor after frame 15 (1 - 0.1 * 15 = -0.5) and goes on down to -28.9.
  // Held at -0.5 with an offset of 2, the camera settles at 1.5, which is still above MinHeight.
  v->TargetFloor = -0.5f;
  v->MinHeight = 1.0f;
  float lowest = 1e9f;
  for (int i = 0; i < 300; ++i) {
    body->SetPosition({0, 1.0f - 0.1f * static_cast<float>(i), 0});  // sinking for ever
    brain->ManualUpdate(1 / 60.0f);
    // Taken in every frame, so a dip below the minimum during the chase counts too, not just the
    // resting height.
    lowest = std::min(lowest, Real()->Position().y);
  }
  EXPECT_GE(lowest, 1.0f);
  EXPECT_NEAR(Real()->Position().y, 1.5f, 1e-3f) << "the floor plus the offset";
  EXPECT_LT(Real()->Forward().y, 0) << "looking down at the surface over the body";
  // The new minimum is above the settled 1.5 and takes hold in a single update: the damping does
  // not delay it.
  v->MinHeight = 3;
  brain->ManualUpdate(1 / 60.0f);
  EXPECT_NEAR(Real()->Position().y, 3, 1e-3f);
}

TEST_F(FramedCamera, AShakeIsTheSameEveryTimeStaysWithinItsAmplitudeAndEndsOnThePose) {
  Place("still", {1, 2, 3}, {30, 0, 0});
  brain->ManualUpdate(0);
  const Vec3 rest = Real()->Position();
  std::vector<Vec3> first;
  for (int run = 0; run < 2; ++run) {
    // 0.3 seconds at 60 frames a second are the 18 updates of the loop below.
    brain->Shake(0.2f, 0.3f);
    float widest = 0;
    for (int i = 0; i < 18; ++i) {
      brain->ManualUpdate(1 / 60.0f);
      const Vec3 offset = Real()->Position() - rest;
      widest = std::max(widest, offset.Length());
      EXPECT_LE(offset.Length(), 0.2f + 1e-5f);
      EXPECT_NEAR(Vec3::Dot(offset, Real()->Forward()), 0, 1e-5f) << "across the view, never along it";
      if (run == 0)
        first.push_back(offset);
      else
        ExpectNear(offset, first[static_cast<size_t>(i)], 1e-6f);
    }
    // Without this a shake that never moved the camera would pass all the checks above.
    EXPECT_GT(widest, 0.05f);
    // The 19th update takes the time clearly past 0.3 seconds, whatever rounding the 18 steps
    // added up.
    brain->ManualUpdate(1 / 60.0f);
    EXPECT_FALSE(brain->IsShaking());
    ExpectNear(Real()->Position(), rest, 1e-6f);
  }
  // The last shake has ended by now, so IsShaking would only turn true if one of these calls
  // started a new one.
  for (auto [amplitude, duration] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}, std::pair{NAN, 1.0f}}) {
    brain->Shake(amplitude, duration);
    EXPECT_FALSE(brain->IsShaking()) << amplitude << " for " << duration;
  }
}

}  // namespace
