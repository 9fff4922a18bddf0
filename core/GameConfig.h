// The root configuration asset (data/GameConfig.json) and its sections. Sections whose fields
// belong to features not built yet are present and load, but still hold few or no fields.
#pragma once
#include <map>
#include <string>

#include "core/SingletonConfigAsset.h"
#include "core/debug/DebugVariablesEditor.h"
#include "currency/CollectableData.h"
#include "engine/assets/Reflect.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "gameplay/GamePlayVariablesEditor.h"
#include "gameplay/level/LevelsVariablesEditor.h"
#include "shop/ShopParametersEditor.h"
#include "ui/audio/HapticsVariablesEditor.h"

namespace VantrelSDKSlim {

struct InputVariablesEditor {
  TF_FIELDS()
};

class HUDVariablesEditorBase {
 public:
  bool IsUseCollectables = false;
  std::map<Collectable::eCollectableType, Collectable::CollectableData> CollectableData;
  TF_FIELDS(IsUseCollectables, CollectableData)
};
class HUDVariablesEditor : public HUDVariablesEditorBase {};

struct GDPRData {
  std::string TermsOfServiceUrl;
  std::string PrivacyPolicyUrl;
  TF_FIELDS(TermsOfServiceUrl, PrivacyPolicyUrl)
};

class MenuVariablesEditorBase {
 public:
  bool OpenLevelFailedScreenAfterReviveScreen = false;
  TF_FIELDS(OpenLevelFailedScreenAfterReviveScreen)
};
class MenuVariablesEditor : public MenuVariablesEditorBase {
 public:
  GDPRData GDPR;
  TF_FIELDS_WITH_BASE(MenuVariablesEditorBase, GDPR)
};

struct PlayerVariablesEditor {
  TF_FIELDS()
};
struct CameraVariablesEditor {
  TF_FIELDS()
};


// Section of the ad mediation settings carried by the root asset.
struct AdsMediation {
  TF_FIELDS()
};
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
  using SingletonConfigAsset<GameConfig>::Instance;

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
};

class GameConstants {};

}  // namespace VantrelSDKSlim
