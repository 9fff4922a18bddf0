// The camera rig: six virtual cameras, one live at a time; the camera brain on the main camera
// blends between them. CameraManager holds the main and the UI cameras for the behaviours that
// face them.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "engine/assets/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"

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

  // Placements as authored; those that frame the grid grow with its width at each SetTargets.
  struct Framing {
    engine::Vec3 FollowOffset{};
    engine::Vec3 LookAtOffset{};
    bool ScalesWithGrid = false;
  };
  std::array<Framing, 6> m_Framing{};  // by eCameraType
  float m_ReferenceGridWidth = 8;

  void SetTargets(Player* i_Player, engine::SceneNode* i_DollTarget);
  void SwitchCamera(eCameraType i_CameraType);
  // The kind last switched to (for the trace and tests).
  eCameraType CurrentType() const { return m_Current; }
  void SetRefs() override;

 private:
  engine::VirtualCamera* camera(eCameraType type) const;
  eCameraType m_Current = eCameraType::MainMenuCamera;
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
