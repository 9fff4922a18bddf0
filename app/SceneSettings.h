// Per-object tuned values of the authored scene (data/SceneSettings.json): what a scene file
// would store on each component.
#pragma once
#include <string_view>

#include "engine/assets/Reflect.h"
#include "engine/physics/PhysicsSettings.h"

namespace tilefall {

struct SplashSettings {
  bool ShowSplash = false;
  bool ShowSplashOnEditor = false;
  float LogoFadeDuration = 1.75f;
  float LogoFadeDelay = 1.0f;
  float BackgroundFadeDuration = 1.25f;
  float BackgroundFadeDelay = 0;
  TF_FIELDS(ShowSplash, ShowSplashOnEditor, LogoFadeDuration, LogoFadeDelay, BackgroundFadeDuration, BackgroundFadeDelay)
};

struct StorageSettings {
  int DefaultStartlevel = 1;
  TF_FIELDS(DefaultStartlevel)
};

struct ManagersSettings {
  bool IsHapticEnabled = true;
  TF_FIELDS(IsHapticEnabled)
};

struct GameManagerSettings {
  bool ShowLogs = false;
  TF_FIELDS(ShowLogs)
};

struct SceneSettings {
  static constexpr std::string_view kAssetFile = "SceneSettings.json";
  SplashSettings SplashScreenManager;
  StorageSettings StorageManager;
  ManagersSettings Managers;
  GameManagerSettings GameManager;
  TF_FIELDS(SplashScreenManager, StorageManager, Managers, GameManager)
};

// Gravity and the collision layer matrix (data/Physics.json).
struct PhysicsConfig : engine::PhysicsSettings {
  static constexpr std::string_view kAssetFile = "Physics.json";
};

}  // namespace tilefall
