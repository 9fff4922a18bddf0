// Sliced images: where the grid lines fall in the rect and in the sprite, for rects of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Ui.h"

using namespace engine;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Grid lines along one axis, in order: normalised rect position and the sprite UV there. Two
// lines at one position are a column squeezed to nothing (its two sides sample different UVs).
using Line = std::pair<float, float>;

struct SliceCase {
  std::string name;
  Vec2 rect;
  float sliceSize = 48;
  float sliceUv = 0.25f;
  Image::FillMethod fill = Image::FillMethod::None;
  float amount = 1;
  std::vector<Line> across, up;  // empty: nothing is drawn
};

const float kEps = 1e-5f;

size_t Segments(const std::vector<Line>& lines) {
  size_t n = 0;
  for (size_t i = 1; i < lines.size(); ++i) n += lines[i].first > lines[i - 1].first + kEps;
  return n;
}

// The UVs at the two ends of the segment [lo, hi]; false when no segment spans exactly that.
bool SegmentUv(const std::vector<Line>& lines, float lo, float hi, float& uLo, float& uHi) {
  for (size_t i = 1; i < lines.size(); ++i)
    if (std::fabs(lines[i - 1].first - lo) < kEps && std::fabs(lines[i].first - hi) < kEps) {
      uLo = lines[i - 1].second;
      uHi = lines[i].second;
      return true;
    }
  return false;
}

class SlicedImageTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(SlicedImageTest, GridLinesAndUvsMatchTheCornerSize) {
  const SliceCase& c = GetParam();
  Image image;
  image.Sliced = true;
  image.SliceSize = c.sliceSize;
  image.SliceUv = c.sliceUv;
  image.Fill = c.fill;
  image.FillAmount = c.amount;
  std::vector<Vec2> pos{{9, 9}}, uv{{9, 9}};  // stale contents must go
  image.SlicedTriangles(c.rect, pos, uv);
  ASSERT_EQ(pos.size(), uv.size());
  if (c.across.empty()) {
    EXPECT_TRUE(pos.empty());
    return;
  }
  ASSERT_EQ(pos.size(), Segments(c.across) * Segments(c.up) * 6);
  double area = 0;
  for (size_t q = 0; q < pos.size(); q += 6) {  // one cell: two triangles
    Vec2 lo = pos[q], hi = pos[q];
    for (size_t i = q; i < q + 6; ++i) {
      ASSERT_TRUE(std::isfinite(pos[i].x) && std::isfinite(pos[i].y) && std::isfinite(uv[i].x) && std::isfinite(uv[i].y));
      lo = {std::min(lo.x, pos[i].x), std::min(lo.y, pos[i].y)};
      hi = {std::max(hi.x, pos[i].x), std::max(hi.y, pos[i].y)};
    }
    Vec2 uvLo, uvHi;
    ASSERT_TRUE(SegmentUv(c.across, lo.x, hi.x, uvLo.x, uvHi.x)) << "cell x " << lo.x << ".." << hi.x;
    ASSERT_TRUE(SegmentUv(c.up, lo.y, hi.y, uvLo.y, uvHi.y)) << "cell y " << lo.y << ".." << hi.y;
    for (size_t i = q; i < q + 6; ++i) {
      EXPECT_FLOAT_EQ(uv[i].x, pos[i].x == lo.x ? uvLo.x : uvHi.x) << "vertex " << i;
      EXPECT_FLOAT_EQ(uv[i].y, pos[i].y == lo.y ? uvLo.y : uvHi.y) << "vertex " << i;
    }
    for (size_t t = q; t < q + 6; t += 3) {
      const Vec2 a = pos[t], b = pos[t + 1], d = pos[t + 2];
      area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5;
    }
  }
  // Cells neither overlap nor leave gaps: together they cover the visible width exactly.
  EXPECT_NEAR(area, c.across.back().first, 1e-4);
}

using F = Image::FillMethod;

INSTANTIATE_TEST_SUITE_P(
    Rects, SlicedImageTest,
    ::testing::Values(
        // 48 units of corner: 0.08 of 600 across, 0.24 of 200 up.
        SliceCase{"WidePanel", {600, 200}, 48, 0.25f, F::None, 1,
                  {{0, 0}, {0.08f, 0.25f}, {0.92f, 0.75f}, {1, 1}}, {{0, 0}, {0.24f, 0.25f}, {0.76f, 0.75f}, {1, 1}}},
        SliceCase{"ExactlyTwoCornersHasNoMiddle", {96, 96}, 48, 0.25f, F::None, 1,
                  {{0, 0}, {0.5f, 0.25f}, {0.5f, 0.75f}, {1, 1}}, {{0, 0}, {0.5f, 0.25f}, {0.5f, 0.75f}, {1, 1}}},
        // A narrow rect shrinks the corners on both axes alike, so they stay round.
        SliceCase{"NarrowerThanTwoCorners", {60, 200}, 48, 0.25f, F::None, 1,
                  {{0, 0}, {0.5f, 0.25f}, {0.5f, 0.75f}, {1, 1}}, {{0, 0}, {0.15f, 0.25f}, {0.85f, 0.75f}, {1, 1}}},
        SliceCase{"SmallerBothWays", {40, 20}, 48, 0.25f, F::None, 1,
                  {{0, 0}, {0.25f, 0.25f}, {0.75f, 0.75f}, {1, 1}}, {{0, 0}, {0.5f, 0.25f}, {0.5f, 0.75f}, {1, 1}}},
        SliceCase{"OtherSliceShare", {200, 100}, 20, 0.4f, F::None, 1,
                  {{0, 0}, {0.1f, 0.4f}, {0.9f, 0.6f}, {1, 1}}, {{0, 0}, {0.2f, 0.4f}, {0.8f, 0.6f}, {1, 1}}},
        SliceCase{"NoCornersIsTheMiddleStretched", {200, 100}, 0, 0.25f, F::None, 1, {{0, 0.25f}, {1, 0.75f}},
                  {{0, 0.25f}, {1, 0.75f}}},
        SliceCase{"ShareOverHalfIsClamped", {200, 200}, 50, 0.8f, F::None, 1,
                  {{0, 0}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1, 1}}, {{0, 0}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1, 1}}},
        // Horizontal fill cuts the grid; the cut column samples the matching part of the sprite.
        SliceCase{"HalfFilled", {600, 200}, 48, 0.25f, F::Horizontal, 0.5f,
                  {{0, 0}, {0.08f, 0.25f}, {0.5f, 0.5f}}, {{0, 0}, {0.24f, 0.25f}, {0.76f, 0.75f}, {1, 1}}},
        SliceCase{"FillInsideTheCorner", {600, 200}, 48, 0.25f, F::Horizontal, 0.04f, {{0, 0}, {0.04f, 0.125f}},
                  {{0, 0}, {0.24f, 0.25f}, {0.76f, 0.75f}, {1, 1}}},
        SliceCase{"EmptyFill", {600, 200}, 48, 0.25f, F::Horizontal, 0, {}, {}},
        SliceCase{"RadialDrawsWhole", {96, 96}, 48, 0.25f, F::Radial360, 0.3f,
                  {{0, 0}, {0.5f, 0.25f}, {0.5f, 0.75f}, {1, 1}}, {{0, 0}, {0.5f, 0.25f}, {0.5f, 0.75f}, {1, 1}}},
        SliceCase{"ZeroSize", {0, 0}, 48, 0.25f, F::None, 1, {}, {}},
        SliceCase{"ZeroHeight", {300, 0}, 48, 0.25f, F::None, 1, {}, {}},
        SliceCase{"NegativeSize", {-100, 50}, 48, 0.25f, F::None, 1, {}, {}},
        SliceCase{"NanSize", {kNan, 50}, 48, 0.25f, F::None, 1, {}, {}},
        SliceCase{"NanSliceSizeDrawsNoCorners", {200, 100}, kNan, 0.25f, F::None, 1, {{0, 0.25f}, {1, 0.75f}},
                  {{0, 0.25f}, {1, 0.75f}}},
        SliceCase{"NanFillShowsNothing", {200, 100}, 48, 0.25f, F::Horizontal, kNan, {}, {}}),
    [](const auto& info) { return info.param.name; });

// A sliced corner keeps its size in canvas units: the same sprite on a bigger rect only grows
// the middle.
TEST(SlicedImage, CornersKeepTheirUnitsAsTheRectGrows) {
  Image image;
  image.Sliced = true;
  image.SliceSize = 30;
  std::vector<Vec2> pos, uv;
  for (Vec2 size : {Vec2{100, 80}, Vec2{400, 120}, Vec2{1200, 900}}) {
    image.SlicedTriangles(size, pos, uv);
    ASSERT_EQ(pos.size(), 54u);
    float firstLine = 1;
    for (Vec2 p : pos)
      if (p.x > 0) firstLine = std::min(firstLine, p.x);
    EXPECT_NEAR(firstLine * size.x, 30, 1e-3) << size.x;
  }
}

}  // namespace
