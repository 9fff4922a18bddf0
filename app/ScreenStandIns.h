// The taps of a player where nobody taps (a headless run, the autoplay agent in a window): once a
// second while a level waits to be started it taps the start screen's button through the event
// system, the consent screen's accept button while that screen is up, and the rate-us popup's
// "Later" while the popup is open. The level end screens are played through their buttons by the
// autoplay agent.
#pragma once
#include "engine/scene/Component.h"
#include "engine/base/Object.h"
#include "services/RateUsPopUp.h"

namespace tilefall {

class ScreenStandIns : public engine::Component {
 public:
  // Far from the window's fingers (numbered from 0) and the keyboard's.
  static constexpr int kTapFingerId = 900;

  static constexpr const char* kConsentScreen = "Screen_GDPR";
  static constexpr const char* kConsentAcceptButton = "AcceptButton";
  static constexpr const char* kRateUsLaterButton = "Rate Us Later Button";

  // Also accepts the consent screen whenever it is up.
  bool TapStartScreen = false;
  float TapDelay = 1.0f;
  void Update() override;
  static bool ConsentScreenUp();
  bool RateUsUp();

 private:
  void tapStartButton();
  float m_Waited = 0;
  float m_RateUsWaited = 0;  // the rate-us popup is answered "Later" after TapDelay
  engine::Ref<VantrelSDKSlim::RateUsPopUp> m_RateUs;
  int m_RateUsSearchIn = 0;  // frames to the next search while there is none
};

}  // namespace tilefall
