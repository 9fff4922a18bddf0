// UI toolkit data components: the layout and look of the user-interface layer.
// The renderer (window build) draws them; the headless build only keeps their state.
// Rules: a CanvasGroup's alpha multiplies into everything below it; an Image or Text is
// drawn only while its node is active and the component enabled.
#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Rectangle of the layout: anchors and pivot in the parent's normalised space.
class UiRect : public Component {
 public:
  Vec2 AnchorMin{0.5f, 0.5f};
  Vec2 AnchorMax{0.5f, 0.5f};
  Vec2 Pivot{0.5f, 0.5f};
  Vec2 AnchoredPosition{};
  Vec2 SizeDelta{100, 100};
};

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  RenderMode Mode = RenderMode::ScreenSpaceOverlay;
  int SortingOrder = 0;
};

class CanvasGroup : public Component {
 public:
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;
};

class Graphic : public Component {
 public:
  Color Tint = Color::White();
  bool RaycastTarget = true;
  float Alpha() const { return Tint.a; }
  void SetAlpha(float a) { Tint.a = a; }
};

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Radial360 };
  std::string Sprite;  // sprite asset name
  FillMethod Fill = FillMethod::None;
  float FillAmount = 1;
};

class Text : public Graphic {
 public:
  enum class Alignment { Left, Center, Right };
  std::string Value;
  std::string Font;
  int FontSize = 36;
  Alignment Align = Alignment::Center;
  Color OutlineColor = Color::Clear();
};

}  // namespace engine
