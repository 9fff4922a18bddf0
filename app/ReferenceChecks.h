// Names in the data files must point at something: a sprite at its file under data/sprites (the
// renderer's rule), a theme's tile and board and a skin's prop at a mesh the renderer draws, a
// room's prop at a prop recipe, a camera at a camera of the rig, a culture at a known culture,
// the water at the renderer's water material; and once the scene is assembled, a pool's model and
// a switched-on developer overlay at a registered prefab and a particle material at an authored
// material. The first fault names the file and JSON path. Both run at every start-up, headless too.
// The shop's pictures (items, level rewards, video badges) are checked like every other sprite.
#pragma once
#include <optional>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetStore.h"

namespace tilefall {

// Names the configuration alone can resolve (before the scene is built).
std::optional<engine::AssetError> CheckReferences(const engine::AssetStore& store);
// Names of what the assembled scene registers: prefabs and materials.
std::optional<engine::AssetError> CheckSceneReferences(const engine::AssetStore& store);

}  // namespace tilefall
