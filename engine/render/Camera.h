// Camera: a view into the scene as data plus the projection math that screens and UI need.
// Rules:
//  - The camera looks along its node's forward (+Z) with the node's up; node scale is ignored.
//  - Screen points are in pixels from the bottom-left corner; a screen point's z is the
//    distance in front of the camera along its forward, in world units.
//  - The aspect is the screen's width over height (engine::Screen); a degenerate screen reads
//    as 1 x 1 pixel so nothing divides by zero.
//  - Points on the camera plane (z = 0) project as if they were a hair in front of it.
//  - Main() is the first active, enabled camera tagged kMainCameraTag; it is cached and looked
//    up again once the cached one dies, is disabled or loses the tag.
//  - A camera with a TargetTexture name draws into an offscreen picture of TargetSize pixels
//    instead of the screen, cleared to BackgroundColor (transparent by default), without sky or
//    shadows or fog; any sprite or UI image of that name shows it. Its projection's aspect is the
//    target's.
// Main thread only.
#pragma once
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  // Stands for the node's tag; scene nodes carry no tags of their own.
  std::string Tag;
  float FieldOfView = 60;  // vertical, degrees
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000;
  bool Orthographic = false;
  float OrthographicSize = 5;  // half the view's height, world units
  std::string TargetTexture;   // empty: the screen
  Vec2 TargetSize{256, 256};   // pixels, 1 to 2048 each
  Color BackgroundColor{0, 0, 0, 0};

  static Camera* Main();

  float Aspect() const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // The ray from the near plane through a screen point (z is ignored).
  Ray ScreenPointToRay(Vec3 screen) const;
  // Viewport coordinates: (0, 0) bottom-left, (1, 1) top-right, z as for screen points.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // WorldToViewportPoint with the camera's pose and lens read once, for many points.
  struct ViewportMapping {
    Quat Inverse;
    Vec3 Origin;
    Vec2 Half;
    bool Orthographic = false;
    Vec3 operator()(Vec3 world) const;
  };
  ViewportMapping ToViewport() const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;

 private:
  // Half extents of the view at distance 1 (perspective) or in world units (orthographic).
  Vec2 halfExtents() const;
};

}  // namespace engine
