/*
 * Turns the node each frame, scaled by frame time so that its speed does not depend on the frame
 * rate.
 */
#include "ui/widgets/visual/SimpleRotatorV2.h"

#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"

void SimpleRotatorV2::Update() {
  if (const engine::Time* time = engine::Time::Current())
    Node()->Rotate(RotationVector * (Speed * time->DeltaTime()), engine::Space::Self);
}
