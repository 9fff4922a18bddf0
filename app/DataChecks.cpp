#include "app/DataChecks.h"

#include <string>

#include "app/AuthoredContent.h"
#include "app/SceneSettings.h"
#include "core/GameConfig.h"
#include "core/pools/PoolsConfig.h"
#include "core/pools/ePoolType.h"

namespace tilefall {
namespace {

using VantrelSDKSlim::GameConfig;
using VantrelSDKSlim::PoolsConfig;

engine::AssetError Fault(const engine::AssetStore& store, std::string_view file, std::string path, std::string message) {
  engine::AssetError e;
  e.File = store.DisplayName(file);
  e.Path = std::move(path);
  e.Message = std::move(message);
  return e;
}

// Rounds are whole numbers; a ratio is read at rounds 0, 1, 2, ...
std::optional<std::string> RatioFault(const RangeCurve& c) {
  for (int r = 0; r <= 200; ++r)
    if (c.Max(static_cast<float>(r)) > 1.0f || c.Min(static_cast<float>(r)) < 0.0f)
      return "a ratio must stay within 0 and 1 (round " + std::to_string(r) + " gives " +
             std::to_string(c.Max(static_cast<float>(r)) > 1.0f ? c.Max(static_cast<float>(r)) : c.Min(static_cast<float>(r))) + ")";
  return std::nullopt;
}

}  // namespace

std::optional<engine::AssetError> CheckConfiguration(engine::AssetStore& store) {
  const GameConfig* cfg = store.Find<GameConfig>(GameConfig::kAssetFile);
  const PoolsConfig* pools = store.Find<PoolsConfig>(PoolsConfig::kAssetFile);
  const LevelThemesLook* looks = store.Find<LevelThemesLook>(LevelThemesLook::kAssetFile);
  if (!cfg || !pools || !looks) return std::nullopt;
  const std::string_view gc = GameConfig::kAssetFile;
  const auto& themes = cfg->Customization.LevelThemeParameters.m_Themes;
  const auto& images = cfg->Customization.ThemeParameters.ThemeImages;
  const std::string themesPath = "$.Customization.LevelThemeParameters.m_Themes";

  if (themes.empty()) return Fault(store, gc, themesPath, "at least one level theme is needed");
  int setIndex = 0;
  for (const auto& [theme, set] : images) {
    if (set.Sprites.size() < 2)
      return Fault(store, gc, "$.Customization.ThemeParameters.ThemeImages.valueData[" + std::to_string(setIndex) + "].Sprites",
                   "picture set " + std::string(engine::EnumName(theme)) + " needs at least 2 pictures, has " +
                       std::to_string(set.Sprites.size()));
    ++setIndex;
  }
  for (size_t i = 0; i < themes.size(); ++i) {
    const LevelThemeData& t = themes[i];
    const std::string at = themesPath + "[" + std::to_string(i) + "]";
    if (t.IncludedThemes.empty()) return Fault(store, gc, at + ".IncludedThemes", "a theme needs at least one picture set");
    for (size_t k = 0; k < t.IncludedThemes.size(); ++k)
      if (!images.ContainsKey(t.IncludedThemes[k]))
        return Fault(store, gc, at + ".IncludedThemes[" + std::to_string(k) + "]",
                     "picture set " + std::string(engine::EnumName(t.IncludedThemes[k])) + " is not in ThemeImages");
    const int kindIndex = static_cast<int>(t.ThemeType);
    for (ePoolType kind : {static_cast<ePoolType>(static_cast<int>(ePoolType::Platform_OnyxTheme_1) + kindIndex),
                           static_cast<ePoolType>(static_cast<int>(ePoolType::Billboard_OnyxTheme_1) + kindIndex)}) {
      const auto* recipe = pools->PoolItemsDefinition.Find(kind);
      if (!recipe || (recipe->UseList ? recipe->ModelList.empty() : recipe->Model.empty()))
        return Fault(store, PoolsConfig::kAssetFile, "$.PoolItemsDefinition",
                     "pool kind " + std::string(engine::EnumName(kind)) + " (used by " + at + ") has no recipe");
    }
    bool hasSet = false;
    for (const ThemeLook& look : looks->Themes)
      if (look.Theme == t.ThemeType) {
        hasSet = true;
        if (look.Rooms.empty())
          return Fault(store, LevelThemesLook::kAssetFile, "$.Themes", std::string(engine::EnumName(t.ThemeType)) + " needs at least one room");
      }
    if (!hasSet)
      return Fault(store, LevelThemesLook::kAssetFile, "$.Themes",
                   "no 3D set for " + std::string(engine::EnumName(t.ThemeType)) + " (used by " + at + ")");
  }
  for (size_t i = 0; i < looks->Themes.size(); ++i) {
    const std::string& c = looks->Themes[i].SetClass;
    if (c != "Default" && c != "Coral" && c != "Slate" && c != "Ivory" && c != "School")
      return Fault(store, LevelThemesLook::kAssetFile, "$.Themes[" + std::to_string(i) + "].SetClass",
                   "expected Default, Coral, Slate, Ivory or School, got \"" + c + "\"");
  }
  if (const PhysicsConfig* physics = store.Find<PhysicsConfig>(PhysicsConfig::kAssetFile))
    if (auto f = physics->Validate()) return Fault(store, PhysicsConfig::kAssetFile, "$", *f);
  if (auto f = RatioFault(cfg->GamePlay.SelectedPlatformsRatio)) return Fault(store, gc, "$.GamePlay.SelectedPlatformsRatio", *f);
  if (auto f = RatioFault(cfg->GamePlay.TargetImagePlatformsRatio))
    return Fault(store, gc, "$.GamePlay.TargetImagePlatformsRatio", *f);
  return std::nullopt;
}

}  // namespace tilefall
