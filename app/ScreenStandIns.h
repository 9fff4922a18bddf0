// Stand-in for the level-failed screens until they exist: after a loss a big message says so
// and that a tap restarts the level ("TAP TO RESTART"), and a tap anywhere does it, as their
// buttons will. A won level has its own screen, which goes on through its buttons. Where nobody
// taps (a headless run, the autoplay agent in a window) it taps the start screen's button
// through the event system once a second while a level waits to be started (or the consent
// screen's accept button while that screen is up); with the agent in a window it also goes on by
// itself a while after a loss.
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

  // Also accepts the consent screen whenever it is up.
  bool TapStartScreen = false;
  float TapDelay = 1.0f;
  bool GoOnAfterEnd = false;
  float EndDelay = 2.5f;  // real seconds of the message before going on
  void Start() override;
  void Update() override;
  static bool ConsentScreenUp();

  // The message's canvas ("Level End Message"), its two lines ("Level End Title", "Level End
  // Hint"); shown only while a level waits at its end.
  engine::Ref<engine::SceneNode> m_Message;
  engine::Ref<engine::Text> m_Title, m_Hint;

 private:
  enum class eShown { None, Lost };
  void buildMessage();
  void show(eShown i_Shown);
  void tapStartButton();
  float m_Waited = 0;
  float m_EndWaited = 0;
  eShown m_Shown = eShown::None;
};

}  // namespace tilefall
