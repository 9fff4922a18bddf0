/*
 * Switching a set on shows one random room of it and copies the set's sky, fog and shadow values
 * into the global render settings, so the set activated last decides the look. DefaultLevelTheme
 * then tints the water from the chosen room, which is why it runs the base method first.
 */
#include "gameplay/themes/LevelTheme.h"

#include "engine/platform/Random.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneNode.h"

void Room::Activate() { Node()->SetActive(true); }
void Room::Deactivate() { Node()->SetActive(false); }

void LevelTheme::SetRefs() {
  m_Rooms.clear();
  for (Room* r : Node()->GetComponentsInChildren<Room>(true)) m_Rooms.emplace_back(r);
}

void LevelTheme::Activate() {
  Node()->SetActive(true);
  for (auto& r : m_Rooms)
    if (r) r->Deactivate();
  const int count = static_cast<int>(m_Rooms.size());
  if (count > 0) {
    int index = engine::Random::Global().Range(0, count);
    // Avoids the same room twice running: with 3 rooms a repeated 2 becomes 0. A single room gives
    // (0 + 1) % 1 = 0 and simply repeats.
    if (index == m_PreviousRoom) index = (index + 1) % count;
    m_ActiveRoom = m_Rooms[static_cast<size_t>(index)];
    m_PreviousRoom = index;
    if (m_ActiveRoom) m_ActiveRoom->Activate();
  }
  engine::RenderSettings& rs = engine::RenderSettings::Current();
  rs.Skybox = m_SkyMaterial;
  rs.AmbientSkyColor = m_SkyColor;
  rs.Fog = m_IsUseFog;
  rs.FogColor = m_FogColor;
  rs.FogStartDistance = m_StartDistance;
  rs.FogEndDistance = m_EndDistance;
  rs.ShadowDistance = m_ShadowDistance;
}

void LevelTheme::Deactivate() { Node()->SetActive(false); }

void DefaultLevelTheme::Activate() {
  LevelTheme::Activate();
  auto* room = dynamic_cast<DefaultRoom*>(m_ActiveRoom.Get());
  if (m_WaterMaterial && room) m_WaterMaterial->SetColor("_Color", room->WaterColor());
}
