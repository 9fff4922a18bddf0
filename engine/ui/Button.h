// Button: a clickable graphic with a colour per state.
// Rules:
//  - The colour block tints TargetGraphic (the node's own Graphic when unset) through its
//    StateTint, so the game's Tint stays the game's.
//  - Interactable here and in every CanvasGroup above, else it shows Disabled and ignores input.
//  - OnClick fires on a click (down and up on it, see EventSystem).
#pragma once
#include "engine/base/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Ui.h"

namespace engine {

struct ColorBlock {
  Color NormalColor = Color::White();
  Color HighlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color PressedColor{0.78f, 0.78f, 0.78f, 1};
  Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float ColorMultiplier = 1;
};

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool Interactable = true;
  ColorBlock Colors;
  Ref<Graphic> TargetGraphic;
  Event<> OnClick;

  bool IsInteractable() const;
  State CurrentState() const;
  // Pushes the current state's colour to the target graphic (done on every event and update).
  void ApplyState();

  void OnEnable() override { ApplyState(); }
  void Update() override { ApplyState(); }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;

 private:
  Graphic* target() const;
  bool m_Pressed = false;
  bool m_Hovered = false;
};

}  // namespace engine
