#include "gameplay/player/CameraSwitcher.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "gameplay/level/LevelsVariablesEditor.h"
#include "gameplay/level/LevelManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneNode.h"
#include "gameplay/player/Player.h"

engine::VirtualCamera* CameraSwitcher::camera(eCameraType type) const {
  switch (type) {
    case eCameraType::MainMenuCamera: return m_MainMenuCamera.Get();
    case eCameraType::MoveCamera: return m_MoveCamera.Get();
    case eCameraType::StandCamera: return m_StandCamera.Get();
    case eCameraType::GameOver: return m_GameOverCamera.Get();
    case eCameraType::LevelComplete: return m_LevelCompleteCamera.Get();
    case eCameraType::Tutorial: return m_TutorialCamera.Get();
  }
  return nullptr;
}

void CameraSwitcher::SetTargets(Player* i_Player, engine::SceneNode* i_DollTarget) {
  // The grid's width decides how far the framing cameras stand back.
  float scale = 1;
  if (const LevelManager* level = LevelManager::Instance(); level && m_ReferenceGridWidth > 0) {
    const auto* levels = VantrelSDKSlim::ConfigSections::Get<LevelsVariablesEditor>();
    const float spacing = levels ? levels->DistanceBetweenPlatformsX() : 2.0f;
    scale = std::clamp(static_cast<float>(level->m_ColumnNumber) * spacing / m_ReferenceGridWidth, 0.75f, 2.5f);
  }
  for (int k = 0; k < static_cast<int>(m_Framing.size()); ++k)
    if (engine::VirtualCamera* c = camera(static_cast<eCameraType>(k))) {
      const Framing& f = m_Framing[static_cast<size_t>(k)];
      if (!f.ScalesWithGrid) continue;
      c->FollowOffset = f.FollowOffset * scale;
      c->LookAtOffset = f.LookAtOffset * scale;
    }

  engine::SceneNode* target = i_Player ? i_Player->Target() : nullptr;
  engine::Rigidbody* body = i_Player ? i_Player->Body() : nullptr;
  engine::SceneNode* bodyNode = body ? body->Node() : nullptr;
  if (engine::VirtualCamera* c = m_MainMenuCamera.Get()) {
    c->SetFollow(target);
    c->SetLookAt(target);
  }
  for (const auto& ref : {m_MoveCamera, m_StandCamera, m_GameOverCamera, m_LevelCompleteCamera})
    if (engine::VirtualCamera* c = ref.Get()) {
      c->SetFollow(bodyNode);
      c->SetLookAt(bodyNode);
    }
  if (engine::VirtualCamera* c = m_TutorialCamera.Get()) {
    c->SetFollow(i_DollTarget);
    c->SetLookAt(i_DollTarget);
  }
}

void CameraSwitcher::SwitchCamera(eCameraType i_CameraType) {
  for (const auto& ref : {m_MainMenuCamera, m_MoveCamera, m_StandCamera, m_GameOverCamera, m_LevelCompleteCamera, m_TutorialCamera})
    if (engine::VirtualCamera* c = ref.Get()) c->SetEnabled(false);
  engine::VirtualCamera* live = nullptr;
  switch (i_CameraType) {
    case eCameraType::MainMenuCamera: live = m_MainMenuCamera.Get(); break;
    // A move request shows the stand camera: the move camera is given targets but never shown.
    case eCameraType::MoveCamera:
    case eCameraType::StandCamera: live = m_StandCamera.Get(); break;
    case eCameraType::GameOver: live = m_GameOverCamera.Get(); break;
    case eCameraType::LevelComplete: live = m_LevelCompleteCamera.Get(); break;
    case eCameraType::Tutorial: live = m_TutorialCamera.Get(); break;
  }
  if (live) live->SetEnabled(true);
  if (m_Current != i_CameraType && engine::Log::TraceEnabled())
    engine::Log::Trace(std::string("camera ") + std::string(engine::EnumName(i_CameraType)));
  m_Current = i_CameraType;
}

void CameraSwitcher::SetRefs() {
  using VantrelSDKSlim::ExtensionMethods;
  auto find = [this](const char* name) -> engine::VirtualCamera* {
    engine::SceneNode* n = ExtensionMethods::FindDeepChild(Node(), name);
    return n ? n->GetComponent<engine::VirtualCamera>() : nullptr;
  };
  m_MainMenuCamera = find("MainMenuCamera");
  m_MoveCamera = find("MoveCamera");
  m_StandCamera = find("StandCamera");
  m_GameOverCamera = find("GameOverCamera");
  m_LevelCompleteCamera = find("LevelCompleteCamera");
  m_TutorialCamera = find("TutorialCamera");
}

void TutorialTrigger::OnTriggerEnter(engine::Collider* other) {
  if (m_IsTriggered || !other) return;
  if (!other->Node()->GetComponentInParent<Player>(true)) return;
  m_IsTriggered = true;
  OnTrigger.Raise();
}
