// The animator's state machine: triggers, variants, cross-fades and speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::ClipKind;
using engine::Pose;
using engine::Quat;

// Builds a fresh controller on each call, so a change in one test cannot reach another. A state
// lists its name, clip, the integer parameter that picks the variant, and its speed; a transition
// lists its trigger, target state and blend time in seconds.
std::shared_ptr<const AnimatorController> Controller() {
  auto c = std::make_shared<AnimatorController>();
  c->States = {{"Idle", ClipKind::Stand, "Idle", 1},
               {"Run", ClipKind::Run, "RunStyle", 1.5f},
               {"Dance", ClipKind::Dance, "Dance", 1},
               {"Lie", ClipKind::Lie, "", 1}};
  // The order is a priority: when several triggers are pending, the transition listed first wins.
  c->Transitions = {{"Run", "Run", 0.1f},   {"Dance", "Dance", 0.2f}, {"Idle", "Idle", 0.2f},
                    {"Fall", "Lie", 0},      {"Broken", "Nowhere", 0.1f}};
  c->DefaultState = "Idle";
  return c;
}

// Largest angle, in degrees, between matching bones of two poses. It walks the bones of a, so b
// needs at least as many; two empty poses give 0.
float MaxAngle(const Pose& a, const Pose& b) {
  float most = 0;
  for (size_t i = 0; i < a.Local.size(); ++i) most = std::max(most, Quat::Angle(a.Local[i], b.Local[i]));
  return most;
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    scene.Load();
    animator = scene.CreateNode("skin")->AddComponent<Animator>();
    animator->SetController(Controller());
  }
  engine::Scene scene;
  // Borrowed from the node made in scene; the fixture never deletes it.
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateOrTheFirst) {
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  // Controller() hands out a pointer to const, so the test edits a copy.
  auto c = std::make_shared<AnimatorController>(*Controller());
  // No state has this name, so the first listed state, Idle, is expected.
  c->DefaultState = "Missing";
  animator->SetController(c);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  animator->SetController(nullptr);
  EXPECT_EQ(animator->CurrentStateName(), "");
  animator->Advance(0.1f);  // nothing to play: the pose stays at rest
  EXPECT_EQ(animator->CurrentPose().Local.size(), static_cast<size_t>(engine::kHumanoidBoneCount));
}

TEST_F(AnimatorTest, TriggersPickStatesInTransitionOrder) {
  struct Case {
    std::vector<std::string> triggers;
    std::string state;
    // Triggers that must still be pending after the one advance; the others must have been
    // consumed.
    std::vector<std::string> stillSet;
  };
  const Case cases[] = {
      {{"Run"}, "Run", {}},
      {{"Dance", "Run"}, "Run", {"Dance"}},  // Run is listed first; Dance waits
      {{"Fall"}, "Lie", {}},
      {{"Unknown"}, "Idle", {"Unknown"}},
      {{"Broken"}, "Idle", {"Broken"}},  // a transition to a missing state never fires
      {{"Idle"}, "Idle", {}},            // to the current state: consumed, no restart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    animator->SetController(Controller());
    // Some cases leave triggers pending by design, so every name is cleared before the next case
    // starts.
    for (const char* t : {"Run", "Dance", "Idle", "Fall", "Unknown", "Broken"}) animator->ResetTrigger(t);
    for (const std::string& t : c.triggers) animator->SetTrigger(t);
    animator->Advance(0.02f);
    EXPECT_EQ(animator->CurrentStateName(), c.state);
    for (const std::string& t : c.triggers) {
      const bool expected = std::find(c.stillSet.begin(), c.stillSet.end(), t) != c.stillSet.end();
      EXPECT_EQ(animator->GetTrigger(t), expected) << t;
    }
  }
  // The waiting trigger fires at the next advance.
  animator->SetController(Controller());
  animator->SetTrigger("Dance");
  animator->SetTrigger("Run");
  // One advance takes one transition: Run now, and Dance on the advance after it.
  animator->Advance(0.02f);
  animator->Advance(0.02f);
  EXPECT_EQ(animator->CurrentStateName(), "Dance");
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
  animator->SetTrigger("Run");
  EXPECT_TRUE(animator->GetTrigger("Run"));
  animator->ResetTrigger("Run");
  animator->Advance(0.02f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_FALSE(animator->GetTrigger("Run"));
  EXPECT_FALSE(animator->GetTrigger("NeverSet"));
}

TEST_F(AnimatorTest, VariantIsReadWhenTheStateIsEntered) {
  EXPECT_EQ(animator->GetInteger("Dance"), 0);
  const int dances = engine::ClipVariantCount(ClipKind::Dance);
  const struct {
    int parameter, variant;
  } cases[] = {{2, 2}, {dances + 1, 1}, {-1, dances - 1}};
  for (const auto& c : cases) {
    // Going back to Idle first makes the next Dance trigger a true entry, which is when the
    // parameter is read.
    animator->SetTrigger("Idle");
    animator->Advance(0.02f);
    animator->SetInteger("Dance", c.parameter);
    animator->SetTrigger("Dance");
    animator->Advance(0.02f);
    EXPECT_EQ(animator->CurrentVariant(), c.variant) << c.parameter;
    animator->SetInteger("Dance", c.parameter + 1);  // later changes wait for the next entry
    animator->Advance(0.02f);
    EXPECT_EQ(animator->CurrentVariant(), c.variant);
  }
  // Entering the current state again restarts it only for another variant.
  animator->SetInteger("Dance", 3);
  animator->SetTrigger("Dance");
  animator->Advance(0.02f);
  EXPECT_EQ(animator->CurrentVariant(), 3);
  // The time is that of this single advance, which shows that the state started over.
  EXPECT_NEAR(animator->StateTime(), 0.02f, 1e-6f);
  for (int i = 0; i < 10; ++i) animator->Advance(0.02f);
  animator->SetTrigger("Dance");
  animator->Advance(0.02f);
  EXPECT_FALSE(animator->GetTrigger("Dance"));
  // 0.02 from the restart, ten steps of 0.02 and this last one make 0.24. A second restart would
  // have left 0.02. The trigger is consumed all the same.
  EXPECT_NEAR(animator->StateTime(), 0.24f, 1e-5f);
}

TEST_F(AnimatorTest, CrossFadeIsContinuous) {
  for (int i = 0; i < 20; ++i) animator->Advance(0.02f);
  const float dts[] = {0.02f, 0.005f};
  for (float dt : dts) {
    SCOPED_TRACE(dt);
    animator->SetTrigger("Dance");  // arms go from hanging to overhead
    Pose before = animator->CurrentPose();
    float biggestStep = 0;
    // Runs for 0.4 s, twice the blend time, in 20 or 80 steps, so the blend must be over by the
    // end.
    for (int i = 0; i < static_cast<int>(0.4f / dt); ++i) {
      animator->Advance(dt);
      biggestStep = std::max(biggestStep, MaxAngle(before, animator->CurrentPose()));
      before = animator->CurrentPose();
    }
    // 150 degrees of arm swing over a 0.2 s smoothstep: at most ~1.5x the mean rate.
    EXPECT_LT(biggestStep, 150.0f * 1.6f * dt / 0.2f + 4);
    EXPECT_FALSE(animator->IsBlending());
    animator->SetTrigger("Idle");
    // 0.6 s is well past the 0.2 s blend back, so the next step size starts from a settled Idle.
    for (int i = 0; i < 30; ++i) animator->Advance(0.02f);
  }
  // Without a blend the switch is immediate.
  animator->SetTrigger("Fall");
  // Triggers are handled even when no time passes, and the clip is then at time 0, as in the pose
  // it is compared with.
  animator->Advance(0.0f);
  Pose lying;
  engine::EvaluateClip(ClipKind::Lie, 0, 0, lying);
  EXPECT_LT(MaxAngle(lying, animator->CurrentPose()), 1e-3f);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroFreezes) {
  animator->SetTrigger("Run");
  for (int i = 0; i < 20; ++i) animator->Advance(0.02f);  // past the blend
  const float t0 = animator->StateTime();
  animator->SetSpeed(2);
  animator->Advance(0.1f);
  EXPECT_NEAR(animator->StateTime() - t0, 0.1f * 2 * 1.5f, 1e-5f);  // animator x state speed

  animator->SetSpeed(0);
  const Pose frozen = animator->CurrentPose();
  // Even a state change must not move the pose while the speed is 0, since a blend needs time to
  // progress.
  animator->SetTrigger("Dance");
  for (int i = 0; i < 10; ++i) animator->Advance(0.02f);
  EXPECT_LT(MaxAngle(frozen, animator->CurrentPose()), 1e-4f);

  // Negative and non-finite speeds are stored as 0, so they freeze the animator and never reach
  // the state time.
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    animator->SetSpeed(bad);
    EXPECT_EQ(animator->Speed(), 0.0f) << bad;
  }
  animator->SetSpeed(1);
  // A bad time step must not leave NaN in the pose, where later frames would carry it on.
  animator->Advance(std::numeric_limits<float>::quiet_NaN());
  animator->Advance(-1);
  for (const Quat& q : animator->CurrentPose().Local) EXPECT_TRUE(std::isfinite(q.w));
}

TEST_F(AnimatorTest, ParametersAllocateOnlyOnFirstUse) {
  animator->SetInteger("Dance", 1);
  animator->SetTrigger("Run");
  // The address of the first rotation stands for the whole buffer: a reallocated or swapped array
  // would move it.
  const auto* first = &animator->CurrentPose().Local[0];
  for (int i = 0; i < 100; ++i) {
    animator->SetInteger("Dance", i);
    // Even steps ask for Dance and odd ones for Run, so the loop keeps entering states while
    // earlier blends are still running.
    animator->SetTrigger(i % 2 ? "Run" : "Dance");
    animator->Advance(0.02f);
  }
  EXPECT_EQ(&animator->CurrentPose().Local[0], first);  // the pose buffer is never replaced
}

}  // namespace
