// Authored characters: one prefab per skin (data/Skins.json) with its ragdoll, animator and
// drawn parts; the "Player" and "Bot" character prefabs that wear them; the death splash; and
// the water's drowning volume.
#pragma once
#include <string>

#include "app/SkinLooks.h"
#include "engine/scene/Scene.h"

namespace tilefall {

std::string SkinPrefabName(const std::string& itemName);
// Registers the skin prefabs, "Player", "Bot" and "KillVFX".
void RegisterCharacterPrefabs(const SkinLooks& looks);
// The trigger volume under the water that drowns whatever character part enters it.
engine::SceneNode* BuildWaterVolume(engine::Scene& scene, engine::SceneNode* parent);

}  // namespace tilefall
