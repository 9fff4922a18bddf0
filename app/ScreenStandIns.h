// Stand-ins for the start and game screens until the screens exist: a tap anywhere while the
// level waits starts it, as the start screen's tap does; the game screen's opening starts the
// tutorial (level 1) or the rounds; in a headless run, where nobody can tap, the start screen
// is tapped one second after each level load.
#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/time/Routines.h"

namespace tilefall {

class ScreenStandIns : public engine::Component {
 public:
  bool TapStartScreen = false;
  float TapDelay = 1.0f;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void onLevelLoaded();
  void onScreenOpened(const std::string& name);
  void tap();
  engine::RoutineHandle m_Tutorial;
};

}  // namespace tilefall
