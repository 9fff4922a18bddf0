// Scrolls a shared material's texture by moving its texture offset: cheap, and every renderer
// of the material scrolls together. The offset shown is the one stored before this frame's step.
#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
}

class UVPannerPerformance : public engine::Component {
 public:
  engine::Ref<engine::Material> Material;
  std::string TextureName = "_MainTex";
  float AnimationSpeed = 1;
  engine::Vec2 AnimationDir{1, 0};

  void Update() override;
  engine::Vec2 Offset() const { return m_Offset; }

 private:
  engine::Vec2 m_Offset{};
};
