#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"

namespace engine {
namespace {

// ln(100): the remaining gap falls to 1% after one damping time.
constexpr float kDampRate = 4.60517019f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Share of the remaining gap closed in dt; exp keeps it independent of how dt is split.
float DampFactor(float dampTime, float dt) {
  if (!(dampTime > 0) || !std::isfinite(dampTime)) return 1.0f;
  return 1.0f - std::exp(-kDampRate * dt / dampTime);
}

// Exact solution of "the gap closes at rate k" with the target moving linearly from `from` to
// `to` over dt, so a chase at 30 fps and at 120 fps ends in the same place.
float DampAxis(float current, float from, float to, float dampTime, float dt) {
  if (!(dampTime > 0) || !std::isfinite(dampTime)) return to;
  const float k = kDampRate / dampTime;
  const float decay = std::exp(-k * dt);
  const float drift = (to - from) / (dt * k);  // steady-state lag for this velocity
  const float gap = drift + (from - current - drift) * decay;
  return to - gap;
}

float ScreenAspect() {
  const int w = Screen::Width(), h = Screen::Height();
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

}  // namespace

std::vector<VirtualCamera*> VirtualCamera::s_Registry;

bool VirtualCamera::framedPosition(Vec3* out) const {
  const Quat rotation = Quat::Euler(FramingEulerAngles);
  const float aspect = ScreenAspect();
  const FramingFit fit = FitPointsInView(FramedPoints, rotation, FieldOfView, aspect, FramingWindow, FramingPullBack, 0.3f);
  if (!fit.Valid) return false;
  // A camera further along an axis shows the points further the other way.
  Vec2 lateral{Lerp(fit.Max.x, fit.Min.x, FramingBias.x), Lerp(fit.Max.y, fit.Min.y, FramingBias.y)};
  if (const SceneNode* follow = m_Follow.Get()) {
    Vec3 p = follow->Position();
    p.y = std::max(p.y, TargetFloor);
    if (Finite(p)) {
      const Vec2 centre{(FramingWindow.Left + FramingWindow.Right) / 2, (FramingWindow.Bottom + FramingWindow.Top) / 2};
      const Vec2 on = fit.LateralFor(rotation, p, centre, FieldOfView, aspect);
      lateral = {Lerp(lateral.x, on.x, Clamp01(FramingFollow.x)), Lerp(lateral.y, on.y, Clamp01(FramingFollow.y))};
    }
  }
  *out = fit.Position(rotation, lateral);
  return Finite(*out);
}

VirtualCamera::~VirtualCamera() { unregister(this); }

void VirtualCamera::unregister(VirtualCamera* c) {
  s_Registry.erase(std::remove(s_Registry.begin(), s_Registry.end(), c), s_Registry.end());
}

void VirtualCamera::OnEnable() {
  unregister(this);
  s_Registry.push_back(this);
  // Whatever it held is stale: it was not updated while disabled.
  m_HasState = false;
}

void VirtualCamera::OnDisable() { unregister(this); }

void VirtualCamera::SnapToTarget() {
  m_HasState = false;
  updateState(0);
}

void VirtualCamera::updateState(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  const SceneNode* node = Node();
  if (!node) return;
  const bool rigid = !m_HasState;

  // A set target that died or reads non-finite gives no desired pose: hold the last one.
  Vec3 desired = m_StatePosition;
  bool haveDesired = false;
  const bool framing = !FramedPoints.empty();
  if (framing) {
    haveDesired = framedPosition(&desired);
  } else if (!m_Follow.Handle()) {
    desired = node->Position();
    haveDesired = Finite(desired);
  } else if (const SceneNode* follow = m_Follow.Get()) {
    Vec3 at = follow->Position();
    at.y = std::max(at.y, TargetFloor);
    desired = at + FollowOffset;
    haveDesired = Finite(desired);
  }
  if (!haveDesired && !m_EverUpdated) {
    desired = node->Position();
    haveDesired = Finite(desired);
  }
  if (haveDesired) {
    if (rigid || !m_HasLastDesired) m_LastDesired = desired;
    if (rigid) {
      m_StatePosition = desired;
    } else if (dt > 0) {
      for (int axis = 0; axis < 3; ++axis)
        m_StatePosition[axis] = DampAxis(m_StatePosition[axis], m_LastDesired[axis], desired[axis], Damping[axis], dt);
    }
    if (rigid || dt > 0) m_LastDesired = desired;
    m_HasLastDesired = true;
  }
  m_StatePosition.y = std::max(m_StatePosition.y, MinHeight);

  Quat wanted = m_StateRotation;
  bool haveWanted = false;
  if (framing) {
    wanted = Quat::Euler(FramingEulerAngles);
    haveWanted = Finite(wanted);
  } else if (!m_LookAt.Handle()) {
    wanted = node->Rotation();
    haveWanted = Finite(wanted);
  } else if (const SceneNode* look = m_LookAt.Get()) {
    Vec3 at = look->Position();
    at.y = std::max(at.y, TargetFloor);
    Vec3 dir = at + LookAtOffset - m_StatePosition;
    // A target on top of the camera has no direction; keep facing the way it did.
    if (Finite(dir) && dir.SqrLength() > 1e-10f) {
      wanted = Quat::LookRotation(dir);
      haveWanted = true;
    }
  }
  if (!haveWanted && !m_EverUpdated) {
    wanted = node->Rotation();
    haveWanted = Finite(wanted);
  }
  // A framed camera's fit holds for its own rotation only, so that one is never damped.
  if (haveWanted)
    m_StateRotation = rigid || framing ? wanted : Quat::Slerp(m_StateRotation, wanted, DampFactor(LookAtDamping, dt));

  if (std::isfinite(FieldOfView)) m_StateFieldOfView = FieldOfView;
  m_HasState = true;
  m_EverUpdated = true;
}

}  // namespace engine
