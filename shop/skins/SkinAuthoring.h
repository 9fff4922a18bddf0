// Authored skins: one prefab per skin of data/Skins.json, with its main body, ragdoll, animator
// and drawn parts, and the templates the skin selectors copy them from.
#pragma once
#include <string>
#include <vector>

#include "shop/skins/SkinLooks.h"
#include "shop/skins/SkinSelector.h"

namespace tilefall {

std::string SkinPrefabName(const std::string& itemName);
// Registers one prefab per skin; returns them as the selectors' templates, in the data's order.
std::vector<VantrelSDKSlim::SkinTemplate> RegisterSkinPrefabs(const SkinLooks& looks);

}  // namespace tilefall
