#include "services/AnalyticsManager.h"

#include "engine/platform/Log.h"
#include "sdk/remoteconfig/RemoteConfigService.h"

namespace VantrelSDKSlim {

void AnalyticsManagerBase::OnAwakeEvent() { InitFirebase(); }

void AnalyticsManagerBase::InitFirebase() {
  sdk::RemoteConfigService* service = sdk::RemoteConfigService::Default();
  if (!service || m_IsFirebaseInitialized) return;
  engine::Ref<AnalyticsManagerBase> self(this);
  service->Initialize(this, [self] {
    if (AnalyticsManagerBase* a = self.Get()) a->OnFirebaseInitialized();
  });
}

void AnalyticsManagerBase::OnFirebaseInitialized() {
  if (m_IsFirebaseInitialized) return;
  m_IsFirebaseInitialized = true;
  OnFirebaseInitializedEvent.Raise();
}

void AnalyticsManagerBase::LevelLoaded() { engine::Log::Trace("AnalyticsManager.LevelLoaded"); }
void AnalyticsManagerBase::LevelStarted() { engine::Log::Trace("AnalyticsManager.LevelStarted"); }
void AnalyticsManagerBase::LevelCompleted() { engine::Log::Trace("AnalyticsManager.LevelCompleted"); }
void AnalyticsManagerBase::LevelFailed() { engine::Log::Trace("AnalyticsManager.LevelFailed"); }
void AnalyticsManagerBase::LevelContinued() { engine::Log::Trace("AnalyticsManager.LevelContinued"); }

}  // namespace VantrelSDKSlim
