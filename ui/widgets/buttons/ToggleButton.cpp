/*
 * Runs two switches in which a tap, a Set call and an enabling all end in SetState. That one
 * method updates the picture, stores the state and then calls the callback, so the three cannot
 * disagree. The sliding switch also moves its knob, with a tween tagged by the component so that a
 * later change can find and stop it. References must be found by SetRefs before the rest has any
 * visible effect.
 */
#include "ui/widgets/buttons/ToggleButton.h"

#include "core/ExtensionMethods.h"
#include "engine/scene/SceneNode.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

using VantrelSDKSlim::ExtensionMethods;

namespace {
void KillTweensOf(const engine::Object* target) {
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(target);
}
}  // namespace

void ToggleButton::SetRefs() {
  m_Button = Node()->GetComponentInChildren<engine::Button>(true);
  m_Title = ExtensionMethods::FindDeepChild<engine::Text>(Node(), "Title");
  m_ToggleImage = Node()->GetComponentInChildren<VantrelSDKSlim::ImageToggle>(true);
  m_OffPosition = ExtensionMethods::FindDeepChild(Node(), "offPosition");
  m_OnPosition = ExtensionMethods::FindDeepChild(Node(), "onPosition");
}

void ToggleButton::OnEnable() {
  if (m_Button) m_Button->OnClick.Add(this, &ToggleButton::OnButtonDown);
  // Placed without animation: this ends a slide left over from before and puts the knob at its
  // marker. A callback that is already set is called here too.
  SetState(m_isOn, false);
}

void ToggleButton::OnDisable() {
  if (m_Button) m_Button->OnClick.Clear();
}

void ToggleButton::Set(const std::string& title, bool state, ToggleCallback callback) {
  if (m_Title) m_Title->Value = title;
  SetState(state, false);
  // Assigned after SetState, so a callback from an earlier Set still hears this change and the new
  // one does not.
  OnToggle = std::move(callback);
}

void ToggleButton::SetState(bool on, bool animate) {
  // A slide still running would go on pulling the knob towards the old marker.
  KillTweensOf(this);
  m_DummyTransform = on ? m_OnPosition : m_OffPosition;
  engine::SceneNode* marker = m_DummyTransform.Get();
  engine::SceneNode* knob = m_ToggleImage ? m_ToggleImage->Node() : nullptr;
  // The marker's local position is copied as it is, so markers and knob need matching parent
  // spaces. If either is missing, only the movement is skipped.
  if (marker && knob) {
    if (animate)
      engine::TweenMoveLocal(knob, marker->LocalPosition(), 0.25f).SetEase(engine::Ease::OutCirc).SetTarget(this);
    else
      knob->SetLocalPosition(marker->LocalPosition());
  }
  if (m_ToggleImage) m_ToggleImage->Set(on);
  // Stored before the callback runs, so a callback that asks IsOn gets the new state.
  m_isOn = on;
  if (OnToggle) OnToggle(on);
}

void ToggleButton::OnButtonDown() {
  KillTweensOf(this);
  SetState(!m_isOn, true);
}

void ToggleButton2::SetRefs() {
  m_Button = Node()->GetComponentInChildren<VantrelSDKSlim::ExtendedButton>(true);
  m_Title = ExtensionMethods::FindDeepChild<engine::Text>(Node(), "Title");
  m_ToggleImage = Node()->GetComponentInChildren<VantrelSDKSlim::ImageToggle>(true);
}

void ToggleButton2::OnEnable() {
  if (m_Button) m_Button->Setup([this] { OnButtonDown(); });
  SetState(m_isOn);
}

void ToggleButton2::Set(const std::string& title, bool state, ToggleCallback callback) {
  if (m_Title) m_Title->Value = title;
  SetState(state);
  // As in ToggleButton, the new callback is put in place only after the state is applied.
  OnToggle = std::move(callback);
}

void ToggleButton2::SetState(bool on) {
  if (m_ToggleImage) m_ToggleImage->Set(on);
  m_isOn = on;
  if (OnToggle) OnToggle(on);
}

void ToggleButton2::OnButtonDown() { SetState(!m_isOn); }
