// The root configuration asset (data/GameConfig.json): every feature's section under its key.
// It is composed here, above the features; features read their own section through
// ConfigSections, which Instance() fills. Sections whose features are not built yet are present
// and load, but still hold few or no fields.
#pragma once
#include <string>

#include "ads/AdsMediationConfig.h"
#include "audio/HapticsVariablesEditor.h"
#include "core/ConfigSections.h"
#include "core/HUDVariablesEditor.h"
#include "core/SingletonConfigAsset.h"
#include "core/debug/DebugVariablesEditor.h"
#include "engine/assets/Reflect.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "gameplay/GamePlayVariablesEditor.h"
#include "gameplay/level/LevelsVariablesEditor.h"
#include "gameplay/player/PlayerVariablesEditor.h"
#include "input/InputVariablesEditor.h"
#include "shop/ShopParametersEditor.h"
#include "ui/menus/MenuVariablesEditor.h"

namespace VantrelSDKSlim {

struct ResolutionsData {
  TF_FIELDS()
};

class GameConfigBase {
 public:
  bool IsIOSATT = false;
  std::string ATTPrivacyPolicy = "https://example.com/privacy";
  bool MAXControlsLocalizations = false;
  VantrelSDKSlim::AdsMediation AdsMediation;
  VantrelSDKSlim::ResolutionsData ResolutionsData;
  TF_FIELDS(IsIOSATT, ATTPrivacyPolicy, MAXControlsLocalizations, AdsMediation, ResolutionsData)
};

class GameConfig : public GameConfigBase, public SingletonConfigAsset<GameConfig> {
 public:
  static constexpr std::string_view kAssetFile = "GameConfig.json";

  ~GameConfig() {
    if (m_Published.Value) ConfigSections::WithdrawAll();
  }

  // The loaded root of the current asset store, its sections published for the features.
  static GameConfig* Instance() {
    GameConfig* config = SingletonConfigAsset<GameConfig>::Instance();
    if (config && !config->m_Published.Value) config->Publish();
    return config;
  }
  // Makes this record's sections the ones every feature reads.
  void Publish();

  DebugVariablesEditor Debug;
  InputVariablesEditor Input;
  ::GamePlayVariablesEditor GamePlay;
  ::LevelsVariablesEditor Levels;
  HUDVariablesEditor HUD;
  MenuVariablesEditor Menus;
  PlayerVariablesEditor Player;
  CameraVariablesEditor Camera;
  ::CustomizationParametersEditor Customization;
  HapticsVariablesEditor Haptics;
  // Read from its own file (Shop.json) at start-up, see ShopParametersEditor.
  ::VantrelSDKSlim::Shop::ShopParametersEditor Shop;
  TF_FIELDS_WITH_BASE(GameConfigBase, Debug, Input, GamePlay, Levels, HUD, Menus, Player, Camera, Customization,
                      Haptics, Shop)

 private:
  // A copy is a plain record: only the loaded asset publishes its sections.
  struct PublishedFlag {
    bool Value = false;
    PublishedFlag() = default;
    PublishedFlag(const PublishedFlag&) {}
    PublishedFlag& operator=(const PublishedFlag&) { return *this; }
  };
  PublishedFlag m_Published;
};

class GameConstants {};

}  // namespace VantrelSDKSlim
