// Small scene behaviours that run on their own every frame or physics step: spinners, texture
// scrollers, camera- and player-facing, canvas fade-in, mesh picking, fixed-step particles and
// the notch overlay. They keep no state beyond their settings and the per-frame values named.
#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

// Spins its node about its own axes by RotationVector x Speed degrees per second, in the
// chosen step (0 every frame, 1 every physics step, 2 after every frame).
class SimpleRotator : public engine::Component {
 public:
  int UpdateType = 0;
  float Speed = 1;
  engine::Vec3 RotationVector{0, 1, 0};

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void turn();
};
