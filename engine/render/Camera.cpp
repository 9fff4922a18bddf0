/*
 * Converts points between world, viewport and screen pixels, and finds the main camera.
 * WorldToScreenPoint goes through WorldToViewportPoint and a ViewportMapping; the way back runs
 * from ScreenToWorldPoint to ViewportToWorldPoint, and ScreenPointToRay builds on that. Both
 * directions take the lens from halfExtents, so a change there reaches them together and they stay
 * inverse to each other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Object.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kMinDepth = 1e-5f;

Ref<Camera> s_Main;

bool IsMainCandidate(const Camera* c) {
  return IsAlive(c) && c->IsActiveAndEnabled() && c->Tag == Camera::kMainCameraTag;
}

float ScreenWidth() { return static_cast<float>(std::max(Screen::Width(), 1)); }
float ScreenHeight() { return static_cast<float>(std::max(Screen::Height(), 1)); }

float NonZeroDepth(float z) {
  if (std::fabs(z) >= kMinDepth) return z;
  return z < 0 ? -kMinDepth : kMinDepth;
}

}  // namespace

Camera* Camera::Main() {
  // A cached camera that still qualifies wins, even if a search would now meet another tagged one
  // first.
  if (Camera* cached = s_Main.Get(); IsMainCandidate(cached)) return cached;
  s_Main.Reset();
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  for (Camera* c : scene->FindObjectsOfType<Camera>()) {
    if (IsMainCandidate(c)) {
      s_Main = c;
      return c;
    }
  }
  return nullptr;
}

float Camera::Aspect() const { return ScreenWidth() / ScreenHeight(); }

Vec2 Camera::halfExtents() const {
  // Out-of-range settings are clamped rather than allowed to divide by zero.
  float halfHeight = Orthographic ? std::max(OrthographicSize, kMinDepth)
                                  : std::tan(std::clamp(FieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
  // In perspective, 60 degrees on a 16:9 screen gives about (1.026, 0.577).
  return {halfHeight * Aspect(), halfHeight};
}

Camera::ViewportMapping Camera::ToViewport() const {
  const SceneNode* node = Node();
  return {node->Rotation().Inverse(), node->Position(), halfExtents(), Orthographic};
}

Vec3 Camera::ViewportMapping::operator()(Vec3 world) const {
  Vec3 local = Inverse * (world - Origin);
  // A point behind the camera keeps its negative depth, so its x and y come out mirrored; callers
  // can tell by the returned z, which is the unclamped depth.
  float scale = Orthographic ? 1.0f : NonZeroDepth(local.z);
  float nx = local.x / (Half.x * scale);
  float ny = local.y / (Half.y * scale);
  return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, local.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const { return ToViewport()(world); }

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  const SceneNode* node = Node();
  Vec2 half = halfExtents();
  // Perspective offsets grow with depth, so at z = 0 every viewport point lands on the camera's
  // position.
  float scale = Orthographic ? 1.0f : viewport.z;
  Vec3 local{(viewport.x * 2 - 1) * half.x * scale, (viewport.y * 2 - 1) * half.y * scale, viewport.z};
  return node->Position() + node->Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * ScreenWidth(), v.y * ScreenHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint({screen.x / ScreenWidth(), screen.y / ScreenHeight(), screen.z});
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  Vec3 onNear = ScreenToWorldPoint({screen.x, screen.y, NearClipPlane});
  // Orthographic rays share one direction and differ in origin; perspective rays fan out from the
  // camera.
  Vec3 direction = Orthographic ? Node()->Forward() : (onNear - Node()->Position()).Normalized();
  if (direction.SqrLength() < 1e-12f) direction = Node()->Forward();  // a zero near plane
  return {onNear, direction};
}

}  // namespace engine
