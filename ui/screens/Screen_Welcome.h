// The start screen: one tap anywhere starts the level. It closes itself once the level has
// started, and a game reset shows it again at once (it is authored not to hide on reset).
// Exactly one of the two corner buttons shows: settings when the menu uses a settings screen,
// vibration otherwise.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/SceneNode.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/widgets/buttons/ExtendedButton.h"

class Screen_Welcome : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_TapToStart;  // "Tap To Start Button"
  engine::Ref<engine::SceneNode> m_SettingsButton;          // "SettingsButton"
  engine::Ref<engine::SceneNode> m_VibrationButton;         // "VibrationButton"

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reset() override;

  void OnTapToStart();

 private:
  void onLevelStarted();
  void setupButtons();
  void applySettingsButtonChoice();
};
