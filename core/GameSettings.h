// Developer settings asset (data/GameSettings.json): per-app identifiers and switches.
#pragma once
#include <string>
#include <vector>

#include "core/SingletonConfigAsset.h"
#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

// The store ids name this app's store page; the analytics ids switch those services on when
// not empty (the attribution developer key is a setting, never code).
struct GameSettingsGeneral {
  bool SetSpecificCulture = true;
  std::string CultureName = "en-US";
  std::string GooglePlayId;
  std::string AppStoreId;
  std::string AppsFlyerId;
  std::string AdjustId;
  std::string AppMetricaId;
  TF_FIELDS(SetSpecificCulture, CultureName, GooglePlayId, AppStoreId, AppsFlyerId, AdjustId, AppMetricaId)
};
// The main mediation SDK's key and ad unit ids (Android ids on Android, the iOS ids elsewhere).
// The shipped values are placeholders of the right shape for the simulated service.
struct GameSettingsAdsMediation {
  std::string MAXSDKKey;
  std::string MAXBannerAdUnitIdAndroid;
  std::string MAXInterstitialAdUnitIdAndroid;
  std::string MAXRewardVideoAdUnitIdAndroid;
  std::string MAXBannerAdUnitIdIOS;
  std::string MAXInterstitialAdUnitIdIOS;
  std::string MAXRewardVideoAdUnitIdIOS;
  TF_FIELDS(MAXSDKKey, MAXBannerAdUnitIdAndroid, MAXInterstitialAdUnitIdAndroid, MAXRewardVideoAdUnitIdAndroid,
            MAXBannerAdUnitIdIOS, MAXInterstitialAdUnitIdIOS, MAXRewardVideoAdUnitIdIOS)
};
// The game-events service's custom dimensions.
struct GameSettingsAnalytics {
  std::vector<std::string> GameAnalyticsCustomDimensions01{"ConfigVersion_0.1",   "ConfigVersion_0.1.0",
                                                           "ConfigVersion_0.2",   "ConfigVersion_0.2.0",
                                                           "ConfigVersion_0.3",   "ConfigVersion_0.3.0"};
  std::vector<std::string> GameAnalyticsCustomDimensions02{"LevelComplete_1", "LevelComplete_2", "LevelComplete_3",
                                                           "LevelComplete_4", "LevelComplete_5", "LevelComplete_10"};
  std::vector<std::string> GameAnalyticsCustomDimensions03;
  TF_FIELDS(GameAnalyticsCustomDimensions01, GameAnalyticsCustomDimensions02, GameAnalyticsCustomDimensions03)
};
enum class ePopupMode { LevelLoad = 1, LevelComplete = 2 };
TF_ENUM_NAMES(ePopupMode, LevelLoad, LevelComplete)
// When the rate-us popup may appear: at these reported level numbers, at that moment.
struct GameSettingsRateUs {
  std::vector<int> RateUsLevels{6, 15, 25};
  ePopupMode RateUsPopupMode = ePopupMode::LevelComplete;
  TF_FIELDS(RateUsLevels, RateUsPopupMode)
  TF_RANGES(TF_RANGE(RateUsLevels, 1, 1000000))
};

class GameSettings : public SingletonConfigAsset<GameSettings> {
 public:
  static constexpr std::string_view kAssetFile = "GameSettings.json";
  GameSettingsGeneral General;
  GameSettingsAdsMediation AdsMediation;
  GameSettingsAnalytics Analytics;
  GameSettingsRateUs RateUs;
  TF_FIELDS(General, AdsMediation, Analytics, RateUs)
};

}  // namespace VantrelSDKSlim
