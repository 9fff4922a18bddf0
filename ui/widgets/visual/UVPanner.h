// Scrolls a private copy of its mesh's texture coordinates: at start the copy is scaled by
// UVScale, then every frame it moves by UVPanDirection x AnimationSpeed per second.
// The engine draws its built-in meshes by name, so the copy is this component's own data.
#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
}

class UVPanner : public engine::Component {
 public:
  float AnimationSpeed = 1;
  engine::Vec2 UVPanDirection{1, 0};
  engine::Vec2 UVScale{1, 1};
  engine::Ref<engine::MeshRenderer> MeshFilter;  // this node's renderer when unset

  void Start() override;
  void Update() override;
  const std::vector<engine::Vec2>& TexCoords() const { return m_Uvs; }

 private:
  std::vector<engine::Vec2> m_Uvs;
};
