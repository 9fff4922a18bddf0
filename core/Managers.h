// The manager registry: direct references to the central managers, set when the scene is
// authored (SetRefs fills every empty reference from the registry's own children).
#pragma once
#include "core/Singleton.h"
#include "engine/base/Object.h"

namespace VantrelSDKSlim {

class SplashScreenManager;
class AdsManager;
class AnalyticsManager;
class RemoteSettingsManager;
class StorageManager;
class GameManager;
class HapticManager;
class InteractionManager;
class Managers;

class ManagersBase : public Singleton<Managers> {
 public:
  bool IsHapticEnabled = true;
  engine::Ref<SplashScreenManager> SplashScreen;
  engine::Ref<AdsManager> Ads;
  engine::Ref<AnalyticsManager> Analytics;
  engine::Ref<RemoteSettingsManager> RemoteSettings;
  engine::Ref<StorageManager> Storage;
  engine::Ref<VantrelSDKSlim::GameManager> GameManager;
  engine::Ref<VantrelSDKSlim::HapticManager> HapticManager;
  engine::Ref<VantrelSDKSlim::InteractionManager> InteractionManager;

  void OnAwakeEvent() override;
  void SetRefs() override;

  // Developer buttons: forward to the shortcut tool.
  void LevelCompleteButton();
  void LevelFailedWithReviveButton();
  void LevelFailedButton();
};

class Managers : public ManagersBase {};

}  // namespace VantrelSDKSlim
