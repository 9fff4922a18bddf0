// The camera rig: six virtual cameras, one live at a time; the camera brain on the main camera
// blends between them. CameraManager holds the main and the UI cameras for the behaviours that
// face them.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "engine/assets/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/camera/Framing.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"

class Character;
class Player;

class CameraSwitcher : public VantrelSDKSlim::Singleton<CameraSwitcher> {
 public:
  enum class eCameraType : int32_t { MainMenuCamera = 0, MoveCamera = 1, StandCamera = 2, GameOver = 3, LevelComplete = 4, Tutorial = 5 };
  TF_ENUM_NAMES_IN_CLASS(eCameraType, MainMenuCamera, MoveCamera, StandCamera, GameOver, LevelComplete, Tutorial)
  // The virtual cameras' node names, by eCameraType; data names the cameras by these.
  static constexpr std::array<std::string_view, 6> kCameraNames = {
      "MainMenuCamera", "MoveCamera", "StandCamera", "GameOverCamera", "LevelCompleteCamera", "TutorialCamera"};

  engine::Ref<engine::VirtualCamera> m_MainMenuCamera;
  engine::Ref<engine::VirtualCamera> m_MoveCamera;
  engine::Ref<engine::VirtualCamera> m_StandCamera;
  engine::Ref<engine::VirtualCamera> m_GameOverCamera;
  engine::Ref<engine::VirtualCamera> m_LevelCompleteCamera;
  engine::Ref<engine::VirtualCamera> m_TutorialCamera;

  // How the cameras that frame the board stand: a fixed view that keeps every tile a character
  // can stand on and the billboard's picture inside Window, whatever the screen's shape.
  struct BoardFraming {
    engine::Vec3 EulerAngles{50, 0, 0};
    engine::ViewWindow Window{};
    float PullBack = 0;      // world units behind the tightest fit: room to follow the player
    engine::Vec2 Bias{0.5f, 0.5f};  // where the board rests in the room left (0 left/bottom, 1 right/top)
    engine::Vec2 Follow{};   // share of that room used to follow the player, per screen axis
    float Headroom = 0;      // height over the tiles also kept in view (a head at the edge)
  };
  BoardFraming m_BoardFraming;
  std::array<bool, 6> m_FramesBoard{};  // by eCameraType
  float m_WaterLevel = 0;    // the water's surface
  float m_WaterMargin = 1;   // no camera goes lower than this above it
  float m_KickShakeAmplitude = 0;  // world units; 0: no shake when the player is kicked
  float m_KickShakeDuration = 0;

  void SetTargets(Player* i_Player, engine::SceneNode* i_DollTarget);
  // The current level's standable tile corners (tops at rest) and the billboard picture's
  // corners, as of the last SetTargets.
  const std::vector<engine::Vec3>& BoardPoints() const { return m_BoardPoints; }
  void SwitchCamera(eCameraType i_CameraType);
  // The kind last switched to (for the trace and tests).
  eCameraType CurrentType() const { return m_Current; }
  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::VirtualCamera* camera(eCameraType type) const;
  void collectBoardPoints(engine::SceneNode* i_DollTarget);
  void onKicked(::Character* i_Who, float i_Value);
  void holdOnFallPoint();
  eCameraType m_Current = eCameraType::MainMenuCamera;
  engine::Ref<Player> m_Player;
  // Where the player went into the water: the game-over camera watches it, not the sinking body
  // (which drifts off under the surface and would take the view away from the board).
  engine::Ref<engine::SceneNode> m_FallPoint;
  std::vector<engine::Vec3> m_BoardPoints;
  std::vector<engine::Vec3> m_FramedPoints;  // the board points and the same raised by Headroom
};

class CameraManager : public VantrelSDKSlim::Singleton<CameraManager> {
 public:
  TF_EXECUTION_ORDER(101);
  engine::Ref<engine::Camera> m_MainCamera;
  engine::Ref<engine::Camera> m_UICamera;
  engine::Camera* MainCamera() const { return m_MainCamera.Get(); }
  engine::Camera* UICamera() const { return m_UICamera.Get(); }
};

// The tutorial's volume by its target tile: the player walking in makes the other tiles fall.
class TutorialTrigger : public engine::Component {
 public:
  engine::Event<> OnTrigger;
  bool m_IsTriggered = false;
  void OnEnable() override { m_IsTriggered = false; }
  void OnTriggerEnter(engine::Collider* other) override;
};
