// Checks across the loaded configuration that a single file's reader cannot make: themes,
// picture sets, pool recipes, the shop catalogue and its released identifiers. The first
// fault names the file and JSON path. Also the catalogue maintenance commands (--catalogue-check,
// --catalogue-fix).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/AssetStore.h"
#include "shop/ShopParametersEditor.h"
#include "shop/ShopReleased.h"

namespace tilefall {

std::optional<engine::AssetError> CheckConfiguration(engine::AssetStore& store);
// Loads the simulated mediation service's behaviour (sdk/Mediation.json) and checks what its
// ranges cannot: each latency range's minimum against its maximum.
std::optional<engine::AssetError> CheckMediationData(engine::AssetStore& store);
// The analytics manager's level base against the stored levels' first value, and the store id's form.
std::optional<engine::AssetError> CheckAnalyticsData(engine::AssetStore& store);
// A fault in `file` at a JSON path, named as the store names its files.
engine::AssetError Fault(const engine::AssetStore& store, std::string_view file, std::string path, std::string message);

// The catalogue's own rules: every shop has items, identifiers are unique, WatchAD items need
// a video, required levels are not negative, skin-shop names have a look in `skinNames`, and
// the derived fields are as --catalogue-fix would write them. `file` names the file in faults.
std::optional<engine::AssetError> CheckCatalogue(const VantrelSDKSlim::Shop::ShopParametersEditor& catalogue,
                                                 std::string_view file, const std::vector<std::string>& skinNames);
// Every released identifier is still in the catalogue and names the item it was released for.
// Faults of the list name `releasedFile`; a catalogue that breaks a release names `catalogueFile`.
std::optional<engine::AssetError> CheckReleased(const VantrelSDKSlim::Shop::ShopParametersEditor& catalogue,
                                                const VantrelSDKSlim::Shop::ShopReleased& released,
                                                std::string_view catalogueFile, std::string_view releasedFile);
// Both over GameConfig's Shop section as loaded in `store`, with the skin names of Skins.json and
// the released identifiers of ShopReleased.json.
std::optional<engine::AssetError> CheckCatalogue(engine::AssetStore& store);
// "1 shop (Skin: 18 items; Common 6, ...; level rewards at 3, 6; 3 WatchAD)"
std::string DescribeCatalogue(const VantrelSDKSlim::Shop::ShopParametersEditor& catalogue);
// Rebuilds every derived field; returns what changed, e.g. "Skin: 3 indexes, rarity table".
std::string RebuildCatalogue(VantrelSDKSlim::Shop::ShopParametersEditor& catalogue);

// The two commands; they print one line and return the exit code (0, or 2 on a fault). The fix
// also adds the catalogue's new identifiers to the released list; it never removes one, and
// writes nothing when the rebuilt catalogue would break a release.
int RunCatalogueCheck(const Options& options);
int RunCatalogueFix(const Options& options);

}  // namespace tilefall
