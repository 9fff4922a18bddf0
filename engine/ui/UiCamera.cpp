/*
 * Converts between world points and screen pixels from plain camera values and the current screen
 * size. Both directions share halfExtents, so projecting a point and casting a ray through its
 * pixel agree.
 */
#include "engine/ui/UiCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"

namespace engine {
namespace {

constexpr float kMinDepth = 1e-5f;
float ScreenW() { return static_cast<float>(std::max(Screen::Width(), 1)); }
float ScreenH() { return static_cast<float>(std::max(Screen::Height(), 1)); }

}  // namespace

// Half the view's width and height: fixed for orthographic views, at depth 1 for perspective ones,
// so callers multiply by depth.
Vec2 UiCamera::halfExtents() const {
  float halfHeight = Orthographic ? std::max(OrthographicSize, kMinDepth)
                                  : std::tan(std::clamp(FieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
  return {halfHeight * ScreenW() / ScreenH(), halfHeight};
}

Vec3 UiCamera::WorldToScreenPoint(Vec3 world) const {
  Vec3 local = Rotation.Inverse() * (world - Position);
  Vec2 half = halfExtents();
  float depth = local.z;
  // Keeps the division finite at the camera plane while preserving the sign; the returned z stays
  // unclamped.
  if (std::fabs(depth) < kMinDepth) depth = depth < 0 ? -kMinDepth : kMinDepth;
  float scale = Orthographic ? 1.0f : depth;
  float nx = local.x / (half.x * scale), ny = local.y / (half.y * scale);
  return {(nx + 1) * 0.5f * ScreenW(), (ny + 1) * 0.5f * ScreenH(), local.z};
}

void UiCamera::ScreenPointToRay(Vec2 screen, Vec3& origin, Vec3& direction) const {
  Vec2 half = halfExtents();
  float nx = screen.x / ScreenW() * 2 - 1, ny = screen.y / ScreenH() * 2 - 1;
  if (Orthographic) {
    origin = Position + Rotation * Vec3{nx * half.x, ny * half.y, NearClipPlane};
    direction = Forward();
    return;
  }
  Vec3 dirLocal{nx * half.x, ny * half.y, 1};
  // dirLocal has z = 1, so scaling it by the near distance lands exactly on the near plane;
  // normalising first would fall short off-centre.
  origin = Position + Rotation * (dirLocal * NearClipPlane);
  direction = (Rotation * dirLocal).Normalized();
}

float UiCamera::WorldPerPixel(float depth) const {
  Vec2 half = halfExtents();
  return 2 * half.y * (Orthographic ? 1.0f : depth) / ScreenH();
}

}  // namespace engine
