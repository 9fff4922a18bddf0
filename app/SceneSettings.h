// Per-object tuned values of the authored scene (data/SceneSettings.json): what a scene file
// would store on each component.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/tween/TweenJson.h"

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

// One virtual camera of the rig: where it stands from its follow target and where it looks.
struct VirtualCameraSettings {
  std::string Name;                   // the camera kind's node name, e.g. "StandCamera"
  engine::Vec3 FollowOffset{0, 5, -7};
  engine::Vec3 LookAtOffset{};
  engine::Vec3 Damping{};             // seconds per axis
  float LookAtDamping = 0;
  float FieldOfView = 60;
  bool ScalesWithGrid = false;        // offsets grow with the grid's width (ReferenceGridWidth)
  TF_FIELDS(Name, FollowOffset, LookAtOffset, Damping, LookAtDamping, FieldOfView, ScalesWithGrid)
};

struct CameraRigSettings {
  float ReferenceGridWidth = 8;  // world units the offsets are authored for
  float BlendDuration = 0.8f;
  engine::Ease BlendEase = engine::Ease::InOutQuad;
  std::vector<VirtualCameraSettings> Cameras;
  TF_FIELDS(ReferenceGridWidth, BlendDuration, BlendEase, Cameras)
};

struct SunSettings {
  engine::Vec3 EulerAngles{50, 30, 0};
  engine::Color Color{1, 0.96f, 0.88f, 1};
  float Intensity = 1.1f;
  TF_FIELDS(EulerAngles, Color, Intensity)
};

// The tutorial's arrow and trigger. The level manager moves both over the tutorial's target
// tile; these are their heights above it and their look.
struct TutorialArrowSettings {
  float Height = 1.4f;
  engine::Vec2 Size{1.2f, 1.2f};
  engine::Vec3 PulseScale{1.2f, 1.2f, 1.2f};  // the pulse grows it to this and back
  float PulseDuration = 0.45f;                // seconds each way
  TF_FIELDS(Height, Size, PulseScale, PulseDuration)
};

struct TutorialTriggerSettings {
  float Height = 0.8f;
  engine::Vec3 Size{1.0f, 1.6f, 1.0f};
  TF_FIELDS(Height, Size)
};

struct LevelManagerSettings {
  TutorialArrowSettings TutorialArrow;
  TutorialTriggerSettings TutorialTrigger;
  TF_FIELDS(TutorialArrow, TutorialTrigger)
};

struct SceneSettings {
  static constexpr std::string_view kAssetFile = "SceneSettings.json";
  SplashSettings SplashScreenManager;
  StorageSettings StorageManager;
  ManagersSettings Managers;
  GameManagerSettings GameManager;
  CameraSettings MainCamera;
  CameraRigSettings CameraRig;
  SunSettings Sun;
  LevelManagerSettings LevelManager;
  TF_FIELDS(SplashScreenManager, StorageManager, Managers, GameManager, MainCamera, CameraRig, Sun, LevelManager)
};

// Gravity and the collision layer matrix (data/Physics.json).
struct PhysicsConfig : engine::PhysicsSettings {
  static constexpr std::string_view kAssetFile = "Physics.json";
};

}  // namespace tilefall
