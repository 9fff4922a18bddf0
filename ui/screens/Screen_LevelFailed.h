// The level-failed screen: the level's number and one button that plays the same level again.
// Rules:
//  - Restart acts once per showing: it resets the game (the same level is built again), then
//    closes the screen if the reset has not hidden it already.
#pragma once
#include "engine/base/Object.h"
#include "engine/ui/Ui.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/widgets/buttons/ExtendedButton.h"

class Screen_LevelFailed : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  engine::Ref<engine::Text> m_LevelNumber;                    // "Level ID"
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_TapToRestart;  // "Tap To Restart"

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnRestart();

 private:
  bool m_Restarted = true;
};
