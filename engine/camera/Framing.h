// Framing: where a perspective camera of a fixed orientation must stand to see a set of points.
// Rules:
//  - The view's axes are those of `rotation`: right (+X), up (+Y), forward (+Z). A placement is
//    its coordinates along them: Lateral (right, up) and Depth (forward).
//  - A point is in the window when its viewport position lies inside it and it is at least the
//    near distance in front of the camera. The fit is exact: the points that bind touch the
//    window's edge, then the camera backs off by PullBack world units along forward.
//  - Lateral placements from Min to Max (per axis) all keep every point in the window; the set of
//    good placements is convex, so a damped chase between two of them never loses a point.
//  - No points, a window with no area or a field of view outside (0, 180) degrees give no fit.
// Main thread only; allocates nothing.
#pragma once
#include <span>

#include "engine/base/Math.h"

namespace engine {

class Camera;

// The part of the view points must stay in, as viewport fractions (0, 0 is the bottom-left).
struct ViewWindow {
  float Left = 0;
  float Bottom = 0;
  float Right = 1;
  float Top = 1;
};

struct FramingFit {
  bool Valid = false;
  float Depth = 0;  // the camera's coordinate along forward
  Vec2 Min{};       // the lateral coordinates that keep every point in the window
  Vec2 Max{};
  // The world position of the placement at `lateral` (clamped into [Min, Max]).
  Vec3 Position(Quat rotation, Vec2 lateral) const;
  // The lateral coordinates that put `target` at the viewport point `at`.
  Vec2 LateralFor(Quat rotation, Vec3 target, Vec2 at, float fieldOfView, float aspect) const;
};

FramingFit FitPointsInView(std::span<const Vec3> points, Quat rotation, float fieldOfView, float aspect,
                           ViewWindow window, float pullBack, float nearClip);

// Share of `points` inside the camera's view: viewport 0..1 on both axes, between its near and
// far planes. 1 when there are no points.
float FractionInView(const Camera& camera, std::span<const Vec3> points);

}  // namespace engine
