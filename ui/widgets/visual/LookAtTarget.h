// Turns its node a share of the way towards the player character's target point when enabled
// and every physics step; without the up direction only the turn about the vertical axis stays.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneNode;
}

class LookAtTarget : public engine::Component {
 public:
  bool m_IsUseUpDirection = true;
  float m_RotateLerp = 0.3f;
  // The player's target point, looked up from the level manager the first time it is needed.
  engine::Ref<engine::SceneNode> m_Target;

  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void turn();
};
