// The settings screen: music, sound-effect and vibration switches and a close button.
// Rules:
//  - The first three switches are filled once, on the screen's first start, from the sound
//    manager's mute flags and the stored vibration flag; afterwards only their clicks change them.
//  - Closing it brings back the start screen and the heads-up display, both animated.
#pragma once
#include <vector>

#include "engine/base/Object.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ToggleButton.h"

class Screen_Settings : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  std::vector<engine::Ref<ToggleButton2>> m_Toggles;          // every ToggleButton2 below, in order
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_CloseButton;  // "CloseButton"

  void SetRefs() override;
  void Start() override;
  void OnEnable() override;

  using MenuScreenBase::Close;
  void Close() override;

 private:
  void fillToggles();
};
