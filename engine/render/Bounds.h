// Bounds: an axis-aligned box in world space, as centre and full size.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/base/Math.h"

namespace engine {

struct Bounds {
  Vec3 Center;
  Vec3 Size;

  Vec3 Extents() const { return Size * 0.5f; }
  Vec3 Min() const { return Center - Extents(); }
  Vec3 Max() const { return Center + Extents(); }
  bool Contains(Vec3 p) const {
    const Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
  // The box around this one after `m` (rotation, scale, translation): exact for boxes,
  // a snug upper bound for round shapes.
  Bounds Transformed(const Mat4& m) const {
    const Vec3 c = m.MultiplyPoint(Center), e = Extents();
    Vec3 half;
    for (int row = 0; row < 3; ++row)
      half[row] = std::fabs(m.m[row]) * e.x + std::fabs(m.m[4 + row]) * e.y + std::fabs(m.m[8 + row]) * e.z;
    return {c, half * 2.0f};
  }
};

}  // namespace engine
