/*
 * Checks keyframe curves and colour gradients against values worked out by hand. The curve tests
 * read literal key lists of time, value, in tangent and out tangent, then compare the extent
 * reported for a segment with a dense sampling of the same curve. The gradient tests blend colour
 * and alpha from separate key lists, through a helper that compares channel by channel. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Gradient.h"

using namespace engine;

namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutside) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    AnimationCurve curve;
    float time, expect;
  } cases[] = {
      {"empty reads 0", AnimationCurve{}, 0.5f, 0.0f},
      {"single key everywhere", AnimationCurve{{2, 7, 0, 0}}, -5.0f, 7.0f},
      {"flat tangents make a smoothstep", AnimationCurve{{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
      {"out tangent bends the segment", AnimationCurve{{0, 0, 0, 2}, {1, 1, 0, 0}}, 0.5f, 0.75f},
      {"in tangent bends the segment", AnimationCurve{{0, 0, 0, 0}, {1, 1, 2, 0}}, 0.5f, 0.25f},
      {"tangents scale with the segment length", AnimationCurve{{0, 0, 0, 1}, {2, 2, 1, 0}}, 1.0f, 1.0f},
      {"clamped before the first key", AnimationCurve{{1, 3, 5, 5}, {2, 4, 5, 5}}, 0.0f, 3.0f},
      {"clamped after the last key", AnimationCurve{{1, 3, 5, 5}, {2, 4, 5, 5}}, 9.0f, 4.0f},
      {"infinite tangent is a step", AnimationCurve{{0, 1, 0, inf}, {1, 5, 0, 0}}, 0.99f, 1.0f},
      {"step ends at the next key", AnimationCurve{{0, 1, 0, inf}, {1, 5, 0, 0}}, 1.0f, 5.0f},
      {"middle segment of three", AnimationCurve{{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 20, 0, 0}}, 1.5f, 15.0f},
      {"linear helper", AnimationCurve::Linear(0, 2, 4, 10), 1.0f, 4.0f},
      {"constant helper", AnimationCurve::Constant(0.3f), 0.7f, 0.3f},
      {"ease-in-out helper", AnimationCurve::EaseInOut(0, 0, 2, 4), 0.5f, 0.625f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expect, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, KeysStaySortedAndEqualTimesReplace) {
  AnimationCurve c;
  c.AddKey(2, 20);
  c.AddKey(0, 0);
  // AddKey returns the index where the key lands in time order, here between times 0 and 2.
  EXPECT_EQ(c.AddKey(1, 10), 1);
  // An equal time overwrites the stored key, so the length stays 3 and value 10 becomes 11.
  c.AddKey(1, 11);
  ASSERT_EQ(c.Length(), 3);
  EXPECT_EQ(c[0].time, 0);
  EXPECT_EQ(c[1].value, 11);
  EXPECT_EQ(c[2].time, 2);
  // NaN has no place in a sorted order, so the key is refused with -1 and the list stays as it
  // was.
  EXPECT_EQ(c.AddKey(std::numeric_limits<float>::quiet_NaN(), 1), -1);
  EXPECT_EQ(c.Length(), 3);
  EXPECT_EQ(c.EndTime(), 2);
}

// The extent of a segment is what the curve really reaches there, overshoot included.
TEST(AnimationCurveTest, SegmentExtentIsWhatTheCurveReachesBetweenItsKeys) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    AnimationCurve curve;
  } cases[] = {
      {"flat tangents stay between the keys", AnimationCurve{{0, 0, 0, 0}, {1, 1, 0, 0}}},
      {"a straight line", AnimationCurve::Linear(0, 2, 4, 10)},
      {"steep tangents overshoot above", AnimationCurve{{0, 0, 0, 12}, {1, 1, 12, 0}}},
      {"tangents against the slope dip below", AnimationCurve{{0, 0, 0, -8}, {2, 1, -8, 0}}},
      {"a bump between equal keys", AnimationCurve{{0, 5, 0, 30}, {3, 5, -30, 0}}},
      {"an S through both keys", AnimationCurve{{0, 0, 0, 9}, {1, 0, 9, 0}}},
      {"a step holds the left value", AnimationCurve{{0, 1, 0, inf}, {1, 5, 0, 0}}},
      {"the middle segment of three", AnimationCurve{{0, 0, 0, 0}, {1, 10, 40, -40}, {2, 20, 0, 0}}},
  };
  for (const Case& c : cases) {
    // Segment seg runs from key seg to key seg + 1, so a curve of n keys has n - 1 of them.
    for (int seg = 0; seg + 1 < c.curve.Length(); ++seg) {
      SCOPED_TRACE(std::string(c.name) + ", segment " + std::to_string(seg));
      const auto [lo, hi] = c.curve.SegmentExtent(seg);
      const float t0 = c.curve[seg].time, t1 = c.curve[seg + 1].time;
      float seenLo = inf, seenHi = -inf;
      // Both ends are sampled, which matters for the step: it reads 1 until the last sample lands
      // on the right key and reads 5, so the expected extent is 1 to 5.
      for (int i = 0; i <= 20000; ++i) {
        const float v = c.curve.Evaluate(t0 + (t1 - t0) * static_cast<float>(i) / 20000);
        seenLo = std::min(seenLo, v);
        seenHi = std::max(seenHi, v);
      }
      // The tolerance grows with the height of the segment, as sampling can narrowly miss a peak.
      // The bump between equal keys follows 5 + 90u(1 - u), peaks at 27.5 and so gets a slack of
      // about 0.0225.
      const float slack = 1e-3f * std::max(1.0f, std::abs(seenHi - seenLo));
      EXPECT_NEAR(lo, seenLo, slack);
      EXPECT_NEAR(hi, seenHi, slack);
    }
  }
}

Color C(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

// The two key lists have different times, so each is searched on its own. At 0.25 the colour is
// halfway from red to blue, while alpha is 0.05 into a span of 0.4 and reads 1 - 0.125 = 0.875.
// Times outside the keys take the nearest end key.
TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
  const GradientColorKey colors[] = {{C(1, 0, 0), 0.0f}, {C(0, 0, 1), 0.5f}, {C(0, 1, 0), 1.0f}};
  const GradientAlphaKey alphas[] = {{1.0f, 0.2f}, {0.0f, 0.6f}};
  Gradient g(colors, alphas);
  struct Case {
    float t;
    Color expect;
  } cases[] = {
      {0.0f, C(1, 0, 0, 1)},   {0.25f, C(0.5f, 0, 0.5f, 0.875f)}, {0.5f, C(0, 0, 1, 0.25f)},
      {0.75f, C(0, 0.5f, 0.5f, 0)}, {1.0f, C(0, 1, 0, 0)}, {-1.0f, C(1, 0, 0, 1)}, {2.0f, C(0, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectColor(g.Evaluate(c.t), c.expect);
  }
}

// A key's own time still belongs to its band: 0.25 is red and 0.26 already green. Past the last
// key its colour stays.
TEST(GradientTest, FixedModeHoldsEachKeyOverTheBandEndingAtIt) {
  const GradientColorKey colors[] = {{C(1, 0, 0), 0.25f}, {C(0, 1, 0), 0.75f}};
  const GradientAlphaKey alphas[] = {{1.0f, 0.0f}};
  Gradient g(colors, alphas, GradientMode::Fixed);
  ExpectColor(g.Evaluate(0.1f), C(1, 0, 0));
  ExpectColor(g.Evaluate(0.25f), C(1, 0, 0));
  ExpectColor(g.Evaluate(0.26f), C(0, 1, 0));
  ExpectColor(g.Evaluate(0.9f), C(0, 1, 0));
}

TEST(GradientTest, DefaultsAndLimits) {
  ExpectColor(Gradient{}.Evaluate(0.3f), Color::White());
  ExpectColor(Gradient::TwoColors(C(0, 0, 0, 0), C(1, 1, 1, 1)).Evaluate(0.5f), C(0.5f, 0.5f, 0.5f, 0.5f));

  std::vector<GradientColorKey> many;
  // Ten keys are pushed from time 0.9 down to 0, so the constructor has to sort them as well as
  // keep to kMaxKeys.
  for (int i = 9; i >= 0; --i) many.push_back({C(static_cast<float>(i) / 10, 0, 0), static_cast<float>(i) / 10});
  Gradient g(many, {});
  ASSERT_EQ(g.ColorKeys().size(), static_cast<size_t>(Gradient::kMaxKeys));
  for (size_t i = 1; i < g.ColorKeys().size(); ++i) EXPECT_LE(g.ColorKeys()[i - 1].time, g.ColorKeys()[i].time);
  EXPECT_EQ(g.Evaluate(0.5f).a, 1.0f) << "no alpha keys reads opaque";
}

}  // namespace
