// The rate-us popup: at a few chosen levels it asks for one to five stars. "Later" only closes
// it; "No" and "Yes" stop it for good; five stars and "Yes" open the app's store page.
// Rules:
//  - TryShowRateUsOnSpecificLevel shows it only when the remote switch is on, the moment is the
//    configured one, the level is listed and not yet on the stored black list ("_6__15_"), and
//    no "Yes" or "No" was given; showing black-lists the level.
//  - A star's place is its index in StarsButtons, whatever else its parent holds: a tap lights
//    stars 0..i and makes "Yes" tappable ("Yes" starts untappable unless StarsOnByDefault).
//  - With no star images the answer is never five stars, so no store page opens.
//  - Missing references are skipped.
// Main thread only.
#pragma once
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

// The popup's look; only the two star sprites are used while the game runs.
struct RateUsPopupSchema {
  std::string PanelBg;
  std::string TitleBg;
  engine::Color TitleTextColor = engine::Color::White();
  std::string StarOn = "UI/Icon_StarOn";
  std::string StarOff = "UI/Icon_StarOff";
  std::string YesButtonBg;
  engine::Color YesButtonTextColor = engine::Color::White();
};

class RateUsPopUp : public engine::Component {
 public:
  static constexpr const char* kIsAllowedToShowKey = "IsAllowedToShow";
  static constexpr const char* kBlackListKey = "RateUsLevelsBlackList";
  // The level the popup was shown at (for the trace).
  static inline engine::Event<int> OnRateUsShown;

  engine::Ref<engine::Button> ButtonLater, ButtonNo, ButtonYes;
  engine::Ref<engine::SceneNode> CanvasRoot;
  std::vector<RateUsPopupSchema> Schemas;
  RateUsPopupSchema SelectedSchema;
  bool StarsOnByDefault = false;
  engine::Ref<engine::Image> PanelBg, TitleBg, YesButtonBg;
  engine::Ref<engine::Text> TitleText, YesButtonTextColor;
  std::vector<engine::Ref<engine::Image>> Stars;
  std::vector<engine::Ref<engine::Button>> StarsButtons;
  bool m_IsShownRateUs = false;

  void OnEnable() override;
  void OnDisable() override;

  bool TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode);
  void ShowRateUs();
  void CloseRateUs();
  bool IsOpen() const;

  int NumberOfStars() const;
  bool IsFiveStars() const;

  void ButtonLaterOnClick();
  void ButtonNoOnClick();
  void ButtonYesOnClick();
  void StarButtonOnClick(engine::Button* i_Button);

  static bool IsAllowedToShow();
  static void SetIsAllowedToShow(bool i_Allowed);
  static bool IsRateUsEnabled();
  // "_{level}_", the level's black-list entry.
  static std::string BlackListEntry(int i_Level);

 private:
  void setStars(int i_LastLit);
  std::vector<engine::EventToken> m_StarTokens;
};

}  // namespace VantrelSDKSlim
