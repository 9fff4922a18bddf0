/*
 * Aims the virtual cameras at the player and the board, and keeps the requested one enabled.
 * SetRefs has to find the cameras first; SetTargets then stores the player, gathers the board's
 * corner points and hands them to the cameras that frame the board. SwitchCamera works on that
 * state, and on entering game over it pins the view near the spot where the player fell. Kicks on
 * the stored player shake the main camera, and the tutorial's trigger reports the player's first
 * entry.
 */
#include "gameplay/player/CameraSwitcher.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "engine/camera/CameraBrain.h"
#include "engine/render/Renderers.h"
#include "gameplay/board/Platform.h"
#include "gameplay/level/LevelManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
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

// Rebuilds the points from scratch, four per tile plus four for the picture. Tiles count at their
// start position, so one that is down at the moment is still framed where it will stand.
void CameraSwitcher::collectBoardPoints(engine::SceneNode* i_DollTarget) {
  m_BoardPoints.clear();
  if (const LevelManager* level = LevelManager::Instance())
    for (const auto& ref : level->m_Platforms) {
      const Platform* tile = ref.Get();
      if (!tile) continue;
      // Where a character can stand: the top of the tile's box at its resting place.
      const auto* box = dynamic_cast<const engine::BoxCollider*>(tile->m_Collider.Get());
      // A tile without a box collider gets a zero size, so its four corners fall together on its
      // start position and it still counts in the framing.
      const engine::Vec3 size = box ? box->Size() : engine::Vec3{};
      const engine::Vec3 centre = box ? box->Node()->LocalPosition() : engine::Vec3{};
      const engine::Quat turn = tile->Node()->Rotation();
      for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f})
          m_BoardPoints.push_back(tile->StartPosition() + turn * (centre + engine::Vec3{sx * size.x, size.y / 2, sz * size.z}));
    }
  if (i_DollTarget)
    if (const auto* picture = i_DollTarget->GetComponent<engine::SpriteRenderer>()) {
      const engine::Vec3 right = i_DollTarget->Right() * (picture->Size.x / 2), up = i_DollTarget->Up() * (picture->Size.y / 2);
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) m_BoardPoints.push_back(i_DollTarget->Position() + right * sx + up * sy);
    }
  // The raised copies go only into the framed list; the board points stay as they are because
  // holdOnFallPoint averages them. Nine tiles and a picture give 40 points, or 80 with headroom.
  m_FramedPoints = m_BoardPoints;
  if (m_BoardFraming.Headroom > 0)
    for (const engine::Vec3& p : m_BoardPoints) m_FramedPoints.push_back(p + engine::Vec3{0, m_BoardFraming.Headroom, 0});
}

void CameraSwitcher::SetTargets(Player* i_Player, engine::SceneNode* i_DollTarget) {
  m_Player = i_Player;
  collectBoardPoints(i_DollTarget);
  // The index doubles as the camera type, so m_FramesBoard must keep the enum's order. The water
  // limits go to each camera found, framed or not: a level of -3 with a margin of 1 gives a lowest
  // height of -2.
  for (int k = 0; k < static_cast<int>(m_FramesBoard.size()); ++k)
    if (engine::VirtualCamera* c = camera(static_cast<eCameraType>(k))) {
      c->TargetFloor = m_WaterLevel;
      c->MinHeight = m_WaterLevel + m_WaterMargin;
      if (!m_FramesBoard[static_cast<size_t>(k)]) continue;
      c->FramedPoints = m_FramedPoints;
      c->FramingEulerAngles = m_BoardFraming.EulerAngles;
      c->FramingWindow = m_BoardFraming.Window;
      c->FramingPullBack = m_BoardFraming.PullBack;
      c->FramingBias = m_BoardFraming.Bias;
      c->FramingFollow = m_BoardFraming.Follow;
    }

  // Without a player these stay null, and the cameras below are given null targets in place of the
  // last player's.
  engine::SceneNode* target = i_Player ? i_Player->Target() : nullptr;
  engine::Rigidbody* body = i_Player ? i_Player->Body() : nullptr;
  engine::SceneNode* bodyNode = body ? body->Node() : nullptr;
  if (engine::VirtualCamera* c = m_MainMenuCamera.Get()) {
    c->SetFollow(target);
    c->SetLookAt(target);
  }
  // This also takes the game-over camera off the fall point that an earlier loss gave it.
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
  // Runs only on the change into game over, so a repeated request does not move the point after
  // the sinking body. It relies on m_Current still holding the previous type, which is why that is
  // updated last.
  if (i_CameraType == eCameraType::GameOver && m_Current != eCameraType::GameOver) holdOnFallPoint();
  // The one that stays live is left alone: switching it off and on would drop its damping and
  // jump the view at every touch.
  for (const auto& ref : {m_MainMenuCamera, m_MoveCamera, m_StandCamera, m_GameOverCamera, m_LevelCompleteCamera, m_TutorialCamera})
    if (engine::VirtualCamera* c = ref.Get(); c && c != live) c->SetEnabled(false);
  if (live) live->SetEnabled(true);
  if (m_Current != i_CameraType && engine::Log::TraceEnabled())
    engine::Log::Trace(std::string("camera ") + std::string(engine::EnumName(i_CameraType)));
  // Records the type asked for, not the camera shown: after a move request this is MoveCamera
  // while the stand camera is live.
  m_Current = i_CameraType;
}

namespace {
// Share of the horizontal way from the fall to the board's middle: a fall at x = 10 with the
// middle at x = 0 is watched from x = 6.
constexpr float kFallPointTowardBoard = 0.4f;
}

void CameraSwitcher::holdOnFallPoint() {
  engine::VirtualCamera* c = m_GameOverCamera.Get();
  const Player* player = m_Player.Get();
  const engine::Rigidbody* body = player ? player->Body() : nullptr;
  if (!c || !body) return;
  // The node is made on first use, as a child of the rig, and moved for later falls.
  if (!m_FallPoint)
    if (engine::Scene* scene = GetScene()) m_FallPoint = scene->CreateNode("GameOverFallPoint", Node());
  engine::SceneNode* point = m_FallPoint.Get();
  if (!point) return;
  engine::Vec3 at = body->Node()->Position();
  // A body already under the surface is lifted to it; one still above keeps its height.
  at.y = std::max(at.y, m_WaterLevel);
  // A little toward the board, so the view holds both the splash and the level it left.
  if (!m_BoardPoints.empty()) {
    engine::Vec3 centre{};
    for (const engine::Vec3& p : m_BoardPoints) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(m_BoardPoints.size()));
    // The middle takes the fall's own height, so the shift is purely horizontal and the point
    // stays at or above the water.
    at = at + (engine::Vec3{centre.x, at.y, centre.z} - at) * kFallPointTowardBoard;
  }
  point->SetPosition(at);
  c->SetFollow(point);
  c->SetLookAt(point);
}

void CameraSwitcher::SetRefs() {
  using VantrelSDKSlim::ExtensionMethods;
  // Searches the whole subtree by node name. A missing node or one without a virtual camera gives
  // null, which the other methods check for before use.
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

void CameraSwitcher::OnEnable() { Character::OnKicked.Add(this, &CameraSwitcher::onKicked); }
void CameraSwitcher::OnDisable() { Character::OnKicked.Remove(this, &CameraSwitcher::onKicked); }

void CameraSwitcher::onKicked(::Character* i_Who, float) {
  // Kicks between other characters do not shake the view. The null test comes first, as a null
  // character would otherwise match an unset player.
  if (!i_Who || i_Who != static_cast<::Character*>(m_Player.Get())) return;
  const CameraManager* cameras = CameraManager::Instance();
  const engine::Camera* main = cameras ? cameras->MainCamera() : nullptr;
  if (engine::CameraBrain* brain = main ? main->Node()->GetComponent<engine::CameraBrain>() : nullptr)
    brain->Shake(m_KickShakeAmplitude, m_KickShakeDuration);
}

void TutorialTrigger::OnTriggerEnter(engine::Collider* other) {
  // The flag is set before the event is raised, so a second collider of the same player, or a
  // handler that leads back here, cannot raise it twice. Enabling the component arms it again.
  if (m_IsTriggered || !other) return;
  // Looks upward from the collider's node, so a collider on a child of the player counts as the
  // player.
  if (!other->Node()->GetComponentInParent<Player>(true)) return;
  m_IsTriggered = true;
  OnTrigger.Raise();
}
