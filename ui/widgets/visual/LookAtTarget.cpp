/*
 * Turns its node part of the way towards the player's target on enabling and on each physics step,
 * looking the target up until one is found.
 */
#include "ui/widgets/visual/LookAtTarget.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/player/Player.h"

void LookAtTarget::OnEnable() { turn(); }

void LookAtTarget::FixedUpdate() { turn(); }

void LookAtTarget::turn() {
  if (!m_Target) {
    // Found, not created: a scene without a level manager simply has nothing to look at.
    const LevelManager* level = GetScene() ? GetScene()->FindObjectOfType<LevelManager>() : nullptr;
    if (const Player* player = level ? level->Player() : nullptr) m_Target = player->Target();
  }
  const engine::SceneNode* target = m_Target.Get();
  if (!target) return;
  const engine::Vec3 to = target->Position() - Node()->Position();
  // Practically at the target there is no direction to look in, so the rotation is kept.
  if (to.Length() < 1e-6f) return;
  engine::Quat q = engine::Quat::Slerp(Node()->Rotation(), engine::Quat::LookRotation(to), m_RotateLerp);
  // Keeps only the yaw, so the node stays upright.
  if (!m_IsUseUpDirection) q = engine::Quat::Euler(0, q.EulerAngles().y, 0);
  Node()->SetRotation(q);
}
