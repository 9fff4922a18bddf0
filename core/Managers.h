// The manager registry: direct references to the central managers, set when the scene is
// authored (SetRefs fills every empty reference from the registry's own children). The spine
// fills its own managers' references; the game's registry (game/Managers), which sees the
// features, fills theirs.
#pragma once
#include "core/Singleton.h"
#include "engine/base/Object.h"

namespace VantrelSDKSlim {

class SplashScreenManager;
class AdsManager;
class AnalyticsManager;
class HapticManager;
class InteractionManager;
class RemoteSettingsManager;
class StorageManager;
namespace GameManagerV1 {
class GameManagerBase;
}

class ManagersBase : public Singleton<ManagersBase> {
 public:
  bool IsHapticEnabled = true;
  engine::Ref<SplashScreenManager> SplashScreen;
  engine::Ref<RemoteSettingsManager> RemoteSettings;
  engine::Ref<StorageManager> Storage;
  engine::Ref<GameManagerV1::GameManagerBase> GameManager;
  engine::Ref<AdsManager> Ads;
  engine::Ref<AnalyticsManager> Analytics;
  engine::Ref<VantrelSDKSlim::HapticManager> HapticManager;
  engine::Ref<VantrelSDKSlim::InteractionManager> InteractionManager;

  void OnAwakeEvent() override;
  void SetRefs() override;

  // Developer buttons: forward to the shortcut tool.
  void LevelCompleteButton();
  void LevelFailedWithReviveButton();
  void LevelFailedButton();

 protected:
  template <class T>
  void fillFromChildren(engine::Ref<T>& i_Ref) {
    if (!i_Ref) i_Ref = Node()->template GetComponentInChildren<T>(true);
  }
};

}  // namespace VantrelSDKSlim
