// Checks across the loaded configuration that a single file's reader cannot make: themes,
// picture sets, ratios and pool recipes. The first fault names the file and JSON path.
#pragma once
#include <optional>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetStore.h"

namespace tilefall {

std::optional<engine::AssetError> CheckConfiguration(engine::AssetStore& store);

}  // namespace tilefall
