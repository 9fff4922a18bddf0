// Per-object tuned values of the authored scene (data/SceneSettings.json): what a scene file
// would store on each component.
#pragma once
#include <string_view>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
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

// Where the main camera stands until the camera rig takes over, and the sun.
struct CameraSettings {
  engine::Vec3 Position{0, 13, -11};
  engine::Vec3 LookAt{0, 0, 1.5f};
  float FieldOfView = 60;
  TF_FIELDS(Position, LookAt, FieldOfView)
};

struct SunSettings {
  engine::Vec3 EulerAngles{50, 30, 0};
  engine::Color Color{1, 0.96f, 0.88f, 1};
  float Intensity = 1.1f;
  TF_FIELDS(EulerAngles, Color, Intensity)
};

struct SceneSettings {
  static constexpr std::string_view kAssetFile = "SceneSettings.json";
  SplashSettings SplashScreenManager;
  StorageSettings StorageManager;
  ManagersSettings Managers;
  GameManagerSettings GameManager;
  CameraSettings MainCamera;
  SunSettings Sun;
  TF_FIELDS(SplashScreenManager, StorageManager, Managers, GameManager, MainCamera, Sun)
};

// Gravity and the collision layer matrix (data/Physics.json).
struct PhysicsConfig : engine::PhysicsSettings {
  static constexpr std::string_view kAssetFile = "Physics.json";
};

}  // namespace tilefall
