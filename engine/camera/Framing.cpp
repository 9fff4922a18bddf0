#include "engine/camera/Framing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Camera.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Axes {
  Vec3 right, up, forward;
};

Axes AxesOf(Quat rotation) { return {rotation * Vec3::Right(), rotation * Vec3::Up(), rotation * Vec3::Forward()}; }

// Half extents of the view at distance 1.
bool HalfExtents(float fieldOfView, float aspect, Vec2* out) {
  if (!(fieldOfView > 0 && fieldOfView < 180) || !(aspect > 0) || !std::isfinite(aspect)) return false;
  const float ty = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  *out = {ty * aspect, ty};
  return true;
}

}  // namespace

Vec3 FramingFit::Position(Quat rotation, Vec2 lateral) const {
  const Axes a = AxesOf(rotation);
  const float x = std::clamp(lateral.x, Min.x, Max.x), y = std::clamp(lateral.y, Min.y, Max.y);
  return a.right * x + a.up * y + a.forward * Depth;
}

Vec2 FramingFit::LateralFor(Quat rotation, Vec3 target, Vec2 at, float fieldOfView, float aspect) const {
  const Axes a = AxesOf(rotation);
  Vec2 half{};
  if (!HalfExtents(fieldOfView, aspect, &half)) return {(Min.x + Max.x) / 2, (Min.y + Max.y) / 2};
  const float z = Vec3::Dot(target, a.forward) - Depth;
  return {Vec3::Dot(target, a.right) - z * (at.x * 2 - 1) * half.x, Vec3::Dot(target, a.up) - z * (at.y * 2 - 1) * half.y};
}

FramingFit FitPointsInView(std::span<const Vec3> points, Quat rotation, float fieldOfView, float aspect,
                           ViewWindow window, float pullBack, float nearClip) {
  FramingFit fit;
  Vec2 half{};
  if (points.empty() || !HalfExtents(fieldOfView, aspect, &half)) return fit;
  if (!(window.Right > window.Left) || !(window.Top > window.Bottom)) return fit;
  const Axes a = AxesOf(rotation);
  // Slopes of the window's edges: a point at depth Z from the camera may sit from Z * lo to
  // Z * hi along each lateral axis.
  const Vec2 lo{(window.Left * 2 - 1) * half.x, (window.Bottom * 2 - 1) * half.y};
  const Vec2 hi{(window.Right * 2 - 1) * half.x, (window.Top * 2 - 1) * half.y};
  // With the camera at depth w and lateral c, a point (x, z) needs x - c in [(z - w) lo, (z - w) hi]:
  // c <= x - z lo + w lo and c >= x - z hi + w hi.
  Vec2 upper{kInf, kInf}, lower{-kInf, -kInf};
  float nearest = kInf;
  for (const Vec3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    const float x = Vec3::Dot(p, a.right), y = Vec3::Dot(p, a.up), z = Vec3::Dot(p, a.forward);
    upper.x = std::min(upper.x, x - z * lo.x);
    upper.y = std::min(upper.y, y - z * lo.y);
    lower.x = std::max(lower.x, x - z * hi.x);
    lower.y = std::max(lower.y, y - z * hi.y);
    nearest = std::min(nearest, z);
  }
  if (!std::isfinite(nearest)) return fit;
  // Feasible while lower + w hi <= upper + w lo, i.e. w <= (upper - lower) / (hi - lo).
  float depth = std::min((upper.x - lower.x) / (hi.x - lo.x), (upper.y - lower.y) / (hi.y - lo.y));
  depth = std::min(depth, nearest - std::max(nearClip, 0.0f));
  depth -= std::max(pullBack, 0.0f);
  fit.Depth = depth;
  fit.Min = {lower.x + depth * hi.x, lower.y + depth * hi.y};
  fit.Max = {upper.x + depth * lo.x, upper.y + depth * lo.y};
  // Rounding can leave a binding axis a hair inverted; its middle is the placement.
  if (fit.Min.x > fit.Max.x) fit.Min.x = fit.Max.x = (fit.Min.x + fit.Max.x) / 2;
  if (fit.Min.y > fit.Max.y) fit.Min.y = fit.Max.y = (fit.Min.y + fit.Max.y) / 2;
  fit.Valid = std::isfinite(fit.Depth) && std::isfinite(fit.Min.x) && std::isfinite(fit.Min.y) &&
              std::isfinite(fit.Max.x) && std::isfinite(fit.Max.y);
  return fit;
}

float FractionInView(const Camera& camera, std::span<const Vec3> points) {
  if (points.empty() || !camera.Node()) return 1.0f;
  int inside = 0;
  const Camera::ViewportMapping toViewport = camera.ToViewport();
  for (const Vec3& p : points) {
    const Vec3 v = toViewport(p);
    if (v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z >= camera.NearClipPlane && v.z <= camera.FarClipPlane) ++inside;
  }
  return static_cast<float>(inside) / static_cast<float>(points.size());
}

}  // namespace engine
