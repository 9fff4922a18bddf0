/*
 * Recolours an image and a text, or swaps the image's sprite, when the owning button changes its
 * look.
 */
#include "ui/widgets/buttons/ExtendedButtonModuleBehaviour.h"

namespace VantrelSDKSlim {

void ExtendedButtonModuleBehaviour::SetState(eButtonState state) {
  engine::Image* image = m_Image.Get();
  engine::Text* text = m_Text.Get();
  // The tints are recorded only when leaving or repeating the normal look; recording while
  // disabled would store the dimmed colours as the originals.
  if (m_CurrState == eButtonState::Normal) {
    if (image) m_ImageOriginalColor = image->Tint;
    if (text) m_TextOriginalColor = text->Tint;
  }
  const bool disabled = state == eButtonState::Disabled;
  switch (m_Type) {
    case eExtendedButtonModuleType::ColorMultiply: {
      engine::Color tint = disabled ? m_ColorStates.DisabledColor : engine::Color::White();
      if (image) image->Tint = MultiplyColors(m_ImageOriginalColor, tint);
      if (text) text->Tint = MultiplyColors(m_TextOriginalColor, tint);
      break;
    }
    case eExtendedButtonModuleType::ColorSet: {
      engine::Color c = disabled ? m_ColorStates.DisabledColor : m_ColorStates.NormalColor;
      if (image) image->Tint = c;
      if (text) text->Tint = c;
      break;
    }
    case eExtendedButtonModuleType::SpriteSwap:
      // The sprite to return to comes from the scene data and is not recorded here as the tints
      // are.
      if (image) image->Sprite = disabled ? m_SpriteState.DisabledSprite : m_ImageOriginalSprite;
      break;
  }
  m_CurrState = state;
}

}  // namespace VantrelSDKSlim
