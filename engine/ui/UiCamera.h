// UiCamera: the view the UI layer projects through, as plain values.
// The UI library cannot reach the renderer's Camera, so whoever owns the cameras (the runtime or
// the renderer) installs a source that describes the main camera; callers may also pass one.
// Conventions match Camera: looks along its rotation's +Z, screen pixels from the bottom-left,
// aspect from engine::Screen (a degenerate screen reads as 1 x 1).
#pragma once
#include <functional>
#include <optional>

#include "engine/base/Math.h"

namespace engine {

class UiCamera {
 public:
  Vec3 Position{};
  Quat Rotation{};
  float FieldOfView = 60;  // vertical, degrees
  float NearClipPlane = 0.3f;
  bool Orthographic = false;
  float OrthographicSize = 5;

  using Source = std::function<std::optional<UiCamera>()>;
  // The main camera as the owner of cameras describes it; nullopt when there is none.
  static void SetMainSource(Source source) { s_Source = std::move(source); }
  static std::optional<UiCamera> Main() { return s_Source ? s_Source() : std::nullopt; }

  Vec3 Forward() const { return Rotation * Vec3::Forward(); }
  // Pixels from the bottom-left; z is the depth along the forward axis.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The ray through a screen pixel, starting on the near plane.
  void ScreenPointToRay(Vec2 screen, Vec3& origin, Vec3& direction) const;
  // World units covered by one screen pixel at this depth.
  float WorldPerPixel(float depth) const;

 private:
  Vec2 halfExtents() const;
  static inline Source s_Source;
};

}  // namespace engine
