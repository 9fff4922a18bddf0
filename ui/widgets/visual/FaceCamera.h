// Copies the main camera's rotation when enabled and every physics step, so the node always
// faces the screen the way the camera looks.
#pragma once
#include "engine/scene/Component.h"

class FaceCamera : public engine::Component {
 public:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void face();
};
