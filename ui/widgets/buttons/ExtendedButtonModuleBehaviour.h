// A child graphic of an extended button that follows the button's normal / disabled look.
#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace VantrelSDKSlim {

// ColorMultiply tints the recorded colour, ColorSet replaces it with the block's normal or
// disabled colour, and SpriteSwap changes the image's sprite alone.
enum class eExtendedButtonModuleType { ColorMultiply = 0, ColorSet = 1, SpriteSwap = 2 };

struct SpriteState {
  std::string DisabledSprite;
};

class ExtendedButtonModuleBehaviour : public engine::Component {
 public:
  eExtendedButtonModuleType m_Type = eExtendedButtonModuleType::ColorMultiply;
  // When set, the button overwrites m_ColorStates with its own colours during its first set-up;
  // clear it to keep colours authored here.
  bool m_CopyColorStatesFromParent = true;
  engine::ColorBlock m_ColorStates;
  SpriteState m_SpriteState;
  bool m_CopyImageMaterialFromParent = true;
  engine::Ref<engine::Image> m_Image;
  engine::Ref<engine::Text> m_Text;
  std::string m_ImageOriginalSprite;  // authored with the scene

  void SetState(eButtonState i_State);
  eButtonState CurrentState() const { return m_CurrState; }

 private:
  eButtonState m_CurrState = eButtonState::Normal;
  // White until SetState records the real tint, which it does while the current state is Normal.
  engine::Color m_ImageOriginalColor = engine::Color::White();
  engine::Color m_TextOriginalColor = engine::Color::White();
};

}  // namespace VantrelSDKSlim
