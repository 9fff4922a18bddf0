/*
 * Checks the loaded game data for mistakes that reading a single file cannot reveal, and offers
 * two commands that check or rebuild the shop catalogue. Each check returns the first fault it
 * meets, with file, path and message, or nothing when the data passes. The catalogue checks
 * compare a shop with a rebuilt copy of itself, and the fix command runs the same rebuild steps on
 * the real data, so the two have to stay in step. Identifiers already on the released list are
 * guarded in both commands: the list is compared with the catalogue before the fix writes
 * anything.
 */
#include "app/DataChecks.h"
#include "ui/menus/MenuVariablesEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/SceneSettings.h"
#include "game/GameConfig.h"
#include "core/pools/PoolsConfig.h"
#include "core/pools/ePoolType.h"
#include "gameplay/themes/LevelThemesLook.h"
#include "shop/skins/SkinLooks.h"
#include "ui/screens/ThemeProgressBar.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/OutputFile.h"
#include "core/GameSettings.h"
#include "sdk/mediation/MediationSettings.h"

namespace tilefall {
namespace {

using VantrelSDKSlim::GameConfig;
using VantrelSDKSlim::PoolsConfig;
namespace Shop = VantrelSDKSlim::Shop;

}  // namespace

// Takes the asset's own file key and turns it into the store's display name. The catalogue checks
// further down use CatalogueFault instead, because they are handed a display name that is already
// resolved.
engine::AssetError Fault(const engine::AssetStore& store, std::string_view file, std::string path, std::string message) {
  engine::AssetError e;
  e.File = store.DisplayName(file);
  e.Path = std::move(path);
  e.Message = std::move(message);
  return e;
}

// A failed Load is reported through the store's last error. The checks that use Find differ: a
// null there only means that the check is skipped.
std::optional<engine::AssetError> CheckMediationData(engine::AssetStore& store) {
  using sdk::mediation::MediationSettings;
  const MediationSettings* mediation = store.Load<MediationSettings>();
  if (!mediation) return store.LastError();
  return sdk::mediation::CheckMediationSettings(*mediation, store.DisplayName(MediationSettings::kAssetFile));
}

// The two files are looked at independently, so a missing one does not keep the other from being
// checked.
std::optional<engine::AssetError> CheckAnalyticsData(engine::AssetStore& store) {
  const SceneSettings* scene = store.Find<SceneSettings>(SceneSettings::kAssetFile);
  const VantrelSDKSlim::GameSettings* settings =
      store.Find<VantrelSDKSlim::GameSettings>(VantrelSDKSlim::GameSettings::kAssetFile);
  // Reported levels must be the stored ones: adding one is right only when levels count from 0.
  if (scene) {
    const bool storedFromZero = scene->StorageManager.DefaultStartlevel == 0;
    // With DefaultStartlevel 0 the flag has to be true, with 1 it has to be false. Any other
    // pairing would shift the reported level by one against the stored one.
    if (scene->AnalyticsManager.IsCurrentLevelZeroBased != storedFromZero)
      return Fault(store, SceneSettings::kAssetFile, "$.AnalyticsManager.IsCurrentLevelZeroBased",
                   std::string("must be ") + (storedFromZero ? "true" : "false") +
                       ": levels are stored from DefaultStartlevel (" +
                       std::to_string(scene->StorageManager.DefaultStartlevel) +
                       "), and the reported level must be the stored one");
  }
  // The id goes into a store link: only the characters an application id has.
  if (settings) {
    const std::string& id = settings->General.GooglePlayId;
    // An empty id passes, and testing for it first also keeps front() away from an empty string.
    // The casts matter because the character tests are undefined for negative char values. "a.b_1"
    // passes, "1ab" and "a-b" do not.
    const bool wellFormed =
        id.empty() || (std::isalpha(static_cast<unsigned char>(id.front())) &&
                       std::all_of(id.begin(), id.end(), [](char c) {
                         return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
                       }));
    if (!wellFormed)
      return Fault(store, VantrelSDKSlim::GameSettings::kAssetFile, "$.General.GooglePlayId",
                   "an application id is letters, digits, '.' and '_', starting with a letter; got \"" + id + "\"");
  }
  return std::nullopt;
}

// The checks run in a fixed order and the first fault ends the run, so later checks may rely on
// what earlier ones established. Data that spans several files is compared here.
std::optional<engine::AssetError> CheckConfiguration(engine::AssetStore& store) {
  // Required, though nothing may show an ad: a broken file stops start-up like any other.
  if (auto error = CheckMediationData(store)) return error;
  if (auto error = CheckAnalyticsData(store)) return error;
  const GameConfig* cfg = store.Find<GameConfig>(GameConfig::kAssetFile);
  const PoolsConfig* pools = store.Find<PoolsConfig>(PoolsConfig::kAssetFile);
  const LevelThemesLook* looks = store.Find<LevelThemesLook>(LevelThemesLook::kAssetFile);
  // The checks below compare these three files with one another, so nothing further is checked if
  // one is absent, including the physics and count-down values at the end.
  if (!cfg || !pools || !looks) return std::nullopt;
  const std::string_view gc = GameConfig::kAssetFile;
  const auto& themes = cfg->Customization.LevelThemeParameters.m_Themes;
  const auto& images = cfg->Customization.ThemeParameters.ThemeImages;
  const std::string themesPath = "$.Customization.LevelThemeParameters.m_Themes";

  if (themes.empty()) return Fault(store, gc, themesPath, "at least one level theme is needed");
  // The heads-up theme bar has one mark per level of a theme, and only so much room.
  const auto& levelThemes = cfg->Customization.LevelThemeParameters;
  const std::string periodPath = "$.Customization.LevelThemeParameters.ChangeLevelPeriod";
  if (levelThemes.ChangeLevelPeriod > VantrelSDKSlim::ThemeProgressBarManager::kMaxMarks)
    return Fault(store, gc, periodPath,
                 "the theme bar holds at most " + std::to_string(VantrelSDKSlim::ThemeProgressBarManager::kMaxMarks) +
                     " marks, got " + std::to_string(levelThemes.ChangeLevelPeriod));
  if (levelThemes.ChangeLevelPeriod != levelThemes.m_ThemesLevelChange)
    return Fault(store, gc, periodPath,
                 "the theme bar shows one mark per level of a theme, so it must equal m_ThemesLevelChange (" +
                     std::to_string(levelThemes.m_ThemesLevelChange) + "), got " +
                     std::to_string(levelThemes.ChangeLevelPeriod));
  // The level-complete screen's dial: a needle over no sector would always pay x2.
  if (auto f = VantrelSDKSlim::MultiplierAnglesFault(cfg->Menus.RV_MultiplierAngles))
    return Fault(store, gc, "$.Menus." + f->Field, f->Message);
  // The heads-up counter and every coin send use the Coin type; its record gives the icon and the
  // starting amount.
  if (!cfg->HUD.CollectableData.count(VantrelSDKSlim::Collectable::eCollectableType::Coin))
    return Fault(store, gc, "$.HUD.CollectableData.Coin",
                 "the Coin type is used by the counter and every coin send and needs a record");
  // Counts along with the loop, which gives no position of its own, so that the path can name the
  // entry. It goes up only after the check, so a fault in the first set reads valueData[0].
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
    // The theme's number serves as an offset from the first platform kind and the first billboard
    // kind: a theme with value 2 uses the kinds two places after each. The theme enum and both
    // runs of pool kinds must therefore keep the same order without gaps.
    const int kindIndex = static_cast<int>(t.ThemeType);
    for (ePoolType kind : {static_cast<ePoolType>(static_cast<int>(ePoolType::Platform_OnyxTheme_1) + kindIndex),
                           static_cast<ePoolType>(static_cast<int>(ePoolType::Billboard_OnyxTheme_1) + kindIndex)}) {
      // Only the field that UseList selects counts. A recipe with UseList on and an empty
      // ModelList is refused even if its Model is filled in.
      const auto* recipe = pools->PoolItemsDefinition.Find(kind);
      if (!recipe || (recipe->UseList ? recipe->ModelList.empty() : recipe->Model.empty()))
        return Fault(store, PoolsConfig::kAssetFile, "$.PoolItemsDefinition",
                     "pool kind " + std::string(engine::EnumName(kind)) + " (used by " + at + ") has no recipe");
    }
    // The loop does not stop at the first match, so if a theme has several looks, each of them
    // must have a room.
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
  if (!std::isfinite(looks->Water.Level))
    return Fault(store, LevelThemesLook::kAssetFile, "$.Water.Level", "must be a finite height");
  // Written as "not above 0" so that NaN fails too, since a comparison with NaN is false. Infinity
  // passes that half and is caught by the second.
  if (!(looks->Water.Size > 0) || !std::isfinite(looks->Water.Size))
    return Fault(store, LevelThemesLook::kAssetFile, "$.Water.Size", "must be above 0 world units");
  // Goes through every look, including those that no level theme uses. The names are compared
  // exactly, so "coral" is refused. A new set class has to be added both to this condition and to
  // its message.
  for (size_t i = 0; i < looks->Themes.size(); ++i) {
    const std::string& c = looks->Themes[i].SetClass;
    if (c != "Default" && c != "Coral" && c != "Slate" && c != "Ivory" && c != "School")
      return Fault(store, LevelThemesLook::kAssetFile, "$.Themes[" + std::to_string(i) + "].SetClass",
                   "expected Default, Coral, Slate, Ivory or School, got \"" + c + "\"");
  }
  // The physics file is checked only when it can be found. Its own Validate gives just a text, so
  // the fault points at the root of the file.
  if (const PhysicsConfig* physics = store.Find<PhysicsConfig>(PhysicsConfig::kAssetFile))
    if (auto f = physics->Validate()) return Fault(store, PhysicsConfig::kAssetFile, "$", *f);
  if (auto f = cfg->Levels.TutorialTilesFault()) return Fault(store, gc, "$.Levels." + f->Field, f->Message);
  // The count-down has no defaults in code: a value left out reads as 0 and is caught here.
  const auto& counter = cfg->Customization.CounterParameters;
  // Ends in a dot so that the bare field name can be appended.
  const std::string counterPath = "$.Customization.CounterParameters.";
  // Each axis is tested by itself, so a scale of (1, 1, 0) is refused even though two axes are
  // fine.
  const engine::Vec3 start = counter.CountDownStartScale;
  if (!(start.x > 0 && start.y > 0 && start.z > 0))
    return Fault(store, gc, counterPath + "CountDownStartScale", "every component must be above 0 or the numbers are invisible");
  if (!(counter.CountDownPunchDuration > 0))
    return Fault(store, gc, counterPath + "CountDownPunchDuration", "must be above 0 seconds");
  if (counter.CountDownPunchViberato < 0)
    return Fault(store, gc, counterPath + "CountDownPunchViberato", "must not be negative");
  // Both ends are allowed: 0 and 1 pass, 1.01 does not. NaN fails both comparisons and is refused
  // as well.
  if (!(counter.CountDownPunchElisticity >= 0 && counter.CountDownPunchElisticity <= 1))
    return Fault(store, gc, counterPath + "CountDownPunchElisticity", "must be within 0 and 1");
  return std::nullopt;
}


namespace {

// Starts with a semicolon because it is glued to the end of a message. It belongs only on faults
// in derived fields, which the rebuild can put right, and not on values that someone has to
// choose.
constexpr std::string_view kFixHint = "; run tilefall --catalogue-fix";

// File faults are built in one place; the short name keeps the checks readable.
constexpr auto CatalogueFault = &engine::AssetError::At;

// The separator goes in only once there is text before it, so "a" and "b" give "a, b" and an empty
// list gives an empty string. RebuildCatalogue relies on the latter to report that nothing
// changed.
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : std::string(separator)) + p;
  return out;
}

// A shop as --catalogue-fix would leave it.
Shop::ShopData Rebuilt(const Shop::ShopData& shop, Shop::eItemType type) {
  // The rebuild works on a copy, so the shop under check keeps its values as read and the two can
  // be compared field by field.
  Shop::ShopData copy = shop;
  copy.SetShopType(type);
  copy.onItemsChanged();
  copy.ShopTabData().onTabsChanged();
  return copy;
}

// Compares the two values as text and returns nothing when they agree. For Index with "3" and "2"
// the result is "Index is 3, expected 2" followed by the fix hint.
std::optional<std::string> FieldFault(std::string_view field, const std::string& is, const std::string& expected) {
  if (is == expected) return std::nullopt;
  return std::string(field) + " is " + is + ", expected " + expected + std::string(kFixHint);
}

// Tests two sorts of data: values entered by hand, such as names, costs and required levels, which
// are held against fixed rules, and derived values, which are held against the rebuilt copy. Type
// is the shop's key in the catalogue and is taken as right; the type stored inside the shop has to
// agree with it.
std::optional<engine::AssetError> CheckShop(std::string_view file, const std::string& at, Shop::eItemType type,
                                            const Shop::ShopData& shop, const std::set<std::string>& skins) {
  using Shop::ItemData;
  const auto& items = shop.Items();
  const std::string itemsPath = at + ".m_Items";
  if (items.empty())
    return CatalogueFault(file, itemsPath, "a shop needs at least one item (its first is every player's default item)");
  const Shop::ShopData expected = Rebuilt(shop, type);
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemData& item = items[i];
    const std::string itemPath = itemsPath + "[" + std::to_string(i) + "]";
    // Looks only at earlier items, so the later of two equals gets the blame: if items 1 and 4
    // share an identifier, the path names m_Items[4] and the message m_Items[1].
    for (size_t k = 0; k < i; ++k)
      if (items[k].Identifier() == item.Identifier())
        return CatalogueFault(file, itemPath, "identifier " + item.Identifier() + " is also the identifier of m_Items[" +
                                                  std::to_string(k) + "]; items would share their stored state");
    // The number of videos matters only for this unlock method; items unlocked in other ways may
    // leave it at 0.
    if (item.UnlockMethod == Shop::eItemUnlockMethod::WatchAD && item.RequiredAdsToWatch < 1)
      return CatalogueFault(file, itemPath + ".RequiredAdsToWatch",
                            "a WatchAD item needs at least 1 reward video, has " + std::to_string(item.RequiredAdsToWatch));
    if (item.RequiredLevel < 0)
      return CatalogueFault(file, itemPath + ".RequiredLevel",
                            "must not be negative, is " + std::to_string(item.RequiredLevel));
    if (type == Shop::eItemType::Skin && !skins.contains(item.Name))
      return CatalogueFault(file, itemPath + ".Name",
                            "no skin look named \"" + item.Name + "\" in " + std::string(tilefall::SkinLooks::kAssetFile));
    // Read at the same position as the item under check, which holds only while onItemsChanged
    // keeps the number and the order of the items.
    const ItemData& want = expected.Items()[i];
    if (auto f = FieldFault("Index", std::to_string(item.Index), std::to_string(want.Index)))
      return CatalogueFault(file, itemPath + ".Index", *f);
    if (auto f = FieldFault("ItemType", engine::EnumToString(item.ItemType), engine::EnumToString(want.ItemType)))
      return CatalogueFault(file, itemPath + ".ItemType", *f);
    if (auto f = FieldFault("Order", std::to_string(item.Order), std::to_string(want.Order)))
      return CatalogueFault(file, itemPath + ".Order", *f);
  }
  // FieldFault compares names, not enum values, so dereferencing its result relies on two
  // different shop types never sharing a name.
  if (shop.ItemType() != type)
    return CatalogueFault(file, at + ".m_ItemType", *FieldFault("m_ItemType", engine::EnumToString(shop.ItemType()),
                                                                engine::EnumToString(type)));
  if (!(shop.ItemsDictionary() == expected.ItemsDictionary()))
    return CatalogueFault(file, at + ".m_ItemsDictionary",
                          "the items by rarity do not match m_Items" + std::string(kFixHint));
  // The order counts as well as the content. Items with rarities A, B, A should give [A, B], and a
  // stored [B, A] is a fault.
  if (shop.UsedRarity() != expected.UsedRarity()) {
    std::vector<std::string> want;
    for (auto r : expected.UsedRarity()) want.push_back(engine::EnumToString(r));
    return CatalogueFault(file, at + ".m_UsedRarity",
                          "expected [" + Join(want, ", ") + "] (first appearance in m_Items)" + std::string(kFixHint));
  }
  int t = 0;
  for (const auto& [rarity, tab] : shop.ShopTabData().Tabs) {
    // Dereferenced without a test, so the rebuild must keep each tab under its rarity. If
    // onTabsChanged ever dropped a tab, this line would break.
    const auto& want = *expected.ShopTabData().Tabs.Find(rarity);
    const std::string tabPath = at + ".m_ShopTabData.Tabs.valueData[" + std::to_string(t++) + "]";
    if (auto f = FieldFault("Label", "\"" + tab.Label + "\"", "\"" + want.Label + "\""))
      return CatalogueFault(file, tabPath + ".Label", *f);
    if (auto f = FieldFault("Order", std::to_string(tab.Order), std::to_string(want.Order)))
      return CatalogueFault(file, tabPath + ".Order", *f);
    // The shop screen sells through every tab: a free random unlock or a video paying nothing
    // would be a gift, and a tab with nothing in it an empty page.
    if (tab.RandomSkinCost <= 0)
      return CatalogueFault(file, tabPath + ".RandomSkinCost",
                            "a random unlock must cost at least 1 coin, costs " + std::to_string(tab.RandomSkinCost));
    // The amount is looked at only when the video pays coins. When it unlocks a random item
    // instead, m_CashPerRV may be 0.
    if (!tab.IsRvUnlockRandom && tab.m_CashPerRV <= 0)
      return CatalogueFault(file, tabPath + ".m_CashPerRV",
                            "the tab's video pays coins (IsRvUnlockRandom is false), so it must pay at least 1, pays " +
                                std::to_string(tab.m_CashPerRV));
    if (shop.GetItemsByRarity(rarity).empty())
      return CatalogueFault(file, tabPath, "the " + engine::EnumToString(rarity) + " tab has no items");
  }
  // The other direction of the test above: there each tab needed items, here each rarity in use
  // needs a tab. Without it, items of a rarity that has no tab would go unnoticed.
  for (size_t r = 0; r < shop.UsedRarity().size(); ++r)
    if (!shop.ShopTabData().Tabs.ContainsKey(shop.UsedRarity()[r]))
      return CatalogueFault(file, at + ".m_ShopTabData.Tabs",
                            "no tab for the " + engine::EnumToString(shop.UsedRarity()[r]) + " items");
  return std::nullopt;
}

// Loads the catalogue, the released identifiers and the skin names for the commands; the first
// error, if any.
std::optional<engine::AssetError> LoadForCommand(engine::AssetStore& store, Shop::ShopParametersEditor& catalogue,
                                                 Shop::ShopReleased& released, std::vector<std::string>* skinNames) {
  if (auto e = store.LoadInto(Shop::ShopParametersEditor::kAssetFile, catalogue)) return e;
  if (auto e = store.LoadInto(Shop::ShopReleased::kAssetFile, released)) return e;
  // A null list means that the caller does not need skin names. RunCatalogueFix passes null, so a
  // broken skin file cannot stop a fix.
  if (!skinNames) return std::nullopt;
  tilefall::SkinLooks looks;
  if (auto e = store.LoadInto(tilefall::SkinLooks::kAssetFile, looks)) return e;
  for (const auto& look : looks.Skins) skinNames->push_back(look.Name);
  return std::nullopt;
}

// An empty DataDir stands for the default asset folder. Both commands get their root here, so they
// work on the same files for the same options.
std::filesystem::path CommandRoot(const Options& options) {
  return options.DataDir.empty() ? engine::AssetStore::DefaultRoot() : std::filesystem::path(options.DataDir);
}

}  // namespace

// Works purely on what it is given and loads nothing, so the start-up check and the command can
// share it. File is used only as the name shown in faults, and skinNames may be empty if no shop
// sells skins.
std::optional<engine::AssetError> CheckCatalogue(const Shop::ShopParametersEditor& catalogue, std::string_view file,
                                                 const std::vector<std::string>& skinNames) {
  const std::set<std::string> skins(skinNames.begin(), skinNames.end());
  if (catalogue.Shops.ShopData.Empty())
    return CatalogueFault(file, "$.Shops.ShopData", "the catalogue needs at least one shop");
  // Numbers the shops in the order they are visited, so a fault in the second one reads
  // valueData[1].
  int s = 0;
  for (const auto& [type, shop] : catalogue.Shops.ShopData)
    if (auto e = CheckShop(file, "$.Shops.ShopData.valueData[" + std::to_string(s++) + "]", type, shop, skins)) return e;
  if (const int hops = catalogue.ShopSettings.RandomUnlock.SequenceLength; hops < 1)
    return CatalogueFault(file, "$.ShopSettings.RandomUnlock.SequenceLength",
                          "a random unlock needs at least 1 hop to land on its item, has " + std::to_string(hops));
  return std::nullopt;
}

// The variant that takes its catalogue from the game configuration. Without that configuration it
// reports nothing. The released list is compared last, after the catalogue itself has passed.
std::optional<engine::AssetError> CheckCatalogue(engine::AssetStore& store) {
  const GameConfig* cfg = store.Find<GameConfig>(GameConfig::kAssetFile);
  if (!cfg) return std::nullopt;
  std::vector<std::string> names;
  // Skin looks are loaded only if there is a skin shop, so a catalogue without one does not need
  // that file.
  if (cfg->Shop.Shops.ShopData.ContainsKey(Shop::eItemType::Skin)) {
    const SkinLooks* looks = store.Load<SkinLooks>();
    if (!looks) return store.LastError();
    for (const auto& look : looks->Skins) names.push_back(look.Name);
  }
  const std::string file = store.DisplayName(Shop::ShopParametersEditor::kAssetFile);
  if (auto e = CheckCatalogue(cfg->Shop, file, names)) return e;
  const Shop::ShopReleased* released = store.Load<Shop::ShopReleased>();
  if (!released) return store.LastError();
  return CheckReleased(cfg->Shop, *released, file, store.DisplayName(Shop::ShopReleased::kAssetFile));
}

std::optional<engine::AssetError> CheckReleased(const Shop::ShopParametersEditor& catalogue,
                                                const Shop::ShopReleased& released, std::string_view catalogueFile,
                                                std::string_view releasedFile) {
  // A fault in the list itself is reported against the released file. Only a list that holds up is
  // compared with the catalogue, and a mismatch is then reported against the catalogue.
  if (auto f = released.Validate()) return CatalogueFault(releasedFile, f->Path, f->Message);
  auto broken = released.FindBroken(catalogue.Shops);
  if (!broken) return std::nullopt;
  std::string path = "$.Shops.ShopData";
  // The path gets as precise as the result allows. Shop 0 and item 3 give
  // "$.Shops.ShopData.valueData[0].m_Items[3]"; with neither known it stops at ShopData.
  if (broken->Shop) path += ".valueData[" + std::to_string(*broken->Shop) + "].m_Items";
  if (broken->Item) path += "[" + std::to_string(*broken->Item) + "]";
  return CatalogueFault(catalogueFile, path, broken->Message + " (see " + std::string(releasedFile) + ")");
}

// Puts the catalogue into one line for the success message: for each shop the item count, the
// items per rarity, the levels that give rewards and the number of WatchAD items. Shops are parted
// by " / ".
std::string DescribeCatalogue(const Shop::ShopParametersEditor& catalogue) {
  std::vector<std::string> shops;
  for (const auto& [type, shop] : catalogue.Shops.ShopData) {
    std::vector<std::string> rarities, levels;
    for (auto r : shop.UsedRarity())
      rarities.push_back(engine::EnumToString(r) + " " + std::to_string(shop.GetItemsByRarity(r).size()));
    std::vector<int> required;
    int watchAd = 0;
    for (const auto& item : shop.Items()) {
      // Required level 0 means that the item is no level reward, so it is left out of the list.
      if (item.RequiredLevel > 0) required.push_back(item.RequiredLevel);
      if (item.UnlockMethod == Shop::eItemUnlockMethod::WatchAD) ++watchAd;
    }
    // Sorted as numbers before they become text; as text, 10 would come before 5.
    std::sort(required.begin(), required.end());
    for (int l : required) levels.push_back(std::to_string(l));
    shops.push_back(engine::EnumToString(type) + ": " + std::to_string(shop.Items().size()) + " items; " +
                    Join(rarities, ", ") + "; " +
                    (levels.empty() ? std::string("no level rewards") : "level rewards at " + Join(levels, ", ")) +
                    "; " + std::to_string(watchAd) + " WatchAD");
  }
  const size_t n = catalogue.Shops.ShopData.Count();
  return std::to_string(n) + (n == 1 ? " shop (" : " shops (") + Join(shops, " / ") + ")";
}

// Recomputes the derived fields in place and returns a summary of what changed, such as "2
// indexes, 1 tab" after the shop's name, or an empty string if nothing did. The shop level step
// comes first, then the items and tabs of each shop, and the result is compared with a copy taken
// at the start.
std::string RebuildCatalogue(Shop::ShopParametersEditor& catalogue) {
  const Shop::ShopParametersEditor before = catalogue;
  catalogue.Shops.onShopDataChanged();
  std::vector<std::string> changes;
  for (auto& [type, shop] : catalogue.Shops.ShopData) {
    shop.onItemsChanged();
    shop.ShopTabData().onTabsChanged();
    // The lookup and the comparisons by position below need a rebuild that neither adds, drops nor
    // reorders shops and items.
    const Shop::ShopData& old = *before.Shops.ShopData.Find(type);
    int indexes = 0, types = 0, orders = 0, tabs = 0;
    for (size_t i = 0; i < shop.Items().size(); ++i) {
      // Adding the comparison counts the differences, since true adds 1 and false 0.
      indexes += old.Items()[i].Index != shop.Items()[i].Index;
      types += old.Items()[i].ItemType != shop.Items()[i].ItemType;
      orders += old.Items()[i].Order != shop.Items()[i].Order;
    }
    for (const auto& [rarity, tab] : shop.ShopTabData().Tabs) {
      const auto* was = old.ShopTabData().Tabs.Find(rarity);
      // A tab counts once, even when both its label and its order changed.
      tabs += was->Label != tab.Label || was->Order != tab.Order;
    }
    std::vector<std::string> parts;
    if (old.ItemType() != shop.ItemType()) parts.push_back("shop type");
    if (indexes) parts.push_back(std::to_string(indexes) + (indexes == 1 ? " index" : " indexes"));
    if (types) parts.push_back(std::to_string(types) + (types == 1 ? " item type" : " item types"));
    if (orders) parts.push_back(std::to_string(orders) + (orders == 1 ? " order" : " orders"));
    if (!(old.ItemsDictionary() == shop.ItemsDictionary())) parts.push_back("rarity table");
    if (old.UsedRarity() != shop.UsedRarity()) parts.push_back("used rarities");
    if (tabs) parts.push_back(std::to_string(tabs) + (tabs == 1 ? " tab" : " tabs"));
    if (!parts.empty()) changes.push_back(engine::EnumToString(type) + ": " + Join(parts, ", "));
  }
  return Join(changes, "; ");
}

// Returns 0 when the catalogue passes and 2 on the first fault, which goes to stderr. Unlike the
// start-up check, it loads the skin looks even if no shop sells skins.
int RunCatalogueCheck(const Options& options) {
  engine::AssetStore store(CommandRoot(options));
  Shop::ShopParametersEditor catalogue;
  Shop::ShopReleased released;
  std::vector<std::string> skinNames;
  const std::string file = store.DisplayName(Shop::ShopParametersEditor::kAssetFile);
  std::optional<engine::AssetError> error = LoadForCommand(store, catalogue, released, &skinNames);
  if (!error) error = CheckCatalogue(catalogue, file, skinNames);
  if (!error) error = CheckReleased(catalogue, released, file, store.DisplayName(Shop::ShopReleased::kAssetFile));
  if (error) {
    std::fprintf(stderr, "%s\n", error->What().c_str());
    return 2;
  }
  std::printf("catalogue ok: %s\n", DescribeCatalogue(catalogue).c_str());
  return 0;
}

// Works in a strict order: load, rebuild in memory, compare with the released list, add new
// identifiers, test the targets, write. It returns 2 at the first failure. Values entered by hand,
// such as a tab's cost, are not examined here; that is left to RunCatalogueCheck.
int RunCatalogueFix(const Options& options) {
  engine::AssetStore store(CommandRoot(options));
  Shop::ShopParametersEditor catalogue;
  Shop::ShopReleased released;
  if (auto error = LoadForCommand(store, catalogue, released, nullptr)) {
    std::fprintf(stderr, "%s\n", error->What().c_str());
    return 2;
  }
  const std::string changes = RebuildCatalogue(catalogue);
  const std::string file = store.DisplayName(Shop::ShopParametersEditor::kAssetFile);
  const std::string releasedFile = store.DisplayName(Shop::ShopReleased::kAssetFile);
  // A rebuild that moves a released identifier is refused before anything is written.
  if (auto error = CheckReleased(catalogue, released, file, releasedFile)) {
    std::fprintf(stderr, "%s\n", error->What().c_str());
    return 2;
  }
  // Must follow the comparison above, which has to see the list as it was released and not one
  // already extended from this catalogue.
  const std::vector<std::string> added = released.AddNew(catalogue.Shops);
  const std::filesystem::path catalogueTarget = store.Root() / Shop::ShopParametersEditor::kAssetFile;
  const std::filesystem::path releasedTarget = store.Root() / Shop::ShopReleased::kAssetFile;
  // Both targets before either is written, so a refusal never leaves one file rewritten.
  for (const std::filesystem::path* target : {&catalogueTarget, &releasedTarget}) {
    // With nothing added the list will not be written, so a target that cannot be written is no
    // reason to refuse.
    if (target == &releasedTarget && added.empty()) continue;
    if (auto refused = engine::CheckOutputTarget(*target)) {
      std::fprintf(stderr, "tilefall: --catalogue-fix: %s\n", refused->c_str());
      return 2;
    }
  }
  // The catalogue first: a list that is written without it would name identifiers it lacks.
  if (auto failed = engine::WriteOutputFile(catalogueTarget, engine::ToJson(catalogue, true) + "\n")) {
    std::fprintf(stderr, "tilefall: --catalogue-fix: %s\n", failed->c_str());
    return 2;
  }
  // If this write fails, the new catalogue stays beside the old list. The next run starts from
  // that pair and can add the same identifiers then.
  if (!added.empty()) {
    if (auto failed = engine::WriteOutputFile(releasedTarget, engine::ToJson(released, true) + "\n")) {
      std::fprintf(stderr, "tilefall: --catalogue-fix: %s\n", failed->c_str());
      return 2;
    }
  }
  // Up to three identifiers are named one by one; from four on, only their number is printed.
  const std::string news = added.empty()       ? "no new identifiers"
                           : added.size() <= 3 ? "added " + Join(added, ", ")
                                               : "added " + std::to_string(added.size()) + " identifiers";
  // The catalogue has been written even when no derived field changed, so this line also appears
  // after a run that found nothing to correct.
  std::printf("catalogue fixed: %s: %s; %s: %s\n", file.c_str(),
              changes.empty() ? "derived fields were up to date" : changes.c_str(), releasedFile.c_str(), news.c_str());
  return 0;
}

}  // namespace tilefall
