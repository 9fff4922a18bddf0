/*
 * Fills the registry's empty references to the central managers from its own child nodes, switches
 * logging off at wake-up and turns the developer buttons into named shortcuts.
 */
#include "core/Managers.h"

#include "core/GameManagerBase.h"
#include "core/SplashScreenManager.h"
#include "core/StorageManagerBase.h"
#include "core/debug/ShortcutsManager.h"
#include "engine/platform/Log.h"
#include "core/remote/RemoteSettingsManager.h"

namespace VantrelSDKSlim {
void ManagersBase::OnAwakeEvent() {
  Singleton<ManagersBase>::OnAwakeEvent();
  // A duplicate registry is destroyed in Awake before this handler, so only the cached one reaches
  // the log switch.
  engine::Log::SetEnabled(false);
}

void ManagersBase::SetRefs() {
  fillFromChildren(SplashScreen);
  fillFromChildren(RemoteSettings);
  fillFromChildren(Storage);
  fillFromChildren(GameManager);
}

void ManagersBase::LevelCompleteButton() { ShortcutsManager::Instance()->Invoke("Level Complete"); }
void ManagersBase::LevelFailedWithReviveButton() { ShortcutsManager::Instance()->Invoke("Level Failed With Revive"); }
void ManagersBase::LevelFailedButton() { ShortcutsManager::Instance()->Invoke("Level Failed"); }

}  // namespace VantrelSDKSlim
