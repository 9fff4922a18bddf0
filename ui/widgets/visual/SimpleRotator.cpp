/*
 * Three engine callbacks share one turn(), and UpdateType lets a single one of them through; a
 * value outside 0 to 2 leaves the node still.
 */
#include "ui/widgets/visual/SimpleRotator.h"

#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"

void SimpleRotator::turn() {
  const engine::Time* time = engine::Time::Current();
  if (!time) return;
  Node()->Rotate(RotationVector * (Speed * time->DeltaTime()), engine::Space::Self);
}

void SimpleRotator::Update() {
  if (UpdateType == 0) turn();
}

void SimpleRotator::FixedUpdate() {
  if (UpdateType == 1) turn();
}

void SimpleRotator::LateUpdate() {
  if (UpdateType == 2) turn();
}
