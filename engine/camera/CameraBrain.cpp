#include "engine/camera/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

}  // namespace

float CameraBrain::BlendProgress() const {
  if (!m_Blending || !(m_Duration > 0)) return 1.0f;
  return Clamp01(m_Elapsed / m_Duration);
}

void CameraBrain::LateUpdate() {
  const Time* time = Time::Current();
  float dt = 0;
  if (time) dt = IgnoreTimeScale ? time->UnscaledDeltaTime() : time->DeltaTime();
  ManualUpdate(dt);
}

VirtualCamera* CameraBrain::pickLive() {
  const Scene* scene = GetScene();
  m_Scratch.clear();
  for (VirtualCamera* c : VirtualCamera::s_Registry)
    if (engine::IsAlive(c) && c->IsActiveAndEnabled() && c->GetScene() == scene) m_Scratch.push_back(c);
  VirtualCamera* best = nullptr;
  // The registry is in enable order, so >= lets the most recently enabled win a tie.
  for (VirtualCamera* c : m_Scratch)
    if (!best || c->Priority >= best->Priority) best = c;
  return best;
}

void CameraBrain::Shake(float amplitude, float duration) {
  if (!std::isfinite(amplitude) || !std::isfinite(duration) || amplitude <= 0 || duration <= 0) return;
  m_ShakeAmplitude = amplitude;
  m_ShakeDuration = duration;
  m_ShakeElapsed = 0;
}

Vec3 CameraBrain::shakeOffset(Quat rotation) const {
  if (!IsShaking()) return {};
  const float t = m_ShakeElapsed;
  const float fade = 1.0f - t / m_ShakeDuration;
  // Two unrelated frequencies trace a jitter rather than a line; each sine stays within +-1.
  constexpr float kRight = 2 * kPi * 19.0f, kUp = 2 * kPi * 13.0f;
  const float a = m_ShakeAmplitude * fade * fade * 0.70710678f;
  return rotation * Vec3{a * std::sin(kRight * t), a * std::sin(kUp * t + 1.0f), 0};
}

void CameraBrain::ManualUpdate(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  if (IsShaking()) m_ShakeElapsed += dt;
  VirtualCamera* best = pickLive();
  for (VirtualCamera* c : m_Scratch) c->updateState(dt);

  if (!best) {
    // Nothing to show: leave the real camera where it is.
    m_Active.Reset();
    m_From.Reset();
    m_Blending = false;
    return;
  }

  VirtualCamera* previous = m_Active.Get();
  if (best == previous) {
    write(currentPose(dt));
    return;
  }

  const bool wasBlending = m_Blending;
  const bool hadCamera = static_cast<bool>(m_Active.Handle());
  // Where the real camera is this frame under the old arrangement: the blend start.
  Pose start = hadCamera ? currentPose(dt) : readNode();
  m_Active = best;
  m_ToPose = {best->StatePosition(), best->StateRotation(), best->stateFieldOfView()};

  const float duration = DefaultBlend.Duration;
  if (!m_HasShown || !std::isfinite(duration) || duration <= 0) {
    best->SnapToTarget();
    m_Blending = false;
    m_From.Reset();
    write({best->StatePosition(), best->StateRotation(), best->stateFieldOfView()});
    return;
  }

  m_Blending = true;
  m_Elapsed = 0;
  m_Duration = duration;
  m_Curve = DefaultBlend.Curve;
  // A plain switch keeps tracking the outgoing camera; a switch mid-blend (or away from a
  // camera that died) blends from the pose shown right now.
  m_From = (!wasBlending && previous) ? previous : nullptr;
  m_FromPose = start;
  write(start);
}

CameraBrain::Pose CameraBrain::currentPose(float dt) {
  // A shown camera that died leaves its last state as the target, so nothing jumps.
  if (const VirtualCamera* to = m_Active.Get())
    m_ToPose = {to->StatePosition(), to->StateRotation(), to->stateFieldOfView()};
  const Pose target = m_ToPose;
  if (!m_Blending) return target;
  m_Elapsed += dt;
  if (m_Elapsed >= m_Duration) {
    m_Blending = false;
    m_From.Reset();
    return target;
  }
  const Pose from = fromPose();
  const float w = EvaluateEase(m_Curve, m_Elapsed / m_Duration);
  return {Vec3::LerpUnclamped(from.position, target.position, w),
          Quat::SlerpUnclamped(from.rotation, target.rotation, w),
          LerpUnclamped(from.fieldOfView, target.fieldOfView, w)};
}

CameraBrain::Pose CameraBrain::fromPose() {
  // Keep the outgoing camera's latest state so that its death mid-blend freezes, not jumps.
  if (const VirtualCamera* from = m_From.Get())
    m_FromPose = {from->StatePosition(), from->StateRotation(), from->stateFieldOfView()};
  return m_FromPose;
}

CameraBrain::Pose CameraBrain::readNode() {
  Pose p = m_Shown;
  if (const SceneNode* node = Node()) {
    p.position = node->Position();
    p.rotation = node->Rotation();
  }
  if (const Camera* cam = camera()) p.fieldOfView = cam->FieldOfView;
  return p;
}

void CameraBrain::write(const Pose& pose) {
  SceneNode* node = Node();
  if (!node) return;
  if (Finite(pose.position) && Finite(pose.rotation)) {
    node->SetPositionAndRotation(pose.position + shakeOffset(pose.rotation), pose.rotation);
    m_Shown.position = pose.position;
    m_Shown.rotation = pose.rotation;
  }
  if (std::isfinite(pose.fieldOfView)) {
    if (Camera* cam = camera()) cam->FieldOfView = pose.fieldOfView;
    m_Shown.fieldOfView = pose.fieldOfView;
  }
  m_HasShown = true;
}

Camera* CameraBrain::camera() {
  if (Camera* cam = m_Camera.Get()) return cam;
  Camera* cam = Node() ? Node()->GetComponent<Camera>() : nullptr;
  m_Camera = cam;
  return cam;
}

}  // namespace engine
