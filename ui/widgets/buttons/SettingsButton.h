// Start-screen buttons: the settings button swaps the start screen for the settings screen;
// the vibration button flips the stored vibration flag and shows it.
#pragma once
#include "engine/scene/Component.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ImageToggle.h"

class SettingsButton : public engine::Component {
 public:
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_SettingsButton;

  void SetRefs() override;
  void OnEnable() override;
  void OnClick();
};

class VibrationButton : public engine::Component {
 public:
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_VibrationButton;
  engine::Ref<VantrelSDKSlim::ImageToggle> m_VibrationImageToggle;

  void SetRefs() override;
  void OnEnable() override;
  void OnClick();

 private:
  void show();
};
