// Stand-in for the level-complete screen until it exists: after a win a big message says so and
// that a tap goes on ("TAP TO CONTINUE" to the next level), and a tap anywhere does it, as its
// buttons will (a lost level has its real screens). Where nobody taps (a
// headless run, the autoplay agent in a window) it taps the start screen's button through the
// event system once a second while a level waits to be started (or the consent screen's accept
// button while that screen is up, or the rate-us popup's "Later"); with the agent in a window it
// also goes on by itself a while after a win.
#pragma once
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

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
  bool GoOnAfterEnd = false;
  float EndDelay = 2.5f;  // real seconds of the message before going on
  void Start() override;
  void Update() override;
  static bool ConsentScreenUp();
  static bool RateUsUp();

  // The message's canvas ("Level End Message"), its two lines ("Level End Title", "Level End
  // Hint"); shown only while a level waits at its end.
  engine::Ref<engine::SceneNode> m_Message;
  engine::Ref<engine::Text> m_Title, m_Hint;

 private:
  enum class eShown { None, Won };
  void buildMessage();
  void show(eShown i_Shown);
  void tapStartButton();
  float m_Waited = 0;
  float m_RateUsWaited = 0;  // the rate-us popup is answered "Later" after TapDelay
  float m_EndWaited = 0;
  eShown m_Shown = eShown::None;
};

}  // namespace tilefall
