#include "core/pools/AutoReturnPoolElement.h"

#include "core/pools/PoolManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Timers.h"

namespace {
constexpr const char* kReturnTimer = "ReturnToPool";
}

void AutoReturnPoolElement::OnEnable() {
  m_IsReturn = false;
  engine::Timers* timers = engine::Timers::Current();
  if (!timers) return;
  // A return still pending from an earlier lending must not cut this one short.
  timers->Cancel(this, kReturnTimer);
  timers->Schedule(this, kReturnTimer, m_Delay, [this] { ReturnToPool(); });
}

void AutoReturnPoolElement::OnDisable() {
  // Only a component switched off on a live copy returns it; a copy the pool deactivated
  // is already back. Without a woken pool manager (scene teardown) nothing is made.
  if (m_IsReturn || !Node()->ActiveInHierarchy() || VantrelSDKSlim::PoolManager::IsInstanceNull()) return;
  ReturnToPool();
}

void AutoReturnPoolElement::ReturnToPool() {
  if (m_IsReturn) return;
  m_IsReturn = true;
  if (engine::Timers* timers = engine::Timers::Current()) timers->Cancel(this, kReturnTimer);
  if (VantrelSDKSlim::PoolManager* pool = VantrelSDKSlim::PoolManager::Instance()) pool->Queue(m_PoolType, Node());
}
