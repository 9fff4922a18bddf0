// The scene side of level themes: one LevelTheme per 3D set, each with its rooms, and the
// controller that switches on the current level's set.
#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "gameplay/themes/LevelThemeTypes.h"

class Room : public engine::Component {
 public:
  virtual void Activate();
  virtual void Deactivate();
};

class LevelTheme : public engine::Component {
 public:
  eLevelTheme m_Theme = eLevelTheme::Theme1;
  engine::Ref<engine::Material> m_SkyMaterial;
  engine::Color m_SkyColor{0.5f, 0.6f, 0.7f, 1};
  bool m_IsUseFog = false;
  engine::Color m_FogColor{0.7f, 0.8f, 0.9f, 1};
  float m_StartDistance = 20;
  float m_EndDistance = 80;
  float m_ShadowDistance = 40;
  std::vector<engine::Ref<Room>> m_Rooms;
  engine::Ref<Room> m_ActiveRoom;
  int m_PreviousRoom = -1;

  eLevelTheme Type() const { return m_Theme; }
  virtual void Activate();
  virtual void Deactivate();
  // Gathers every room under the set, inactive ones included.
  void SetRefs() override;
};

class DefaultRoom : public Room {
 public:
  engine::Color m_WaterColor{0.2f, 0.5f, 0.8f, 1};
  engine::Color WaterColor() const { return m_WaterColor; }
};

class DefaultLevelTheme : public LevelTheme {
 public:
  engine::Ref<engine::Material> m_WaterMaterial;
  void Activate() override;
};

class CoralRoom : public Room {};
class CoralLevelTheme : public LevelTheme {};
class SlateRoom : public Room {};
class SlateLevelTheme : public LevelTheme {};
class IvoryRoom : public Room {};
class IvoryLevelTheme : public LevelTheme {};
class SchoolRoom : public Room {};
class SchoolLevelTheme : public LevelTheme {};
