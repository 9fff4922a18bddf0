/*
 * Walks the loaded remote settings and returns the first fault found, or nothing when all is well.
 * CheckRemoteSettings takes the two settings objects from the store and hands the renames to
 * CheckRemoteKeys. That applies them to a local config, then reads every listed value's key back
 * from it and tests it with IsGameStoreKey and against the keys already seen.
 */
#include "app/RemoteSettingsChecks.h"

#include <map>
#include <string>

#include "core/eCollectableType.h"
#include "core/remote/FirebaseRemoteConfig.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "shop/ShopTypes.h"

namespace tilefall {
namespace {

// Written out: the storage manager builds them inline. The shop adds its item types' names and
// per-item keys under the two prefixes.
constexpr std::string_view kGameKeys[] = {"GameLaunchCount",
                                          "IsGDPRConsentGiven",
                                          "CurrentLevelAttempts",
                                          "TotalAttempts",
                                          "TotalGameWins",
                                          "HighScore",
                                          "HighScoreLevel",
                                          "CoinsAmount",
                                          "IsMusicMuted",
                                          "IsSFXMuted",
                                          "IsVibrationOn",
                                          "TotalVideosWatched",
                                          "TotalInterstitialsWatched",
                                          "ExtendedVariablePersistent",
                                          "RateUsLevelsBlackList",
                                          "IsAllowedToShow",
                                          "FlushDeviceConfig"};
constexpr std::string_view kGameKeyPrefixes[] = {"IsUnlocked", "WatchedAds"};

// The field "MaxContinueAmount" gives "$.RemoteSettingsManager.Keys.MaxContinueAmount". A clash
// found in the second pass is reported at this path even if the table has no such entry.
std::string KeyPath(std::string_view field) { return "$.RemoteSettingsManager.Keys." + std::string(field); }

}  // namespace

bool IsGameStoreKey(std::string_view key) {
  for (std::string_view k : kGameKeys)
    if (key == k) return true;
  // Any ending counts, whether or not such an item exists: "WatchedAdsTotal" is refused as well.
  // The match is case-sensitive.
  for (std::string_view p : kGameKeyPrefixes)
    if (key.starts_with(p)) return true;
  // These names must match whole, unlike the prefixes. The list is written by hand, so a new item
  // type is not covered until it is added here.
  for (auto type : {VantrelSDKSlim::Shop::eItemType::Skin, VantrelSDKSlim::Shop::eItemType::Weapon})
    if (key == engine::EnumName(type)) return true;
  return key == VantrelSDKSlim::Collectable::ToString(VantrelSDKSlim::Collectable::eCollectableType::Coin);
}

std::optional<engine::AssetError> CheckRemoteKeys(const RemoteSettingsManagerSettings& settings,
                                                  std::string_view file) {
  auto fault = [&](std::string_view field, std::string message) {
    return engine::AssetError::At(file, KeyPath(field), std::move(message));
  };
  VantrelSDKSlim::FirebaseRemoteConfig config;
  for (const auto& [field, key] : settings.Keys) {
    // Tested before the empty key, so an unknown name with an empty key is reported as unknown.
    if (!config.SetKey(field, key)) return fault(field, "no remote value is named \"" + field + "\"");
    if (key.empty()) return fault(field, "a remote key must not be empty");
  }
  std::map<std::string, std::string_view> owners;  // key -> the value holding it
  // Clashes are judged only after all renames are in, so two values may swap keys without a false
  // duplicate on the way.
  for (const auto& value : config.Values()) {
    const std::string& key = VantrelSDKSlim::FirebaseRemoteConfigBase::KeyOf(value.Value);
    if (IsGameStoreKey(key))
      return fault(value.Field,
                   "remote key \"" + key + "\" is one the game keeps in the same store; a flush would delete it");
    // emplace keeps the first holder, so the fault sits at the later value and names the earlier
    // one.
    auto [it, fresh] = owners.emplace(key, value.Field);
    if (!fresh)
      return fault(value.Field, "remote key \"" + key + "\" is already the key of " + std::string(it->second));
  }
  return std::nullopt;
}

std::optional<engine::AssetError> CheckRemoteSettings(engine::AssetStore& store) {
  // Settings the store does not hold are skipped, not faulted. A timing fault returns before the
  // keys are looked at.
  if (const auto* timing = store.Find<sdk::RemoteConfigSettings>(sdk::RemoteConfigSettings::kAssetFile))
    if (auto error = sdk::CheckRemoteConfigSettings(*timing, store.DisplayName(sdk::RemoteConfigSettings::kAssetFile)))
      return error;
  if (const auto* scene = store.Find<SceneSettings>(SceneSettings::kAssetFile))
    return CheckRemoteKeys(scene->RemoteSettingsManager, store.DisplayName(SceneSettings::kAssetFile));
  return std::nullopt;
}

}  // namespace tilefall
