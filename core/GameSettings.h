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
struct GameSettingsAdsMediation {
  TF_FIELDS()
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
