// On a room's water plane: tints the shared water material with the room's colour whenever
// the room switches on, whichever level-theme class owns the room.
#pragma once
#include "engine/base/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace tilefall {

class RoomWater : public engine::Component {
 public:
  engine::Ref<engine::Material> m_Material;
  engine::Color m_Color{0.2f, 0.5f, 0.8f, 1};
  void OnEnable() override;
};

}  // namespace tilefall
