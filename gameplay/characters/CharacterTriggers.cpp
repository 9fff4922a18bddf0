/*
 * Turns trigger touches into calls on characters, `Kick` or `FallToWater`, after dropping the
 * touches that do not count.
 */
#include "gameplay/characters/CharacterTriggers.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneNode.h"
#include "gameplay/characters/Character.h"

void KickTrigger::OnTriggerEnter(engine::Collider* other) {
  Character* owner = TargetCharacter.Get();
  if (!IsActive || !other || !owner || !owner->IsRunning() || owner->IsDead()) return;
  // The victim is known by a KickTrigger on the touched node itself; its own IsActive is not
  // tested.
  KickTrigger* victim = other->Node()->GetComponent<KickTrigger>();
  if (!victim || victim == this) return;
  Character* target = victim->TargetCharacter.Get();
  if (!target || target == owner) return;
  const engine::Vec3 direction = (victim->Node()->Position() - Node()->Position()).Normalized();
  target->Kick(direction, owner->KickValue());
}

void FallTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  if (Character* character = other->Node()->GetComponentInParent<Character>(true)) {
    // Set before the call, so the height is there when the fall begins.
    character->m_WaterSurface = Surface;
    character->FallToWater();
  }
}

void GroundTrigger::OnEnable() {
  m_IsExit = false;
  m_IsTriggered = false;
}
