// On/off switches: ToggleButton slides its knob between two markers, ToggleButton2 only swaps
// images. Set does not call the new callback for the state it sets.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ImageToggle.h"

using ToggleCallback = std::function<void(bool)>;

// The flag m_isOn is the truth; the knob and picture are redrawn from it by SetState.
class ToggleButton : public engine::Component {
 public:
  engine::Ref<engine::Button> m_Button;
  engine::Ref<engine::Text> m_Title;
  // Serves twice: it swaps the images, and its node is the knob that slides.
  engine::Ref<VantrelSDKSlim::ImageToggle> m_ToggleImage;
  engine::Ref<engine::SceneNode> m_OffPosition, m_OnPosition;
  // May be empty. SetState calls it even when the state is unchanged, as on enabling.
  ToggleCallback OnToggle;

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Set(const std::string& i_Title, bool i_State, ToggleCallback i_Callback);
  // With i_Animate false the knob jumps to its marker; otherwise it slides there in a quarter of a
  // second.
  void SetState(bool i_SetTrue, bool i_Animate);
  void OnButtonDown();
  bool IsOn() const { return m_isOn; }

 private:
  // Kept while the component is disabled and applied again by OnEnable.
  bool m_isOn = false;
  // The marker for the state set last.
  engine::Ref<engine::SceneNode> m_DummyTransform;
};

class ToggleButton2 : public engine::Component {
 public:
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_Button;
  engine::Ref<engine::Text> m_Title;
  engine::Ref<VantrelSDKSlim::ImageToggle> m_ToggleImage;
  ToggleCallback OnToggle;

  void SetRefs() override;
  void OnEnable() override;
  void Set(const std::string& i_Title, bool i_State, ToggleCallback i_Callback);
  void SetState(bool i_SetTrue);
  void OnButtonDown();
  bool IsOn() const { return m_isOn; }

 private:
  // Changed only by SetState, which a tap calls with the opposite value.
  bool m_isOn = false;
};
