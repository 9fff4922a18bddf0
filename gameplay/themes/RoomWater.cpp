/*
 * Writes into the shared material on enable, so the latest writer's colour shows.
 */
#include "gameplay/themes/RoomWater.h"

namespace tilefall {

void RoomWater::OnEnable() {
  if (m_Material) m_Material->SetColor("_Color", m_Color);
}

}  // namespace tilefall
