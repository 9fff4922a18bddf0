/*
 * Checks which virtual camera the brain shows and how the real camera moves when that choice
 * changes. Most tests step the brain by hand with a chosen time, so the expected pose can be
 * worked out from the blend weight; the last one goes through the scene's late update and the
 * engine clock instead. An update first settles the active camera, and a blend's time counts only
 * from the update after the switch. Tests therefore often use a zero-length update to begin a
 * blend before stepping into it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CameraFixture.h"
#include "engine/time/Time.h"

using namespace camtest;

namespace {

class CameraBrainTest : public CameraFixture {
 protected:
  // The two poses are chosen for easy sums: at blend weight w the real camera is at x = 10 * w
  // with a field of view of 60 - 20 * w. Both cameras start disabled because the order of enabling
  // settles ties, and each test sets that order itself.
  void SetUp() override {
    CameraFixture::SetUp();
    a = Place("a", {0, 0, 0}, {0, 0, 0}, 60);
    a->SetEnabled(false);
    b = Place("b", {10, 0, 0}, {0, 90, 0}, 40);
    b->SetEnabled(false);
  }
  // Selects v without letting time pass. v is shown only if it wins on priority or was the last
  // enabled among equals.
  void Show(VirtualCamera* v) {
    v->SetEnabled(true);
    brain->ManualUpdate(0);
  }
  VirtualCamera* a = nullptr;
  VirtualCamera* b = nullptr;
};

TEST_F(CameraBrainTest, HighestPriorityWinsAndTiesGoToTheLastEnabled) {
  VirtualCamera* c = Place("c", {}, {}, 60, 5);
  c->SetEnabled(false);
  // The steps build on each other and must stay in this order. For example, disabling c falls back
  // to a and not b because a was re-enabled after b.
  struct Step {
    const char* what;
    std::function<void()> act;
    VirtualCamera* want;
  } steps[] = {
      {"enable a", [&] { a->SetEnabled(true); }, a},
      {"enable b, same priority", [&] { b->SetEnabled(true); }, b},
      {"re-enable a", [&] { a->SetEnabled(false); a->SetEnabled(true); }, a},
      {"lower-priority c", [&] { c->SetEnabled(true); }, a},
      {"raise c", [&] { c->Priority = 20; }, c},
      {"disable c: the tie falls to a", [&] { c->SetEnabled(false); }, a},
      {"deactivate a's node", [&] { a->Node()->SetActive(false); }, b},
      {"raise b while it shows", [&] { b->Priority = 30; }, b},
      {"disable b", [&] { b->SetEnabled(false); }, nullptr},
      {"reactivate a's node", [&] { a->Node()->SetActive(true); }, a},
      {"destroy a", [&] { scene.Destroy(a->Node()); }, nullptr},
  };
  for (const Step& s : steps) {
    s.act();
    // The active camera is the one chosen, even while a blend towards it is still running, so this
    // short step is enough.
    brain->ManualUpdate(0.1f);
    EXPECT_EQ(brain->ActiveCamera(), s.want) << s.what;
  }
}

TEST_F(CameraBrainTest, BlendRunsFromTheOldPoseToTheNewOneAlongTheCurve) {
  struct Case {
    Ease curve;
    float duration;
  } cases[] = {{Ease::InOutQuad, 1.0f}, {Ease::Linear, 2.0f}, {Ease::OutCubic, 0.5f}, {Ease::InBack, 1.0f}};
  const Quat ra = a->Node()->Rotation(), rb = b->Node()->Rotation();
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.curve));
    // Zero duration makes the return to a a cut. Otherwise the pose left at b by the previous case
    // would blend back and spoil the start of this one.
    brain->DefaultBlend.Duration = 0;
    b->SetEnabled(false);
    Show(a);  // cut back to a
    brain->DefaultBlend = {c.curve, c.duration};

    b->SetEnabled(true);
    // The 0.25 s passed here does not count towards the blend, so progress is still 0 and the
    // half-duration step below lands on 0.5.
    brain->ManualUpdate(0.25f);  // the switch frame still shows a
    EXPECT_EQ(brain->ActiveCamera(), b);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_FLOAT_EQ(brain->BlendProgress(), 0);
    ExpectNear(Real()->Position(), {0, 0, 0});
    EXPECT_FLOAT_EQ(camera->FieldOfView, 60);

    brain->ManualUpdate(c.duration * 0.5f);
    // InOutQuad and Linear give w = 0.5, so x = 5 and the field of view is 50; OutCubic gives 1 -
    // 0.5^3 = 0.875, so x = 8.75 and 42.5. InBack dips below zero on its way, which is why the
    // rotation is compared with an unclamped slerp.
    const float w = EvaluateEase(c.curve, 0.5f);
    EXPECT_NEAR(brain->BlendProgress(), 0.5f, 1e-5f);
    ExpectNear(Real()->Position(), {10 * w, 0, 0});
    ExpectNear(Real()->Rotation(), Quat::SlerpUnclamped(ra, rb, w));
    EXPECT_NEAR(camera->FieldOfView, 60 + (40 - 60) * w, 1e-3f);

    brain->ManualUpdate(c.duration * 0.5f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(brain->BlendProgress(), 1);
    ExpectNear(Real()->Position(), {10, 0, 0});
    ExpectNear(Real()->Rotation(), rb);
    EXPECT_FLOAT_EQ(camera->FieldOfView, 40);
  }
}

TEST_F(CameraBrainTest, BlendTracksAMovingOutgoingCamera) {
  Show(a);
  b->SetEnabled(true);
  brain->DefaultBlend = {Ease::Linear, 1.0f};
  brain->ManualUpdate(0);
  a->Node()->SetPosition({0, 4, 0});  // a is still live (it lost the tie), so it keeps updating
  brain->ManualUpdate(0.5f);
  // Halfway between a's new place (0, 4, 0) and b at (10, 0, 0). A blend from a pose stored at the
  // switch would give y = 0.
  ExpectNear(Real()->Position(), {5, 2, 0});
}

TEST_F(CameraBrainTest, CutShowsTheNewCameraAtOnceWithoutItsLag) {
  brain->DefaultBlend.Duration = 0;
  SceneNode* target = scene.CreateNode("target");
  b->SetFollow(target);
  b->FollowOffset = {};
  b->Damping = {1, 1, 1};
  Show(a);
  b->SetEnabled(true);
  // Enabled last, b would win the tie and be shown; the lower priority keeps a on screen while b
  // follows its target unseen.
  b->Priority = 0;  // live and damping, but not shown
  brain->ManualUpdate(0.1f);
  target->SetPosition({6, 0, 0});
  brain->ManualUpdate(0.1f);
  ASSERT_LT(b->StatePosition().x, 5) << "b lags behind its target";

  b->Priority = 20;
  brain->ManualUpdate(0.1f);
  EXPECT_EQ(brain->ActiveCamera(), b);
  EXPECT_FALSE(brain->IsBlending());
  // Exactly on the target, although b's own state was still short of x = 5 before the switch: the
  // cut drops the damping's remaining distance.
  ExpectNear(Real()->Position(), {6, 0, 0});
  EXPECT_FLOAT_EQ(camera->FieldOfView, 40);
}

TEST_F(CameraBrainTest, SwitchingMidBlendContinuesFromTheShownPose) {
  VirtualCamera* c = Place("c", {0, 0, -10}, {0, 180, 0}, 90);
  c->SetEnabled(false);
  brain->DefaultBlend = {Ease::InOutQuad, 1.0f};
  Show(a);
  b->SetEnabled(true);
  const float dt = 1.0f / 60;
  Vec3 last = Real()->Position();
  float lastFov = camera->FieldOfView;
  // The steepest frame of an InOutQuad blend over ~14 m moves well under half a metre.
  for (int frame = 0; frame < 150; ++frame) {
    // Enabled last, c wins the tie at about 0.5 s. Disabling it at frame 50 leaves 100 frames,
    // about 1.67 s, which is enough for the final one-second blend to finish.
    if (frame == 30) c->SetEnabled(true);   // away from b mid-blend
    if (frame == 50) c->SetEnabled(false);  // and back to b mid-blend
    brain->ManualUpdate(dt);
    const Vec3 now = Real()->Position();
    // InOutQuad is steepest at twice the average speed: b and c are about 14.1 m apart, so a frame
    // moves at most 14.1 * 2 / 60 = 0.47 m. Likewise their fields of view differ by 50, giving at
    // most 1.67 a frame. A jump to either end of a blend would exceed these limits.
    EXPECT_LT(Vec3::Distance(now, last), 0.5f) << "frame " << frame;
    EXPECT_LT(std::fabs(camera->FieldOfView - lastFov), 2.0f) << "frame " << frame;
    last = now;
    lastFov = camera->FieldOfView;
  }
  EXPECT_EQ(brain->ActiveCamera(), b);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(Real()->Position(), {10, 0, 0});
}

TEST_F(CameraBrainTest, WithNothingLiveTheRealCameraStaysPut) {
  Real()->SetPosition({1, 2, 3});
  Real()->SetEulerAngles({10, 20, 0});
  const Quat start = Real()->Rotation();
  camera->FieldOfView = 50;
  brain->ManualUpdate(0.1f);
  EXPECT_EQ(brain->ActiveCamera(), nullptr);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(Real()->Position(), {1, 2, 3});
  ExpectNear(Real()->Rotation(), start);
  EXPECT_FLOAT_EQ(camera->FieldOfView, 50);

  // Shown once, then everything goes away mid-blend: the pose is left where it was.
  Show(a);
  brain->DefaultBlend = {Ease::Linear, 1.0f};
  b->SetEnabled(true);
  brain->ManualUpdate(0);
  brain->ManualUpdate(0.5f);
  a->SetEnabled(false);
  b->SetEnabled(false);
  // These 1.5 s are longer than the blend had left, so a blend that kept running would have
  // carried the camera on to x = 10.
  for (int i = 0; i < 3; ++i) brain->ManualUpdate(0.5f);
  EXPECT_EQ(brain->ActiveCamera(), nullptr);
  ExpectNear(Real()->Position(), {5, 0, 0});
  EXPECT_NEAR(camera->FieldOfView, 50, 1e-3f);

  // The next camera blends in from there rather than jumping.
  b->SetEnabled(true);
  brain->ManualUpdate(0);
  ExpectNear(Real()->Position(), {5, 0, 0});
  brain->ManualUpdate(0.5f);
  // Half of the way from the held x = 5 to b at 10: 5 + 5 * 0.5 = 7.5.
  ExpectNear(Real()->Position(), {7.5f, 0, 0});
}

TEST_F(CameraBrainTest, ShownCameraDestroyedMidBlendHandsOverWithoutAJump) {
  Show(a);
  brain->DefaultBlend = {Ease::Linear, 1.0f};
  b->SetEnabled(true);
  brain->ManualUpdate(0);
  brain->ManualUpdate(0.5f);
  scene.Destroy(b->Node());
  // The old blend runs on towards b's last state this frame, then a takes over from there.
  brain->ManualUpdate(0.1f);
  EXPECT_EQ(brain->ActiveCamera(), a);
  // Progress goes from 0.5 to 0.6, so x = 6, even though a is already the active camera.
  ExpectNear(Real()->Position(), {6, 0, 0});
  scene.EndFrame();
  brain->ManualUpdate(0.1f);
  // The new blend starts at the shown x = 6 and heads for a at 0; a tenth of the way leaves 5.4.
  ExpectNear(Real()->Position(), {6 - 6 * 0.1f, 0, 0});
}

TEST_F(CameraBrainTest, LateUpdateRunsOnUnscaledTimeUnlessAsked) {
  struct Case {
    bool ignoreTimeScale;
    float wantX;
  } cases[] = {{true, 5}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ignoreTimeScale);
    Time time;
    time.SetTimeScale(0);
    brain->IgnoreTimeScale = c.ignoreTimeScale;
    brain->DefaultBlend = {Ease::Linear, 1.0f};
    b->SetEnabled(false);
    a->SetEnabled(false);
    brain->DefaultBlend.Duration = 0;
    Show(a);
    // Set only after the cut to a, so each case blends to b from x = 0 whatever the case before it
    // left.
    brain->DefaultBlend.Duration = 1;
    b->SetEnabled(true);
    brain->ManualUpdate(0);
    for (int frame = 0; frame < 2; ++frame) {
      time.BeginFrame(0.25);
      scene.RunStarts();
      scene.RunLateUpdates();
    }
    // Two frames of 0.25 s make half of the one-second blend, so x = 5 on unscaled time. At time
    // scale 0 the scaled steps are zero and the camera stays at a.
    ExpectNear(Real()->Position(), {c.wantX, 0, 0});
  }
}

}  // namespace
