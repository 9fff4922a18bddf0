// Turns its node every frame to look at the main camera's position.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneNode;
}

class LookAtCam : public engine::Component {
 public:
  void Update() override;

 private:
  engine::Ref<engine::SceneNode> m_Cam;  // looked up once
  bool m_LookedUp = false;
};
