// The root configuration asset (data/GameConfig.json) and its sections. Sections whose fields
// belong to features not built yet are present and load, but still hold few or no fields.
#pragma once
#include <map>
#include <string>

#include "core/SingletonConfigAsset.h"
#include "core/debug/DebugVariablesEditor.h"
#include "currency/CollectableData.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenJson.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "gameplay/GamePlayVariablesEditor.h"
#include "gameplay/level/LevelsVariablesEditor.h"
#include "shop/ShopParametersEditor.h"
#include "ui/audio/HapticsVariablesEditor.h"

namespace VantrelSDKSlim {

// Input section: drag scaling and the floating joystick. Distances are physical inches.
class InputVariablesEditorBase {
 public:
  struct JoystickData {
    bool IsShowVisuals = false;
    bool IsStatic = false;  // the base stays where the finger landed instead of trailing it
    bool IsResetDirection = false;  // a fresh touch starts almost still instead of carrying on
    float Radius = 120;  // finger distance from the base at full deflection
    float HandleRadiusMultiplier = 0.25f;  // handle size over ring size
    TF_FIELDS(IsShowVisuals, IsStatic, IsResetDirection, Radius, HandleRadiusMultiplier)
  };

  engine::Vec2 DragSensitivity{1, 1};
  bool IsUseJoystick = false;
  JoystickData Joystick;
  TF_FIELDS(DragSensitivity, IsUseJoystick, Joystick)

 protected:
  InputVariablesEditorBase() = default;  // only the game's section is ever made
};
class InputVariablesEditor : public InputVariablesEditorBase {};

class HUDVariablesEditorBase {
 public:
  bool IsUseCollectables = false;
  std::map<Collectable::eCollectableType, Collectable::CollectableData> CollectableData;
  TF_FIELDS(IsUseCollectables, CollectableData)
};
class HUDVariablesEditor : public HUDVariablesEditorBase {};

// The consent screen: whether it is used, its two pages and its wording.
struct GDPRData {
  struct TextData {
    std::string TitleText = "We've updated our Terms";
    std::string TermsOfServiceLinkText = "Terms of Service";
    std::string PrivacyPolicyLinkText = "Privacy Policy";
    std::string AgreeConditionText = "By tapping \"Accept\" you agree to them";
    std::string AcceptButtonText = "Accept";
    TF_FIELDS(TitleText, TermsOfServiceLinkText, PrivacyPolicyLinkText, AgreeConditionText, AcceptButtonText)
  };

  bool IsGDPRRequired = false;
  std::string PrivacyPolicyURL;
  std::string TermsOfServiceURL;
  TextData Text;
  TF_FIELDS(IsGDPRRequired, PrivacyPolicyURL, TermsOfServiceURL, Text)
};

enum class eButtonScaleAnim { ScaleInOut = 0, Punch = 1 };
TF_ENUM_NAMES(eButtonScaleAnim, ScaleInOut, Punch)

// Menu section: screen timings and the look and feel shared by every extended button.
class MenuVariablesEditorBase {
 public:
  bool UseScreenSettings = false;
  bool OpenLevelFailedScreenAfterReviveScreen = false;
  float TimeToShowNoThanks = 2;
  float ShowNoThanksDuration = 1;
  engine::Ease ShowNoThanksEase = engine::Ease::InOutQuad;
  float RV_NeedleRotationDuration = 1.3f;
  engine::Ease RV_NeedleRotationEase = engine::Ease::InSine;
  float RV_ButtonBlockDuration = 3;  // buttons stay blocked this long after a reward-video press
  bool ExtendedButtonCanDoScaleAnim = false;
  bool ExtendedButtonCanDoHaptics = false;
  eButtonScaleAnim ExtendedButtonScaleAnimType = eButtonScaleAnim::Punch;
  float ExtendedButtonPunchScale = 0.2f;
  float ExtendedButtonPunchScaleDuration = 0.25f;
  int ExtendedButtonPunchScaleVibrato = 7;
  float ExtendedButtonPunchScaleElasticity = 0.66f;
  engine::Ease ExtendedButtonPunchScaleEaseIn = engine::Ease::OutBack;
  engine::Ease ExtendedButtonPunchScaleEaseOut = engine::Ease::OutCubic;
  float TimeToAllowRevive = 10;
  GDPRData GDPR;
  TF_FIELDS(UseScreenSettings, OpenLevelFailedScreenAfterReviveScreen, TimeToShowNoThanks, ShowNoThanksDuration,
            ShowNoThanksEase, RV_NeedleRotationDuration, RV_NeedleRotationEase, RV_ButtonBlockDuration,
            ExtendedButtonCanDoScaleAnim, ExtendedButtonCanDoHaptics, ExtendedButtonScaleAnimType,
            ExtendedButtonPunchScale, ExtendedButtonPunchScaleDuration, ExtendedButtonPunchScaleVibrato,
            ExtendedButtonPunchScaleElasticity, ExtendedButtonPunchScaleEaseIn, ExtendedButtonPunchScaleEaseOut,
            TimeToAllowRevive, GDPR)

 protected:
  MenuVariablesEditorBase() = default;  // only the game's section is ever made
};
class MenuVariablesEditor : public MenuVariablesEditorBase {
 public:
  float ScreenFadeInDuration = 0.25f;
  float ScreenFadeOutDuration = 0.15f;
  TF_FIELDS_WITH_BASE(MenuVariablesEditorBase, ScreenFadeInDuration, ScreenFadeOutDuration)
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

// The menu section of the loaded configuration, or its defaults before one is loaded.
inline const MenuVariablesEditor& MenuSettings() {
  static const MenuVariablesEditor defaults;
  const GameConfig* cfg = GameConfig::Instance();
  return cfg ? cfg->Menus : defaults;
}

}  // namespace VantrelSDKSlim
