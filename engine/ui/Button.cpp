/*
 * Keeps just two facts from pointer events, pressed and hovered, and works out the visible state
 * from them whenever it is asked. The down, up, enter and exit handlers set a flag and then push
 * the colour; the click handler only raises the event. The push on each update also picks up
 * changes that come with no pointer event, such as a CanvasGroup being switched off.
 */
#include "engine/ui/Button.h"

#include "engine/platform/Log.h"
#include "engine/scene/SceneNode.h"

namespace engine {

Graphic* Button::target() const {
  if (Graphic* g = TargetGraphic.Get()) return g;
  return Node() ? Node()->GetComponent<Graphic>() : nullptr;
}

bool Button::IsInteractable() const { return Interactable && Node() && CanvasGroup::InteractableAt(Node()); }

Button::State Button::CurrentState() const {
  // The order is the priority: disabled hides a held press, and a press hides hover.
  if (!IsInteractable()) return State::Disabled;
  if (m_Pressed) return State::Pressed;
  if (m_Hovered) return State::Highlighted;
  return State::Normal;
}

void Button::ApplyState() {
  Graphic* g = target();
  if (!g) return;
  Color c = Colors.NormalColor;
  switch (CurrentState()) {
    case State::Normal: break;
    case State::Highlighted: c = Colors.HighlightedColor; break;
    case State::Pressed: c = Colors.PressedColor; break;
    case State::Disabled: c = Colors.DisabledColor; break;
  }
  c = c * Colors.ColorMultiplier;
  // A multiplier above 1 can overshoot: 0.78 * 2 = 1.56 is stored as 1.
  g->StateTint = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

void Button::OnPointerDown(const PointerEventData&) {
  m_Pressed = IsInteractable();
  ApplyState();
}

void Button::OnPointerUp(const PointerEventData&) {
  m_Pressed = false;
  ApplyState();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  if (Log::TraceEnabled()) Log::Trace("click \"" + Node()->Name() + "\"");
  OnClick.Raise();
}

void Button::OnPointerEnter(const PointerEventData&) {
  m_Hovered = true;
  ApplyState();
}

void Button::OnPointerExit(const PointerEventData&) {
  m_Hovered = false;
  ApplyState();
}

}  // namespace engine
