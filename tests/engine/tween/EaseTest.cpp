/*
 * Checks the easing functions by looping over the enumeration and testing properties that hold
 * across families: fixed end points, mirrored halves and the range of the output. A table of
 * hand-computed values then pins down single curves, and the name lookup is tested in both
 * directions. The loops reach their eases by arithmetic on enumeration values, so they depend on
 * the order in which the enumerators are declared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

Ease At(int i) { return static_cast<Ease>(i); }

// The ten families in enumeration order: In, Out, InOut each.
constexpr int kFirstFamily = static_cast<int>(Ease::InSine);
constexpr int kFamilies = 10;
// Variant 0 is In, 1 is Out and 2 is InOut. Reordering the enumeration, or putting an entry
// between the families, makes this return the wrong ease without a compile error.
Ease Family(int f, int variant) { return At(kFirstFamily + 3 * f + variant); }
// These indices follow the enumeration order too and must move with it.
bool Overshoots(int f) { return f == 7 || f == 8; }  // Elastic, Back

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    SCOPED_TRACE(EaseName(At(i)));
    EXPECT_NEAR(EvaluateEase(At(i), 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(At(i), 1.0f), 1.0f, 1e-5f);
    // Out-of-range input is clamped.
    EXPECT_NEAR(EvaluateEase(At(i), -3.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(At(i), 7.0f), 1.0f, 1e-5f);
  }
}

TEST(EaseTest, OutMirrorsInAndInOutJoinsBothHalves) {
  for (int f = 0; f < kFamilies; ++f) {
    Ease in = Family(f, 0), out = Family(f, 1), inOut = Family(f, 2);
    SCOPED_TRACE(EaseName(in));
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
      // Out is In turned by half a turn: OutQuad at 0.5 is 1 - InQuad(0.5) = 0.75.
      EXPECT_NEAR(EvaluateEase(out, t), 1.0f - EvaluateEase(in, 1.0f - t), 1e-4f) << t;
      if (Overshoots(f)) continue;  // their in-out forms use their own constants
      // Each half is squeezed to half its width and height. InOutQuad at 0.25 is InQuad(0.5) * 0.5
      // = 0.125.
      float expect = t < 0.5f ? EvaluateEase(in, 2 * t) * 0.5f : 0.5f + EvaluateEase(out, 2 * t - 1) * 0.5f;
      EXPECT_NEAR(EvaluateEase(inOut, t), expect, 2e-3f) << t;
    }
  }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheUnitRange) {
  for (int f = 0; f < kFamilies; ++f) {
    for (int v = 0; v < 3; ++v) {
      Ease e = Family(f, v);
      // Starting from the unit range means that lo and hi move only when a sample leaves it.
      float lo = 0, hi = 1;
      for (int k = 0; k <= 400; ++k) {
        float y = EvaluateEase(e, static_cast<float>(k) / 400.0f);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
      SCOPED_TRACE(EaseName(e));
      if (Overshoots(f)) {
        // Leaving on one side is enough: InBack dips below 0, and its mirror OutBack rises above
        // 1.
        EXPECT_TRUE(lo < -0.01f || hi > 1.01f);
      } else {
        EXPECT_TRUE(lo > -1e-5f && hi < 1 + 1e-5f);
      }
    }
  }
}

// Unset gives the same value as OutQuad, which makes that the default ease. OutElastic at 0.1 is 1
// + 2^-1 * sin(30 degrees) = 1.25.
TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t, expect;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::Unset, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},   {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)}, {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 1.0f / 32},  {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutElastic, 0.1f, 1.25f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expect, 1e-4f) << EaseName(c.ease);
}

TEST(EaseTest, NamesRoundTripExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(At(i)), parsed)) << i;
    EXPECT_EQ(parsed, At(i));
  }
  EXPECT_STREQ(EaseName(Ease::OutQuad), "OutQuad");
  EXPECT_STREQ(EaseName(Ease::InOutBounce), "InOutBounce");
  for (const char* bad : {"outquad", "OutQuad ", "", "Quad", "Ease.OutQuad"}) {
    // Starts from an ease that none of the bad names resembles, so a write by a failed parse would
    // show.
    Ease e = Ease::InSine;
    EXPECT_FALSE(ParseEase(bad, e)) << bad;
    EXPECT_EQ(e, Ease::InSine) << "a failed parse leaves the value alone";
  }
  EXPECT_STREQ(EaseName(static_cast<Ease>(99)), "");
}

}  // namespace
