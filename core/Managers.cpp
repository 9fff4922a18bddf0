#include "core/Managers.h"

#include "ads/AdsManager.h"
#include "core/GameManagerBase.h"
#include "core/SplashScreenManager.h"
#include "core/StorageManagerBase.h"
#include "core/debug/ShortcutsManager.h"
#include "engine/platform/Log.h"
#include "services/AnalyticsManager.h"
#include "services/InteractionManager.h"
#include "services/RemoteSettingsManager.h"
#include "ui/audio/HapticManager.h"

namespace VantrelSDKSlim {
namespace {
template <class T>
void FillFromChildren(engine::Ref<T>& ref, const engine::SceneNode* node) {
  if (!ref) ref = node->GetComponentInChildren<T>(true);
}
}  // namespace

void ManagersBase::OnAwakeEvent() {
  Singleton<Managers>::OnAwakeEvent();
  engine::Log::SetEnabled(false);
}

void ManagersBase::SetRefs() {
  const engine::SceneNode* n = Node();
  FillFromChildren(SplashScreen, n);
  FillFromChildren(Ads, n);
  FillFromChildren(Analytics, n);
  FillFromChildren(RemoteSettings, n);
  FillFromChildren(Storage, n);
  FillFromChildren(GameManager, n);
  FillFromChildren(HapticManager, n);
  FillFromChildren(InteractionManager, n);
}

void ManagersBase::LevelCompleteButton() { ShortcutsManager::Instance()->Invoke("Level Complete"); }
void ManagersBase::LevelFailedWithReviveButton() { ShortcutsManager::Instance()->Invoke("Level Failed With Revive"); }
void ManagersBase::LevelFailedButton() { ShortcutsManager::Instance()->Invoke("Level Failed"); }

}  // namespace VantrelSDKSlim
