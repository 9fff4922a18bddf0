/*
 * Runs the splash screen on a real engine in 5 ms frames and checks when its fades, events and
 * flags change. Build lays out the canvas, background and logo, hooks the two events and loads the
 * scene; RunUntil then advances the time and notes when IsFinished first reads true. IsFinished
 * turns true before the finishing event, which comes at the end of the sequence.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/SplashScreenManager.h"
#include "engine/runtime/Engine.h"

using namespace VantrelSDKSlim;

namespace {

class SplashTest : public ::testing::Test {
 protected:
  void Build(bool show) {
    engine::Scene& s = e.GetScene();
    engine::SceneNode* n = s.CreateNode("SplashScreenManager");
    splash = n->AddComponent<SplashScreenManager>();
    splash->ShowSplash = show;
    splash->OnSplashScreenShownStart = [this] { startAt = now(); ++starts; };
    splash->OnSplashScreenShownFinished = [this] { finishAt = now(); ++finishes; };
    canvas = s.CreateNode("Canvas", n);
    canvas->AddComponent<engine::Canvas>();
    background = s.CreateNode("SplashBackground", canvas);
    bgImage = background->AddComponent<engine::Image>();
    // Inactive before the load, so that finding it active afterwards shows the splash switched it
    // on.
    background->SetActive(false);
    logoImage = s.CreateNode("SplashLogo", background)->AddComponent<engine::Image>();
    s.Load();
  }
  double now() const { return const_cast<engine::Engine&>(e).GetTime().TimeSinceStart(); }
  // Steps in 5 ms frames until `t` seconds of game time have passed.
  void RunUntil(double t) {
    // The small margin keeps rounding in the summed frame times from running one frame too many.
    while (now() < t - 1e-9) {
      e.Frame(0.005);
      if (!splash->IsFinished && finishedFlagAt < 0) continue;
      // A hidden splash has the flag set without having started, so the time is noted only after a
      // start.
      if (splash->IsFinished && finishedFlagAt < 0 && starts > 0) finishedFlagAt = now();
    }
  }
  engine::Engine e;
  SplashScreenManager* splash = nullptr;
  engine::SceneNode *canvas = nullptr, *background = nullptr;
  engine::Image *bgImage = nullptr, *logoImage = nullptr;
  double startAt = -1, finishAt = -1, finishedFlagAt = -1;
  int starts = 0, finishes = 0;
};

TEST_F(SplashTest, HiddenSplashRaisesNothingAndKeepsItsFlag) {
  Build(false);
  RunUntil(6);
  EXPECT_EQ(starts + finishes, 0);
  EXPECT_TRUE(splash->IsFinished);
  EXPECT_TRUE(canvas->ActiveSelf());
}

TEST_F(SplashTest, TimedSequenceWithTheDefaults) {
  Build(true);
  EXPECT_FALSE(splash->IsFinished);
  EXPECT_TRUE(background->ActiveSelf());
  RunUntil(2.0);
  EXPECT_NEAR(startAt, 0.025, 0.006);
  // The logo's fade starts at 1.025 s and lasts 1.75 s. At 2 s it is 0.975 / 1.75, about 0.56 of
  // the way, and the eased share is taken from 1.
  const float expected = 1.0f - engine::EvaluateEase(engine::kDefaultEase, (2.0f - 1.025f) / 1.75f);
  EXPECT_NEAR(logoImage->Tint.a, expected, 0.01f) << "the logo is mid-fade with the default ease";
  RunUntil(3.2);
  EXPECT_NEAR(logoImage->Tint.a, 0.0f, 1e-4f);
  EXPECT_FALSE(splash->IsFinished);
  EXPECT_FLOAT_EQ(bgImage->Tint.a, 1.0f) << "the background waits for the logo";
  RunUntil(5.0);
  EXPECT_NEAR(finishedFlagAt, 3.375, 0.006);
  EXPECT_NEAR(finishAt, 4.625, 0.006);
  EXPECT_EQ(finishes, 1);
  EXPECT_NEAR(bgImage->Tint.a, 0.0f, 1e-4f);
  EXPECT_FALSE(canvas->ActiveSelf());
}

TEST_F(SplashTest, TapsPassOnceTheBackgroundStartsToClear) {
  // The start screen under the splash must take a tap as soon as it shows through.
  Build(true);
  // The logo's fade ends at 1.025 + 1.75 = 2.775 s. The two moments checked, 2.7 s and 2.8 s, lie
  // on either side of it.
  RunUntil(2.7);
  EXPECT_TRUE(bgImage->RaycastTarget);
  EXPECT_TRUE(logoImage->RaycastTarget);
  RunUntil(2.8);
  EXPECT_LT(bgImage->Tint.a, 1.0f + 1e-6f);
  EXPECT_FALSE(bgImage->RaycastTarget);
  EXPECT_FALSE(logoImage->RaycastTarget);
  EXPECT_TRUE(canvas->ActiveSelf()) << "still fading";
}

TEST_F(SplashTest, KilledEarlyStillFinishesOnce) {
  Build(true);
  RunUntil(1.5);
  e.Tweens().KillAll();
  // Killing the tweens raises the finish at once, with no further frame, and running on past the
  // normal end at 4.625 s must not raise it again.
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(canvas->ActiveSelf());
  RunUntil(6);
  EXPECT_EQ(finishes, 1);
}

}  // namespace
