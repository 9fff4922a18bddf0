/*
 * Gives a toolkit button its set-up cycle, its normal and disabled looks and its press feedback.
 * Setup records the authored scale once, stores the callbacks and then enables the button, which
 * goes through SetInteractable to SetAssetsState for the colours. Pointer events run the base
 * button first, then the feedback, then the callbacks. Disabling the component can call
 * ResetState, after which Setup works again.
 */
#include "ui/widgets/buttons/ExtendedButton.h"

#include "ui/menus/MenuVariablesEditor.h"
#include "core/Managers.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneNode.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "audio/HapticManager.h"
#include "ui/widgets/buttons/ExtendedButtonModuleBehaviour.h"

namespace VantrelSDKSlim {

void ExtendedButton::Awake() { firstTimeSetup(); }

// Runs once, from Awake or from the first SetIsSetup(true), whichever comes first. That lets an
// owner call Setup before Awake and still have the authored scale recorded.
void ExtendedButton::firstTimeSetup() {
  if (m_OneTimeSetup) return;
  m_OriginalScale = Node()->LocalScale();
  for (const auto& m : m_Modules)
    if (ExtendedButtonModuleBehaviour* module = m.Get()) UpdateModuleData(module);
  m_OneTimeSetup = true;
}

// Copies the colours as they are at the time of the call; a later change to Colors reaches a
// module only through another call.
void ExtendedButton::UpdateModuleData(ExtendedButtonModuleBehaviour* module) {
  if (module && module->m_CopyColorStatesFromParent) module->m_ColorStates = Colors;
}

void ExtendedButton::SetIsSetup(bool value) {
  _IsSetup = value;
  if (value) firstTimeSetup();
}

void ExtendedButton::Setup(ClickCallback onClick, PointerCallback down, PointerCallback up, PointerCallback beginDrag,
                           PointerCallback drag, PointerCallback endDrag, InteractivityChangedCallback changed) {
  if (_IsSetup) return;
  SetIsSetup(true);
  // The callbacks go in before the button is enabled, so the interactivity listener hears the
  // first switch from false to true.
  SetEvents(std::move(onClick), std::move(down), std::move(up), std::move(beginDrag), std::move(drag),
            std::move(endDrag), std::move(changed));
  SetInteractable(true);
}

// Click callbacks add up, while the pointer and interactivity callbacks are replaced, and an empty
// one clears its slot.
void ExtendedButton::SetEvents(ClickCallback onClick, PointerCallback down, PointerCallback up,
                               PointerCallback beginDrag, PointerCallback drag, PointerCallback endDrag,
                               InteractivityChangedCallback changed) {
  if (onClick) OnClick.Add(std::move(onClick));
  OnDownEvent = std::move(down);
  OnUpEvent = std::move(up);
  OnBeginDragEvent = std::move(beginDrag);
  OnDragEvent = std::move(drag);
  OnEndDragEvent = std::move(endDrag);
  OnInteractivityChanged.Clear();
  if (changed) OnInteractivityChanged.Add(std::move(changed));
}

void ExtendedButton::ResetState() {
  _IsSetup = false;
  // Needs its own Clear, because SetEvents skips an empty click callback. The listeners are gone
  // before the flag drops, so the reset itself is not reported to them.
  OnClick.Clear();
  SetEvents({}, {}, {}, {}, {}, {}, {});
  SetInteractable(false, eButtonInteractivityChangeReason::Reset);
}

void ExtendedButton::SetInteractable(bool value) { SetInteractable(value, eButtonInteractivityChangeReason::Manual); }

// The look is applied again even when the value stays the same, but listeners hear only real
// changes. A Reset leaves the colours as they are.
void ExtendedButton::SetInteractable(bool value, eButtonInteractivityChangeReason reason) {
  const bool previous = Interactable;
  Interactable = value;
  if (reason != eButtonInteractivityChangeReason::Reset)
    SetAssetsState(value ? eButtonState::Normal : eButtonState::Disabled);
  if (previous != value) OnInteractivityChanged.Raise(value, reason);
}

void ExtendedButton::SetGraphicsVisibility(bool value) {
  if (m_CanvasGroup) m_CanvasGroup->Alpha = value ? 1.0f : 0.0f;
}

// Weighted brightness: pure red (1, 0, 0) becomes (0.299, 0.299, 0.299) with its alpha unchanged.
engine::Color Greyed(engine::Color c) {
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}

engine::Graphic* ExtendedButton::mainGraphic() const {
  if (engine::Image* image = m_OriginalImage.Get()) return image;
  return TargetGraphic.Get();
}

void ExtendedButton::SetAssetsState(eButtonState state) {
  for (const auto& m : m_Modules)
    if (ExtendedButtonModuleBehaviour* module = m.Get()) module->SetState(state);
  const engine::Color tint = state == eButtonState::Disabled ? Colors.DisabledColor : engine::Color::White();
  // Tints on screen are the untinted ones only while the last look was Normal. Going from Normal
  // to Disabled records them; Disabled to Disabled reuses the record, so the dimming does not
  // build up. A tint set from outside while disabled is overwritten by the recorded one.
  const bool record = m_CurrState == eButtonState::Normal;
  // The colour block dims the main graphic; greying it is what reads as "not now".
  if (engine::Graphic* main = mainGraphic()) {
    if (record) m_MainOriginalColor = main->Tint;
    main->Tint = state == eButtonState::Disabled ? Greyed(m_MainOriginalColor) : m_MainOriginalColor;
  }
  // Resizing keeps the recorded colours and gives added entries white, so indices stay valid when
  // the image list has grown.
  m_ImagesOriginalColors.resize(m_Images.size(), engine::Color::White());
  for (size_t i = 0; i < m_Images.size(); ++i) {
    engine::Image* image = m_Images[i].Get();
    // The main image may also be in this list; it was handled above and would otherwise be tinted
    // a second time.
    if (!image || image == m_OriginalImage.Get()) continue;
    if (record) m_ImagesOriginalColors[i] = image->Tint;
    // A recorded (1, 0.5, 0) under a disabled colour of (0.5, 0.5, 0.5) shows as (0.5, 0.25, 0).
    image->Tint = MultiplyColors(m_ImagesOriginalColors[i], tint);
  }
  m_TextsOriginalColors.resize(m_Texts.size(), engine::Color::White());
  for (size_t i = 0; i < m_Texts.size(); ++i) {
    engine::Text* text = m_Texts[i].Get();
    if (!text) continue;
    if (record) m_TextsOriginalColors[i] = text->Tint;
    text->Tint = MultiplyColors(m_TextsOriginalColors[i], tint);
  }
  // Stored last, since the recording above depends on the previous look.
  m_CurrState = state;
}

void ExtendedButton::OnEnable() {
  engine::Button::OnEnable();
  // Undoes a press scale left over from when the button was hidden. Before the first set-up no
  // scale has been recorded, so the node is left alone.
  if (m_OneTimeSetup) Node()->SetLocalScale(m_OriginalScale);
}

void ExtendedButton::OnDisable() {
  if (engine::Application::IsPlaying() && _IsSetup && ResetOnDisable) ResetState();
}

void ExtendedButton::DoInputFeedback(bool down) {
  if (!IsInteractable()) return;
  const MenuVariablesEditor& menu = MenuSettings();
  engine::SceneNode* target = m_ScalerTransform ? m_ScalerTransform.Get() : Node();
  if (CanDoScaleAnim && menu.ExtendedButtonCanDoScaleAnim) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    // Stops the tween of the previous press or release, so that two tweens do not drive the same
    // scale.
    if (tweens) tweens->Kill(target);
    const bool punch = menu.ExtendedButtonScaleAnimType == eButtonScaleAnim::Punch;
    const float p = menu.ExtendedButtonPunchScale;
    // For a punch the size is a strength, for a plain scale it is the target: p = 0.1 gives 0.1
    // and 1.1. A CustomScale is used unchanged in both modes, so its meaning depends on the
    // animation type.
    engine::Vec3 size = ScaleSizeType == eButtonScaleSizeType::CustomScale ? CustomScale
                        : punch                                            ? engine::Vec3{p, p, p}
                                                                           : engine::Vec3{1 + p, 1 + p, 1 + p};
    const float duration = menu.ExtendedButtonPunchScaleDuration;
    if (punch) {
      if (down)
        engine::TweenPunchScale(target, size, duration, menu.ExtendedButtonPunchScaleVibrato,
                                menu.ExtendedButtonPunchScaleElasticity)
            .SetUpdate(true);
      else
        target->SetLocalScale({1, 1, 1});
    } else {
      engine::Vec3 to = down ? size : engine::Vec3{1, 1, 1};
      engine::TweenScale(target, to, duration)
          .SetEase(down ? menu.ExtendedButtonPunchScaleEaseIn : menu.ExtendedButtonPunchScaleEaseOut)
          .SetUpdate(true);
    }
  }
  // The haptic tick belongs to the press; a release gives none.
  if (down && CanDoHaptics && menu.ExtendedButtonCanDoHaptics) {
    ManagersBase* managers = ManagersBase::Instance();
    HapticManager* haptics = managers ? managers->HapticManager.Get() : nullptr;
    if (haptics) haptics->Haptic(HapticType, false, true);
  }
}

// Only the feedback checks for interactability here; OnDownEvent and onDown are called on a
// disabled button too.
void ExtendedButton::OnPointerDown(const engine::PointerEventData& e) {
  engine::Button::OnPointerDown(e);
  DoInputFeedback(true);
  if (OnDownEvent) OnDownEvent(e);
  if (onDown) onDown();
}

void ExtendedButton::OnPointerUp(const engine::PointerEventData& e) {
  engine::Button::OnPointerUp(e);
  DoInputFeedback(false);
  if (OnUpEvent) OnUpEvent(e);
  if (onUp) onUp();
}

void ExtendedButton::OnBeginDrag(const engine::PointerEventData& e) {
  if (OnBeginDragEvent) OnBeginDragEvent(e);
}
void ExtendedButton::OnDrag(const engine::PointerEventData& e) {
  if (OnDragEvent) OnDragEvent(e);
}
void ExtendedButton::OnEndDrag(const engine::PointerEventData& e) {
  if (OnEndDragEvent) OnEndDragEvent(e);
}

}  // namespace VantrelSDKSlim
