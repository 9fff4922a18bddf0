// Per-object tuned values of the authored scene (data/SceneSettings.json): what a scene file
// would store on each component.
#pragma once
#include <map>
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
  TF_RANGES(TF_RANGE(LogoFadeDuration, 0, 60), TF_RANGE(LogoFadeDelay, 0, 60), TF_RANGE(BackgroundFadeDuration, 0, 60),
            TF_RANGE(BackgroundFadeDelay, 0, 60))
};

struct StorageSettings {
  int DefaultStartlevel = 1;
  TF_FIELDS(DefaultStartlevel)
  TF_RANGES(TF_RANGE(DefaultStartlevel, 1, 100000))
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
  TF_RANGES(TF_RANGE(Position, -1000, 1000), TF_RANGE(LookAt, -1000, 1000), TF_RANGE_OPEN(FieldOfView, 0, 180))
};

// One virtual camera of the rig: where it stands from its follow target and where it looks.
struct VirtualCameraSettings {
  std::string Name;                   // the camera kind's node name, e.g. "StandCamera"
  engine::Vec3 FollowOffset{0, 5, -7};
  engine::Vec3 LookAtOffset{};
  engine::Vec3 Damping{};             // seconds per axis
  float LookAtDamping = 0;
  float FieldOfView = 60;
  bool FramesBoard = false;           // stands where the whole board shows (BoardFraming), not by the offsets
  TF_FIELDS(Name, FollowOffset, LookAtOffset, Damping, LookAtDamping, FieldOfView, FramesBoard)
  TF_RANGES(TF_RANGE(FollowOffset, -1000, 1000), TF_RANGE(LookAtOffset, -1000, 1000), TF_RANGE(Damping, 0, 60),
            TF_RANGE(LookAtDamping, 0, 60), TF_RANGE_OPEN(FieldOfView, 0, 180))
};

// The view of the cameras that frame the board: fixed angles, and the part of the screen every
// standable tile and the billboard's picture stay inside (viewport fractions, 0 at the bottom
// left), whatever the window's shape.
struct BoardFramingSettings {
  engine::Vec3 EulerAngles{50, 0, 0};
  float Left = 0.03f;
  float Bottom = 0.03f;
  float Right = 0.97f;
  float Top = 0.97f;
  float PullBack = 0;         // world units behind the tightest fit, room to follow the player
  engine::Vec2 Bias{0.5f, 0.5f};  // where the board rests in the room left: 0 left or bottom, 1 right or top
  engine::Vec2 Follow{};      // share of that room spent following the player, per screen axis
  float Headroom = 0;         // height over the tiles also kept in view
  TF_FIELDS(EulerAngles, Left, Bottom, Right, Top, PullBack, Bias, Follow, Headroom)
  TF_RANGES(TF_RANGE(EulerAngles, -360, 360), TF_RANGE(Left, 0, 0.49), TF_RANGE(Bottom, 0, 0.49),
            TF_RANGE(Right, 0.51, 1), TF_RANGE(Top, 0.51, 1), TF_RANGE(PullBack, 0, 100), TF_RANGE(Bias, 0, 1), TF_RANGE(Follow, 0, 1),
            TF_RANGE(Headroom, 0, 10))
};

// A short shake of the view when a kick hits the player.
struct CameraShakeSettings {
  float Amplitude = 0;  // world units
  float Duration = 0;   // seconds
  TF_FIELDS(Amplitude, Duration)
  TF_RANGES(TF_RANGE(Amplitude, 0, 5), TF_RANGE(Duration, 0, 5))
};

struct CameraRigSettings {
  float BlendDuration = 0.8f;
  engine::Ease BlendEase = engine::Ease::InOutQuad;
  float WaterMargin = 1;  // no camera goes lower than this over the water's surface
  BoardFramingSettings BoardFraming;
  CameraShakeSettings KickShake;
  std::vector<VirtualCameraSettings> Cameras;
  TF_FIELDS(BlendDuration, BlendEase, WaterMargin, BoardFraming, KickShake, Cameras)
  TF_RANGES(TF_RANGE(BlendDuration, 0, 60), TF_RANGE(WaterMargin, 0, 100))
};

struct SunSettings {
  engine::Vec3 EulerAngles{50, 30, 0};
  engine::Color Color{1, 0.96f, 0.88f, 1};
  float Intensity = 1.1f;
  TF_FIELDS(EulerAngles, Color, Intensity)
  TF_RANGES(TF_RANGE(EulerAngles, -360, 360), TF_RANGE(Color, 0, 1), TF_RANGE(Intensity, 0, 10))
};

// The tutorial's arrow and trigger. The level manager moves both over the tutorial's target
// tile; these are their heights above it and their look.
struct TutorialArrowSettings {
  float Height = 1.4f;
  engine::Vec2 Size{1.2f, 1.2f};
  engine::Vec3 PulseScale{1.2f, 1.2f, 1.2f};  // the pulse grows it to this and back
  float PulseDuration = 0.45f;                // seconds each way
  TF_FIELDS(Height, Size, PulseScale, PulseDuration)
  // The pulse loops for ever: a zero duration would never let a frame end.
  TF_RANGES(TF_RANGE(Height, -100, 100), TF_RANGE(Size, 0, 100), TF_RANGE(PulseScale, 0, 100),
            TF_RANGE(PulseDuration, 0.01, 60))
};

struct TutorialTriggerSettings {
  float Height = 0.8f;
  engine::Vec3 Size{1.0f, 1.6f, 1.0f};
  TF_FIELDS(Height, Size)
  TF_RANGES(TF_RANGE(Height, -100, 100), TF_RANGE(Size, 0.01, 100))
};

// The remote settings manager's values; Keys gives a remote value another store and remote key,
// by the value's member name ("MaxContinueAmount": "MaxRevives").
struct RemoteSettingsManagerSettings {
  float FirebaseRemoteConfigTimeout = 3;
  bool IgnoreRemoteConfigInEditor = false;
  int FetchTimeSpanHours = 6;
  std::string FlushDeviceConfig = "1";
  std::map<std::string, std::string> Keys;
  TF_FIELDS(FirebaseRemoteConfigTimeout, IgnoreRemoteConfigInEditor, FetchTimeSpanHours, FlushDeviceConfig, Keys)
  TF_RANGES(TF_RANGE(FirebaseRemoteConfigTimeout, 0, 600), TF_RANGE(FetchTimeSpanHours, 0, 8760))
};

// The count-down shown before an interstitial. At least one step: with none, the advert the
// pacing has already counted would never start.
struct InterstitialPreviewSettings {
  bool IsEnabled = true;
  int StepCount = 3;
  float DelayPerStep = 0.5f;  // unscaled seconds
  TF_FIELDS(IsEnabled, StepCount, DelayPerStep)
  TF_RANGES(TF_RANGE(StepCount, 1, 10), TF_RANGE(DelayPerStep, 0.05, 5))
};

// The ads manager's tuned values.
struct AdsManagerSettings {
  bool AutoShowBanner = true;
  float BannerDelayStart = 1;
  int RemoteConfigTimeoutSeconds = 0;
  bool ShowInterstitialPreview = true;
  InterstitialPreviewSettings Preview;
  TF_FIELDS(AutoShowBanner, BannerDelayStart, RemoteConfigTimeoutSeconds, ShowInterstitialPreview, Preview)
  TF_RANGES(TF_RANGE(BannerDelayStart, 0, 600), TF_RANGE(RemoteConfigTimeoutSeconds, 0, 600))
};

// The analytics manager's switches. The stored level counts from 1 (DefaultStartlevel), so the
// reported level is the stored one unless IsCurrentLevelZeroBased says otherwise.
struct AnalyticsManagerSettings {
  bool SendGameLaunchEvent = true;
  bool SendGameLaunchEventAppsFlyer = false;
  bool SendAdsBannersEvents = false;
  bool SendAdsEventsAppsFlyer = false;
  int AnalyticsServices = 60;
  bool IsCurrentLevelZeroBased = true;
  TF_FIELDS(SendGameLaunchEvent, SendGameLaunchEventAppsFlyer, SendAdsBannersEvents, SendAdsEventsAppsFlyer,
            AnalyticsServices, IsCurrentLevelZeroBased)
  TF_RANGES(TF_RANGE(AnalyticsServices, 0, 63))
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
  RemoteSettingsManagerSettings RemoteSettingsManager;
  AdsManagerSettings AdsManager;
  AnalyticsManagerSettings AnalyticsManager;
  TF_FIELDS(SplashScreenManager, StorageManager, Managers, GameManager, MainCamera, CameraRig, Sun, LevelManager,
            RemoteSettingsManager, AdsManager, AnalyticsManager)
};

// Gravity and the collision layer matrix (data/Physics.json).
struct PhysicsConfig : engine::PhysicsSettings {
  static constexpr std::string_view kAssetFile = "Physics.json";
};

}  // namespace tilefall
