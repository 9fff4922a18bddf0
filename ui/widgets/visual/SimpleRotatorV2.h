// Spins its node every frame, like SimpleRotator without the choice of step.
#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

class SimpleRotatorV2 : public engine::Component {
 public:
  float Speed = 1;
  engine::Vec3 RotationVector{0, 1, 0};

  void Update() override;
};
