/*
 * Checks the generator's raw output against fixed numbers and its derived draws by their bounds,
 * exact ends and spread. Rare edge draws are not waited for: StateGiving inverts the output step
 * to force a chosen raw value. The spread tests count draws into buckets and hold the chi-square
 * sum under a fixed limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/platform/Random.h"

using namespace engine;

namespace {

uint32_t InverseMod32(uint32_t a) {  // a odd
  uint32_t x = a;
  // Newton's step doubles the number of correct low bits. An odd number is its own inverse modulo
  // 8, so 3 bits grow to 6, 12, 24 and 48, past the 32 needed.
  for (int i = 0; i < 5; ++i) x *= 2 - a * x;
  return x;
}

// A state whose next raw output is `output` (the output depends on the second word only).
Random::State StateGiving(uint32_t output) {
  // Undoes rotl(s1 * 5, 7) * 9 from the outside in. The 1 in the first word keeps the state from
  // being all zero when output is 0.
  uint32_t y = output * InverseMod32(9);
  uint32_t x = (y >> 7) | (y << 25);
  return Random::State{{1, x * InverseMod32(5), 0, 0}};
}

double ChiSquare(const std::vector<int>& counts, double expected) {
  double chi = 0;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

TEST(RandomGenerator, MatchesTheReferenceXoshiro128StarStar) {
  Random r;
  // The first output can be traced by hand: 2 * 5 = 10, rotated left by 7 is 1280, times 9 is
  // 11520.
  r.SetState({{1, 2, 3, 4}});
  const uint32_t expected[] = {11520u, 0u, 5927040u, 70819200u, 2031721883u, 1637235492u};
  for (uint32_t e : expected) EXPECT_EQ(r.NextUInt32(), e);
}

TEST(RandomGenerator, AFixedSeedGivesAFixedSequence) {
  // Pinned: a change here changes every seeded run on every platform.
  Random r(42);
  // Braced lists evaluate left to right, so the draws happen in the written order.
  const uint32_t raw[] = {r.NextUInt32(), r.NextUInt32(), r.NextUInt32()};
  const int ints[] = {r.Range(0, 100), r.Range(0, 100), r.Range(-5, 5)};
  const float value = r.Value();
  EXPECT_EQ(raw[0], 1776835114u);
  EXPECT_EQ(raw[1], 4165204688u);
  EXPECT_EQ(raw[2], 17111135u);
  EXPECT_EQ(ints[0], 53);
  EXPECT_EQ(ints[1], 65);
  EXPECT_EQ(ints[2], 0);
  EXPECT_EQ(value, 11485715.0f / 16777215.0f);
}

TEST(RandomGenerator, SeedAndStateReplayTheSequence) {
  Random a(7), b(7), c(8);
  std::vector<uint32_t> sa, sb, sc;
  for (int i = 0; i < 16; ++i) {
    sa.push_back(a.NextUInt32());
    sb.push_back(b.NextUInt32());
    sc.push_back(c.NextUInt32());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  Random::State saved = a.GetState();
  uint32_t next = a.NextUInt32();
  a.Seed(1);
  a.SetState(saved);
  EXPECT_EQ(a.NextUInt32(), next);
  a.SetState({{0, 0, 0, 0}});
  // Three draws are combined because a single 0 is a valid output, as the reference sequence
  // shows.
  EXPECT_NE(a.NextUInt32() | a.NextUInt32() | a.NextUInt32(), 0u) << "the all-zero state is refused";
}

TEST(RandomRanges, IntegerRangeExcludesTheTop) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 1}, {-3, 4}, {10, 13}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 1, INT_MAX}};
  Random r(3);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.a) + ".." + std::to_string(k.b));
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < 2000; ++i) {
      int v = r.Range(k.a, k.b);
      ASSERT_GE(v, k.a);
      ASSERT_LT(v, k.b);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // The width is taken in long long, as INT_MAX - INT_MIN overflows int. Only narrow ranges can
    // be expected to hit both ends in 2000 draws.
    if (static_cast<long long>(k.b) - k.a <= 8) {
      EXPECT_EQ(lo, k.a);
      EXPECT_EQ(hi, k.b - 1);
    }
  }
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 3), 5);
  EXPECT_EQ(r.Below(0), 0u);
}

TEST(RandomRanges, FloatRangesIncludeTheirEndsExactly) {
  Random r;
  // Each draw moves the state on, so it is forced again before the next one.
  r.SetState(StateGiving(0xFFFFFFFFu));
  EXPECT_EQ(r.Value(), 1.0f);
  r.SetState(StateGiving(0xFFFFFFFFu));
  EXPECT_LT(r.Value01Exclusive(), 1.0f);
  r.SetState(StateGiving(0xFFFFFFFFu));
  EXPECT_EQ(r.Range(0.1f, 0.7f), 0.7f);
  r.SetState(StateGiving(0));
  EXPECT_EQ(r.Value(), 0.0f);
  r.SetState(StateGiving(0));
  EXPECT_EQ(r.Range(0.1f, 0.7f), 0.1f);

  r.Seed(11);
  for (int i = 0; i < 2000; ++i) {
    float v = r.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    // Float bounds may come in either order, while the integer Range returns its first argument
    // when the top is not above it.
    float w = r.Range(5.0f, 1.0f);
    ASSERT_GE(w, 1.0f);
    ASSERT_LE(w, 5.0f);
  }
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

// Critical chi-square at p = 0.001 for 5 degrees of freedom; the seed is fixed, so no flakes.
constexpr double kChi5 = 20.52;

TEST(RandomRanges, IntegerDrawsAreUniform) {
  Random r(5);
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 6000; ++i) ++counts[r.Range(0, 6)];
  // Three counts of 1058 and three of 942 sum to 6 * 58 * 58 / 1000 = 20.18, just under the limit.
  EXPECT_LT(ChiSquare(counts, 1000), kChi5);
  int heads = 0;
  for (int i = 0; i < 1000; ++i) heads += r.Bool() ? 1 : 0;
  EXPECT_GT(heads, 400);
  EXPECT_LT(heads, 600);
}

TEST(RandomShuffle, IsAPermutationWithEveryOrderEquallyLikely) {
  Random r(9);
  std::map<std::array<int, 3>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> v{0, 1, 2};
    r.Shuffle(v);
    ++seen[{v[0], v[1], v[2]}];
  }
  // An order never drawn has no map entry, so without this check the sum below would miss it.
  ASSERT_EQ(seen.size(), 6u);
  std::vector<int> counts;
  for (const auto& [order, n] : seen) counts.push_back(n);
  EXPECT_LT(ChiSquare(counts, 1000), kChi5);

  std::vector<int> big(100);
  for (int i = 0; i < 100; ++i) big[i] = i;
  std::vector<int> shuffled = big;
  r.Shuffle(shuffled);
  EXPECT_NE(shuffled, big);
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, big);
  std::vector<int> none;
  r.Shuffle(none);
}

}  // namespace
