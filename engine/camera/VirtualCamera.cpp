#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

std::vector<VirtualCamera*> VirtualCamera::s_Registry;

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
  if (!m_Follow.Handle()) {
    desired = node->Position();
    haveDesired = Finite(desired);
  } else if (const SceneNode* follow = m_Follow.Get()) {
    desired = follow->Position() + FollowOffset;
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

  Quat wanted = m_StateRotation;
  bool haveWanted = false;
  if (!m_LookAt.Handle()) {
    wanted = node->Rotation();
    haveWanted = Finite(wanted);
  } else if (const SceneNode* look = m_LookAt.Get()) {
    Vec3 dir = look->Position() + LookAtOffset - m_StatePosition;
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
  if (haveWanted)
    m_StateRotation = rigid ? wanted : Quat::Slerp(m_StateRotation, wanted, DampFactor(LookAtDamping, dt));

  if (std::isfinite(FieldOfView)) m_StateFieldOfView = FieldOfView;
  m_HasState = true;
  m_EverUpdated = true;
}

}  // namespace engine
