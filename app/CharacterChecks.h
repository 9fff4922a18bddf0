// Checks of the character data across files: animation variant lists, the kick tuning, the
// figure the skins are built on and the skins' props. The first fault names the file and JSON path.
#pragma once
#include <optional>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetStore.h"

namespace tilefall {

std::optional<engine::AssetError> CheckCharacterData(engine::AssetStore& store);

}  // namespace tilefall
