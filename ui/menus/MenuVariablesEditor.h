// Menu section: screen timings, the consent screen's wording and the look and feel shared by
// every extended button.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/ConfigSections.h"
#include "engine/assets/Reflect.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenJson.h"

namespace VantrelSDKSlim {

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
  TF_RANGES(TF_RANGE(TimeToShowNoThanks, 0, 600), TF_RANGE(ShowNoThanksDuration, 0, 600),
            TF_RANGE(RV_NeedleRotationDuration, 0, 600), TF_RANGE(RV_ButtonBlockDuration, 0, 600),
            TF_RANGE(ExtendedButtonPunchScale, 0, 10), TF_RANGE(ExtendedButtonPunchScaleDuration, 0, 600),
            TF_RANGE(ExtendedButtonPunchScaleVibrato, 0, 100), TF_RANGE(ExtendedButtonPunchScaleElasticity, 0, 1),
            TF_RANGE_OPEN(TimeToAllowRevive, 0, 600))

 protected:
  MenuVariablesEditorBase() = default;  // only the game's section is ever made
};
class MenuVariablesEditor : public MenuVariablesEditorBase {
 public:
  float ScreenFadeInDuration = 0.25f;
  float ScreenFadeOutDuration = 0.15f;
  // The level-complete screen: how long the skin's silhouette takes to fill, the multiplier
  // dial's sector boundaries (degrees, descending; sector i pays x(i + 2)) and how far the
  // needle swings either side of straight up.
  float LevelCompletedFillDuration = 1;
  std::vector<float> RV_MultiplierAngles = {60, 20, -20, -60};
  float RV_NeedleSwingAngle = 58;
  TF_FIELDS_WITH_BASE(MenuVariablesEditorBase, ScreenFadeInDuration, ScreenFadeOutDuration, LevelCompletedFillDuration,
                      RV_MultiplierAngles, RV_NeedleSwingAngle)
  TF_RANGES(TF_RANGE(ScreenFadeInDuration, 0, 600), TF_RANGE(ScreenFadeOutDuration, 0, 600),
            TF_RANGE(LevelCompletedFillDuration, 0, 600), TF_RANGE(RV_MultiplierAngles, -180, 180),
            TF_RANGE(RV_NeedleSwingAngle, 0, 180))
};

// The multiplier dial's fault, if any: fewer than two boundaries, or boundaries that do not
// strictly descend. The field's path below the section ("RV_MultiplierAngles[2]") and why.
struct MenuFieldFault {
  std::string Field;
  std::string Message;
};
std::optional<MenuFieldFault> MultiplierAnglesFault(const std::vector<float>& i_Angles);

inline std::optional<MenuFieldFault> MultiplierAnglesFault(const std::vector<float>& angles) {
  if (angles.size() < 2)
    return MenuFieldFault{"RV_MultiplierAngles", "needs at least two boundaries (one sector, paying x2)"};
  for (size_t i = 1; i < angles.size(); ++i)
    if (!(angles[i] < angles[i - 1]))
      return MenuFieldFault{"RV_MultiplierAngles[" + std::to_string(i) + "]",
                            "must be below the boundary before it: the boundaries descend"};
  return std::nullopt;
}

// The menu section of the loaded configuration, or its defaults before one is loaded.
inline const MenuVariablesEditor& MenuSettings() { return ConfigSections::Or<MenuVariablesEditor>(); }

}  // namespace VantrelSDKSlim
