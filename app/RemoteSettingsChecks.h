// Start-up checks of the remote settings: the service's timing (sdk/RemoteConfig.json) and the
// remote values' keys (SceneSettings.json). A remote key shares the preference store with the
// game's own keys and a flush deletes every remote key, so a remote key that is also a game key
// would wipe player data: it is refused, as are a renamed value that does not exist, an empty
// key and two values under one key.
#pragma once
#include <optional>
#include <string_view>

#include "app/SceneSettings.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/AssetStore.h"

namespace tilefall {

// A key the game itself keeps in the store (the storage manager's, the shop's, the rate-us
// prompt's, the flush version).
bool IsGameStoreKey(std::string_view key);
// The first fault of the Keys table, at its JSON path under "$.RemoteSettingsManager.Keys".
std::optional<engine::AssetError> CheckRemoteKeys(const RemoteSettingsManagerSettings& settings, std::string_view file);
// Both files as loaded in `store`.
std::optional<engine::AssetError> CheckRemoteSettings(engine::AssetStore& store);

}  // namespace tilefall
