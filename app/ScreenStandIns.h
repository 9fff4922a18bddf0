// Stand-in for the level end screens until they exist: after a win or a loss a tap anywhere
// goes on to the next level or plays the same one again, as their buttons will. In a headless
// run, where nobody can tap, it taps the start screen's button through the event system once a
// second while a level waits to be started.
#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tilefall {

class ScreenStandIns : public engine::Component {
 public:
  // Far from the window's fingers (numbered from 0) and the keyboard's.
  static constexpr int kTapFingerId = 900;

  bool TapStartScreen = false;
  float TapDelay = 1.0f;
  void Update() override;

 private:
  void tapStartButton();
  float m_Waited = 0;
};

}  // namespace tilefall
