// Developer settings asset (data/GameSettings.json): per-app identifiers and switches.
#pragma once
#include <string>

#include "core/SingletonConfigAsset.h"
#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

struct GameSettingsGeneral {
  bool SetSpecificCulture = true;
  std::string CultureName = "en-US";
  TF_FIELDS(SetSpecificCulture, CultureName)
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
struct GameSettingsAnalytics {
  TF_FIELDS()
};
struct GameSettingsRateUs {
  TF_FIELDS()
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
