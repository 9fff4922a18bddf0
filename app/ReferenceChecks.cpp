/*
 * Finds names in the loaded settings that lead nowhere: sprites, meshes, props, prefabs,
 * materials, cameras and the culture. Small helpers return a message or nothing, and the check for
 * each asset adds the path of the offending value and wraps both with Fault. The first fault found
 * is returned, so later ones show up only once it is corrected, and an asset the store does not
 * hold is skipped. CheckSceneReferences is separate because it asks the prefab registry and the
 * material library, which must be filled before it is called.
 */
#include "app/ReferenceChecks.h"

#include "shop/ShopParametersEditor.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "app/DataChecks.h"
#include "app/SceneSettings.h"
#include "core/GameSettings.h"
#include "core/pools/PoolsConfig.h"
#include "engine/platform/Culture.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "game/GameConfig.h"
#include "gameplay/player/CameraSwitcher.h"
#include "gameplay/themes/LevelThemesLook.h"
#include "shop/skins/SkinLooks.h"
#include "ui/world/ThemeAuthoring.h"

namespace tilefall {
namespace {

using VantrelSDKSlim::GameConfig;
using VantrelSDKSlim::GameSettings;
using VantrelSDKSlim::PoolsConfig;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The renderer's rule (engine::SpriteFile), kept inside the data folder's sprites/.
std::optional<std::string> SpriteFault(const engine::AssetStore& store, std::string_view name) {
  namespace fs = std::filesystem;
  // Callers whose sprite is optional test for an empty name before they call.
  if (name.empty()) return "a sprite name is needed here";
  // Both paths are normalised first, so that any ".." is folded away before they are compared.
  const fs::path sprites = (store.Root() / "sprites").lexically_normal();
  const fs::path file = engine::SpriteFile(store.Root(), name).lexically_normal();
  // Compares whole path parts, not characters: for data/sprites2/a.png the match stops at
  // "sprites2", before the end of data/sprites, so a folder with a similar name does not pass.
  const auto [end, unused] = std::mismatch(sprites.begin(), sprites.end(), file.begin(), file.end());
  if (end != sprites.end()) return "sprite " + Quoted(name) + " is outside the sprites folder";
  // With an error code the file queries do not throw; a path that cannot be examined is reported
  // as missing.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    return "no sprite " + Quoted(name) + " (" + fs::relative(file, store.Root(), ec).generic_string() + " is missing)";
  return std::nullopt;
}

// The names in the message are written out by hand, so a mesh added to FindMeshKind has to be
// added here too.
std::optional<std::string> MeshFault(std::string_view name) {
  if (engine::FindMeshKind(name)) return std::nullopt;
  return "no mesh named " + Quoted(name) + " (Box, HexPrism, Capsule, Sphere, Cylinder, Plane or Blob)";
}

// The answer depends on what is registered at the time of the call, so only CheckSceneReferences
// uses it.
std::optional<std::string> PrefabFault(std::string_view name) {
  if (engine::PrefabRegistry::Find(name)) return std::nullopt;
  return "no prefab named " + Quoted(name);
}

std::optional<engine::AssetError> ConfigReferences(const engine::AssetStore& store, const GameConfig& cfg) {
  const std::string_view gc = GameConfig::kAssetFile;
  // Counts the picture sets by hand, because the loop below has no index and the reported path
  // needs one.
  int set = 0;
  for (const SpriteArray& pictures : cfg.Customization.ThemeParameters.ThemeImages.valueData) {
    for (size_t k = 0; k < pictures.Sprites.size(); ++k)
      if (auto f = SpriteFault(store, pictures.Sprites[k]))
        return Fault(store, gc,
                     "$.Customization.ThemeParameters.ThemeImages.valueData[" + std::to_string(set) + "].Sprites[" +
                         std::to_string(k) + "]",
                     *f);
    ++set;
  }
  const auto& themes = cfg.Customization.LevelThemeParameters.m_Themes;
  for (size_t i = 0; i < themes.size(); ++i)
    if (!themes[i].ThemePreview.empty())  // a theme may go without a badge
      if (auto f = SpriteFault(store, themes[i].ThemePreview))
        return Fault(store, gc, "$.Customization.LevelThemeParameters.m_Themes[" + std::to_string(i) + "].ThemePreview",
                     *f);
  for (const auto& [type, collectable] : cfg.HUD.CollectableData)
    if (!collectable.CollectableSprite.empty())
      if (auto f = SpriteFault(store, collectable.CollectableSprite))
        return Fault(store, gc, "$.HUD.CollectableData." + engine::EnumToString(type) + ".CollectableSprite", *f);
  // The shop's pictures: every item's, its level reward's and every tab's video badge.
  const std::string_view shopFile = VantrelSDKSlim::Shop::ShopParametersEditor::kAssetFile;
  // Numbers the shops for the path: the fourth item of the second shop is reported as
  // $.Shops.ShopData.valueData[1].m_Items[3].ShopSprite. The data is read through the game config,
  // but the fault names the shop's own file, where the value is to be corrected.
  int s = 0;
  for (const auto& [type, shop] : cfg.Shop.Shops.ShopData) {
    const std::string at = "$.Shops.ShopData.valueData[" + std::to_string(s++) + "]";
    for (size_t i = 0; i < shop.Items().size(); ++i) {
      const auto& item = shop.Items()[i];
      const std::string itemAt = at + ".m_Items[" + std::to_string(i) + "]";
      if (auto f = SpriteFault(store, item.ShopSprite)) return Fault(store, shopFile, itemAt + ".ShopSprite", *f);
      // An item may go without a reward picture, but not without its ShopSprite.
      if (!item.RewardSprite.empty())
        if (auto f = SpriteFault(store, item.RewardSprite)) return Fault(store, shopFile, itemAt + ".RewardSprite", *f);
    }
    // Starts again at 0 for each shop. Each tab needs a badge, since SpriteFault refuses an empty
    // name.
    int t = 0;
    for (const auto& [rarity, tab] : shop.ShopTabData().Tabs) {
      const std::string tabAt = at + ".m_ShopTabData.Tabs.valueData[" + std::to_string(t++) + "].Colors.RVButtonSprite";
      if (auto f = SpriteFault(store, tab.Colors.RVButtonSprite)) return Fault(store, shopFile, tabAt, *f);
    }
  }
  return std::nullopt;
}

// Stops at the first fault, taking each theme in turn: its two meshes, its water material, then
// the props room by room.
std::optional<engine::AssetError> LookReferences(const engine::AssetStore& store, const LevelThemesLook& looks) {
  const std::string_view file = LevelThemesLook::kAssetFile;
  for (size_t i = 0; i < looks.Themes.size(); ++i) {
    const ThemeLook& t = looks.Themes[i];
    const std::string at = "$.Themes[" + std::to_string(i) + "]";
    if (auto f = MeshFault(t.TileMesh)) return Fault(store, file, at + ".TileMesh", *f);
    if (auto f = MeshFault(t.BillboardMesh)) return Fault(store, file, at + ".BillboardMesh", *f);
    // A single name is accepted here, so a theme cannot choose another material for its water.
    if (t.WaterMaterial != engine::kWaterMaterialName)
      return Fault(store, file, at + ".WaterMaterial",
                   "the water is drawn with the material " + Quoted(engine::kWaterMaterialName) + ", got " +
                       Quoted(t.WaterMaterial));
    for (size_t r = 0; r < t.Rooms.size(); ++r)
      for (size_t p = 0; p < t.Rooms[r].Props.size(); ++p)
        if (!IsKnownProp(t.Rooms[r].Props[p]))
          return Fault(store, file,
                       at + ".Rooms[" + std::to_string(r) + "].Props[" + std::to_string(p) + "]",
                       "no prop named " + Quoted(t.Rooms[r].Props[p]));
  }
  return std::nullopt;
}

// A skin without props passes, as there is nothing to look up.
std::optional<engine::AssetError> SkinReferences(const engine::AssetStore& store, const SkinLooks& looks) {
  for (size_t i = 0; i < looks.Skins.size(); ++i)
    for (size_t p = 0; p < looks.Skins[i].Props.size(); ++p)
      if (auto f = MeshFault(looks.Skins[i].Props[p].Mesh))
        return Fault(store, SkinLooks::kAssetFile,
                     "$.Skins[" + std::to_string(i) + "].Props[" + std::to_string(p) + "].Mesh", *f);
  return std::nullopt;
}

// Each camera listed must have a known name and appear once. A known camera that the settings
// leave out is not reported.
std::optional<engine::AssetError> CameraReferences(const engine::AssetStore& store, const SceneSettings& scene) {
  const auto& cameras = scene.CameraRig.Cameras;
  for (size_t i = 0; i < cameras.size(); ++i) {
    const std::string at = "$.CameraRig.Cameras[" + std::to_string(i) + "].Name";
    bool known = false;
    // Gathered during the search so that the message can list the accepted names, separated by
    // commas.
    std::string names;
    for (std::string_view n : CameraSwitcher::kCameraNames) {
      known = known || n == cameras[i].Name;
      names += (names.empty() ? "" : ", ") + std::string(n);
    }
    if (!known)
      return Fault(store, SceneSettings::kAssetFile, at,
                   "no camera named " + Quoted(cameras[i].Name) + " (" + names + ")");
    // Looks only at earlier entries, so the later of two equal names is reported: if cameras 0 and
    // 2 share one, the fault is at Cameras[2] and mentions Cameras[0].
    for (size_t k = 0; k < i; ++k)
      if (cameras[k].Name == cameras[i].Name)
        return Fault(store, SceneSettings::kAssetFile, at,
                     "camera " + Quoted(cameras[i].Name) + " is also Cameras[" + std::to_string(k) + "]");
  }
  return std::nullopt;
}

}  // namespace

// An empty result means that no fault was found in the assets the store holds, not that all of
// them were there.
std::optional<engine::AssetError> CheckReferences(const engine::AssetStore& store) {
  if (const GameConfig* cfg = store.Find<GameConfig>(GameConfig::kAssetFile))
    if (auto e = ConfigReferences(store, *cfg)) return e;
  if (const LevelThemesLook* looks = store.Find<LevelThemesLook>(LevelThemesLook::kAssetFile))
    if (auto e = LookReferences(store, *looks)) return e;
  if (const SkinLooks* skins = store.Find<SkinLooks>(SkinLooks::kAssetFile))
    if (auto e = SkinReferences(store, *skins)) return e;
  if (const SceneSettings* scene = store.Find<SceneSettings>(SceneSettings::kAssetFile))
    if (auto e = CameraReferences(store, *scene)) return e;
  if (const GameSettings* settings = store.Find<GameSettings>(GameSettings::kAssetFile)) {
    const auto& general = settings->General;
    // The name counts only when a specific culture is switched on; otherwise any text passes.
    if (general.SetSpecificCulture && !engine::Culture::Find(general.CultureName))
      return Fault(store, GameSettings::kAssetFile, "$.General.CultureName",
                   "unknown culture " + Quoted(general.CultureName) + " (en-US, de-DE or invariant)");
  }
  return std::nullopt;
}

// Call it once prefabs and materials are registered; any earlier, and valid names would be
// reported as unknown.
std::optional<engine::AssetError> CheckSceneReferences(const engine::AssetStore& store) {
  if (const PoolsConfig* pools = store.Find<PoolsConfig>(PoolsConfig::kAssetFile)) {
    const auto& recipes = pools->PoolItemsDefinition.valueData;
    for (size_t i = 0; i < recipes.size(); ++i) {
      // The second model in the list of the fifth recipe is reported as
      // $.PoolItemsDefinition.valueData[4].ModelList[1]. Empty models are skipped, both here and
      // in the list.
      const std::string at = "$.PoolItemsDefinition.valueData[" + std::to_string(i) + "]";
      if (!recipes[i].Model.empty())
        if (auto f = PrefabFault(recipes[i].Model)) return Fault(store, PoolsConfig::kAssetFile, at + ".Model", *f);
      for (size_t k = 0; k < recipes[i].ModelList.size(); ++k)
        if (!recipes[i].ModelList[k].empty())
          if (auto f = PrefabFault(recipes[i].ModelList[k]))
            return Fault(store, PoolsConfig::kAssetFile, at + ".ModelList[" + std::to_string(k) + "]", *f);
    }
  }
  // The pools have been checked by now, so a store without the game config still has their names
  // verified.
  const GameConfig* cfg = store.Find<GameConfig>(GameConfig::kAssetFile);
  if (!cfg) return std::nullopt;
  const std::string_view gc = GameConfig::kAssetFile;
  // Overlays left off name features still to come; a switched-on one must have its prefab.
  const auto& debug = cfg->Debug;
  // Pairs each switch with its field name, for the path, and a pointer to the prefab name. The
  // pointers refer into the config held by the store, so no string is copied. A new overlay needs
  // a row here to be checked.
  const std::pair<bool, std::pair<const char*, const std::string*>> overlays[] = {
      {debug.m_ShowFPSCounter, {"FPSCounterTemplate", &debug.FPSCounterTemplate}},
      {debug.m_ShowGameLoopButtons, {"GameLoopButtonsTemplate", &debug.GameLoopButtonsTemplate}},
      {debug.m_ShowMediationTester, {"MediationTesterTemplate", &debug.MediationTesterTemplate}}};
  for (const auto& [on, overlay] : overlays)
    if (on)
      if (auto f = PrefabFault(*overlay.second)) return Fault(store, gc, std::string("$.Debug.") + overlay.first, *f);
  // A collectable may go without a particle material; a name that is given must already be in the
  // library.
  for (const auto& [type, collectable] : cfg->HUD.CollectableData)
    if (const std::string& material = collectable.ParticlesMaterial;
        !material.empty() && !engine::MaterialLibrary::Instance().Find(material))
      return Fault(store, gc, "$.HUD.CollectableData." + engine::EnumToString(type) + ".ParticlesMaterial",
                   "no material named " + Quoted(material));
  return std::nullopt;
}

}  // namespace tilefall
