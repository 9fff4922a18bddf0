/*
 * Draws the joystick as a ring at the steering's base with a handle inside it. Touch down and up
 * show and hide the ring, while Update reads the base and deflection from InputManager each frame
 * and places both images. The ring's size in canvas units comes from the scaler's reference
 * resolution; a local scale then fits it to the real steering radius. SetRefs must have found the
 * images and canvas first, and missing ones are skipped.
 */
#include "input/JoystickUI.h"

#include <cmath>

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "input/InputVariablesEditor.h"
#include "core/GameManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "input/InputManager.h"

namespace {

using VantrelSDKSlim::InputManager;
using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

engine::UiRect* RectOf(const engine::Ref<engine::Image>& image) {
  engine::Image* i = image.Get();
  return i ? i->Node()->GetComponent<engine::UiRect>() : nullptr;
}

}  // namespace

void JoystickUI::SetRefs() {
  using VantrelSDKSlim::ExtensionMethods;
  m_JoystickOutline = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "Joystick Outline");
  m_JoystickHandle = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "Joystick Handle");
  m_Canvas = Node()->GetComponentInParent<engine::Canvas>(true);
  m_CanvasScaler = Node()->GetComponentInParent<engine::CanvasScaler>(true);
}

bool JoystickUI::isShown() const {
  InputManager* input = InputManager::Instance();
  if (!input) return false;
  const VantrelSDKSlim::InputVariablesEditorBase& v = input->Variables();
  return v.IsUseJoystick && v.Joystick.IsShowVisuals;
}

void JoystickUI::OnEnable() {
  if (!isShown()) {
    // Switches the whole node off before subscribing, so with the joystick or its visuals disabled
    // no touch reaches this component.
    Node()->SetActive(false);
    return;
  }
  InputManager::OnInputDown.Add(this, &JoystickUI::onInputDown);
  InputManager::OnInputUp.Add(this, &JoystickUI::onInputUp);
  Base::OnScreenChanged.Add(this, &JoystickUI::onScreenChanged);
  // Remembered so that Update recomputes the size only when the scaler's match value changes.
  if (engine::CanvasScaler* scaler = m_CanvasScaler.Get()) m_CurrentMatchWidthOrHeight = scaler->MatchWidthOrHeight;
  setSize();
}

void JoystickUI::OnDisable() {
  InputManager::OnInputDown.Remove(this, &JoystickUI::onInputDown);
  InputManager::OnInputUp.Remove(this, &JoystickUI::onInputUp);
  Base::OnScreenChanged.Remove(this, &JoystickUI::onScreenChanged);
}

void JoystickUI::onInputDown(engine::Vec2) {
  if (isShown()) setRingVisible(true);
}

void JoystickUI::onInputUp() {
  if (isShown()) setRingVisible(false);
}

void JoystickUI::onScreenChanged(int, int) { setSize(); }

void JoystickUI::setRingVisible(bool i_Visible) {
  if (engine::Image* ring = m_JoystickOutline.Get()) ring->Node()->SetActive(i_Visible);
}

void JoystickUI::setSize() {
  engine::CanvasScaler* scaler = m_CanvasScaler.Get();
  engine::UiRect* ring = RectOf(m_JoystickOutline);
  if (!scaler || !ring) return;
  InputManager* input = InputManager::Instance();
  // Without an input manager the handle shrinks to nothing while the ring keeps its size.
  const float multiplier = input ? input->Variables().Joystick.HandleRadiusMultiplier : 0;
  // Blends the reference width and height by the match value: 1080 x 1920 gives 1080 at 0, 1500 at
  // 0.5 and 1920 at 1. With a multiplier of 0.25 the handle of a 1500 ring is 375.
  const float size =
      engine::Lerp(scaler->ReferenceResolution.x, scaler->ReferenceResolution.y, scaler->MatchWidthOrHeight);
  ring->SizeDelta = {size, size};
  if (engine::UiRect* handle = RectOf(m_JoystickHandle)) handle->SizeDelta = ring->SizeDelta * multiplier;
}

void JoystickUI::Update() {
  if (engine::CanvasScaler* scaler = m_CanvasScaler.Get(); scaler && scaler->MatchWidthOrHeight != m_CurrentMatchWidthOrHeight) {
    m_CurrentMatchWidthOrHeight = scaler->MatchWidthOrHeight;
    setSize();
  }
  if (!isShown()) return;
  InputManager* input = InputManager::Instance();
  engine::UiRect* ring = RectOf(m_JoystickOutline);
  if (!input || !ring) return;
  const VantrelSDKSlim::InputVariablesEditorBase& v = input->Variables();
  const engine::Canvas* canvas = m_Canvas.Get();
  const float factor = canvas ? canvas->ScaleFactor() : 1.0f;
  // The ring is as wide as the steering's full deflection, 2 x Radius inches, in pixels; the
  // canvas's own scale turns that into canvas units whatever the window's shape (a scaler that
  // expands or matches one side gives the screen's inches along that side only for one shape).
  const float diameterPx = 2 * v.Joystick.Radius * input->ScreenData().FinalDPI;
  const float size = ring->SizeDelta.y;
  // A ring or canvas of no size has no scale to match: keep the last one.
  if (size > 0 && factor > 0) {
    // A radius of 0.5 inch at 320 dpi makes the ring 320 pixels wide; on a canvas with factor 2
    // and a ring of 1600 units the scale is 320 / 3200 = 0.1.
    const float scale = diameterPx / (factor * size);
    if (std::isfinite(scale)) ring->Node()->SetLocalScale({scale, scale, scale});
  }
  // The base is in screen pixels, so it is divided by the canvas factor: 600 pixels at factor 2
  // become 300 units.
  ring->AnchoredPosition = input->JoystickPosition() / factor;
  // The deflection has length 1 at most, and half the ring's size reaches its edge: (1, 0) on a
  // ring of 1600 units puts the handle 800 units to the right.
  if (engine::UiRect* handle = RectOf(m_JoystickHandle))
    handle->AnchoredPosition = input->JoystickHandleLocalPosition() * (ring->SizeDelta.y * 0.5f);
}
