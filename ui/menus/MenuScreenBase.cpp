/*
 * Takes a menu screen through opening and closing: a start notice to the menu manager, a fade of
 * the canvas group, then an end notice. Both directions meet in fade, which calls the end step
 * from the tween's completion, or at once when no tween runs. Around these steps the screen
 * switches its buttons off and restores them from the values SetRefs recorded, so SetRefs has to
 * run before the first opening.
 */
#include "ui/menus/MenuScreenBase.h"

#include "core/ExtensionMethods.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Timers.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"
#include "ui/menus/MenuManager.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace VantrelSDKSlim::MenuManagerV1 {

void MenuScreenBase::SetRefs() {
  m_CanvasGroup = ExtensionMethods::FindDeepChild<engine::CanvasGroup>(Node(), "Canvas Group");
  m_AllPlainButtons.clear();
  m_AllPlainButtonsOriginalInteractivity.clear();
  m_AllExtendedButtons.clear();
  for (engine::Button* b : Node()->GetComponentsInChildren<engine::Button>(true)) {
    if (auto* extended = dynamic_cast<ExtendedButton*>(b)) {
      m_AllExtendedButtons.emplace_back(extended);
    } else {
      m_AllPlainButtons.emplace_back(b);
      // Pushed together with the button, so index i means the same button in both lists. Run this
      // while the buttons hold their authored values: after ResetButtonsState it would record
      // false for each.
      m_AllPlainButtonsOriginalInteractivity.push_back(b->Interactable);
    }
  }
}

void MenuScreenBase::Reset() {
  // A fade still running would otherwise finish later and record the screen again.
  if (engine::TweenManager* tweens = engine::TweenManager::Current(); tweens && m_CanvasGroup)
    tweens->Kill(m_CanvasGroup.Get());
  // Sets the end state directly, without the start and end steps, so the manager is not told; it
  // clears its own list on a game reset.
  Node()->SetActive(!m_HideOnReset);
  if (m_CanvasGroup) m_CanvasGroup->Alpha = m_HideOnReset ? 0.0f : 1.0f;
}

void MenuScreenBase::Open() { Open(DefaultAnimateOnOpen); }
void MenuScreenBase::Close() { Close(DefaultAnimateOnClose); }

void MenuScreenBase::Open(bool animate) {
  // Stored first because OnScreenOpenStart and OpenAnim take no argument and read it from here.
  m_AnimateOnOpen = animate;
  OnScreenOpenStart();
  OpenAnim();
  // When the fade ends at once, OnScreenOpenEnd has already run, so this overwrites what its
  // handlers did to the plain buttons.
  ResetPlainButtonsToOriginalInteractivity();
}

void MenuScreenBase::OpenAnim() {
  Node()->SetActive(true);
  if (m_CanvasGroup) m_CanvasGroup->Alpha = 0;
  fade(1, m_AnimateOnOpen ? MenuSettings().ScreenFadeInDuration : 0.0f, true);
}

void MenuScreenBase::OnScreenOpenEnd() {
  if (engine::Log::TraceEnabled()) engine::Log::Trace("screen opened " + Node()->Name());
  // An override has to call this version, or the manager does not list the screen as open.
  if (MenuManager* menus = MenuManager::Instance()) menus->OnMenu_ScreenOpenEnd(this);
}

void MenuScreenBase::Close(bool animate) {
  m_AnimateOnClose = animate;
  OnScreenCloseStart();
  // Has to come before CloseAnim, which without a fade goes straight on to OnScreenCloseEnd and
  // deactivates the node.
  ResetButtonsState();
  CloseAnim();
}

void MenuScreenBase::CloseAnim() {
  fade(0, m_AnimateOnClose ? MenuSettings().ScreenFadeOutDuration : 0.0f, false);
}

void MenuScreenBase::OnScreenCloseEnd() {
  if (engine::Log::TraceEnabled()) engine::Log::Trace("screen closed " + Node()->Name());
  if (MenuManager* menus = MenuManager::Instance()) menus->OnMenu_ScreenCloseEnd(this);
  Node()->SetActive(false);
}

void MenuScreenBase::OnScreenOpenStart() {
  if (engine::Log::TraceEnabled())
    engine::Log::Trace("screen opening " + Node()->Name() + (m_AnimateOnOpen ? " (fade)" : ""));
  if (MenuManager* menus = MenuManager::Instance()) menus->OnMenu_ScreenOpenStart(this);
}

void MenuScreenBase::OnScreenCloseStart() {
  if (engine::Log::TraceEnabled())
    engine::Log::Trace("screen closing " + Node()->Name() + (m_AnimateOnClose ? " (fade)" : ""));
  if (MenuManager* menus = MenuManager::Instance()) menus->OnMenu_ScreenCloseStart(this);
}

void MenuScreenBase::fade(float alpha, float duration, bool opening) {
  engine::TweenHandle h;
  if (m_CanvasGroup) h = engine::TweenFade(m_CanvasGroup.Get(), alpha, duration);
  if (!h.IsActive()) {  // nothing to fade (or no tween runner): the step ends at once
    if (m_CanvasGroup) m_CanvasGroup->Alpha = alpha;
    if (opening) OnScreenOpenEnd();
    else OnScreenCloseEnd();
    return;
  }
  // A handle and a flag fit the callback's inline storage; a member pointer would not.
  engine::Ref<MenuScreenBase> self(this);
  h.SetUpdate(true).OnComplete([self, opening] {
    // The screen may be gone by the time the fade completes, so it is looked up again through the
    // reference.
    MenuScreenBase* s = self.Get();
    if (!s) return;
    if (opening) s->OnScreenOpenEnd();
    else s->OnScreenCloseEnd();
  });
}

void MenuScreenBase::ResetButtonsState() {
  for (const auto& b : m_AllExtendedButtons)
    if (ExtendedButton* button = b.Get()) button->ResetState();
  // Plain buttons stay off until the next opening restores them; extended buttons are left to
  // their own ResetState.
  for (const auto& b : m_AllPlainButtons)
    if (engine::Button* button = b.Get()) button->Interactable = false;
}

void MenuScreenBase::ResetPlainButtonsToOriginalInteractivity() {
  // With recorded values {true, false} the second button stays off after opening. The second bound
  // covers a derived class that changes only one of the two lists.
  for (size_t i = 0; i < m_AllPlainButtons.size() && i < m_AllPlainButtonsOriginalInteractivity.size(); ++i)
    if (engine::Button* button = m_AllPlainButtons[i].Get()) button->Interactable = m_AllPlainButtonsOriginalInteractivity[i];
}

// Passing true also switches on plain buttons that were recorded as off; the recorded values come
// back at the next opening.
void MenuScreenBase::SetButtonsInteractivity(bool value) {
  for (const auto& b : m_AllExtendedButtons)
    if (ExtendedButton* button = b.Get()) button->SetInteractable(value);
  for (const auto& b : m_AllPlainButtons)
    if (engine::Button* button = b.Get()) button->Interactable = value;
}

void MenuScreenBase::SetButtonsInteractivityOn() { SetButtonsInteractivity(true); }

void MenuScreenBase::SetButtonsInteractivityOff(bool turnOnWithTimer) {
  SetButtonsInteractivity(false);
  if (!turnOnWithTimer) return;
  // Real time: a reward video may stop the game clock while it shows.
  if (engine::Timers* timers = engine::Timers::Current())
    timers->Schedule(this, "SetButtonsInteractivityOn", MenuSettings().RV_ButtonBlockDuration,
                     [this] { SetButtonsInteractivityOn(); }, true);
}

void MenuScreenBase::OpenDebug() {
  if (engine::Application::IsPlaying()) Open();
}
void MenuScreenBase::CloseDebug() {
  if (engine::Application::IsPlaying()) Close();
}

}  // namespace VantrelSDKSlim::MenuManagerV1
