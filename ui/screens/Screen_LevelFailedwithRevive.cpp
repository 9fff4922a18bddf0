/*
 * Runs a timed choice between playing on and ending the level. Enabling the screen starts a tween
 * that lowers the remaining seconds, and its updates drive the ring and the number. The revive
 * video, the decline button and the tween's end then compete to settle the showing through one
 * decided flag, which the winner sets and the others test. Each opening also takes a new number,
 * so an answer to a video from an earlier showing can be told apart.
 */
#include "ui/screens/Screen_LevelFailedwithRevive.h"

#include <cmath>
#include <string>

#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Timers.h"
#include "engine/tween/TweenManager.h"
#include "ui/menus/MenuVariablesEditor.h"

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::eRewardVideoCallResult;
using VantrelSDKSlim::ExtensionMethods;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::MenuSettings;

namespace {

VantrelSDKSlim::Animation::TweenData NoThanksTiming() {
  const auto& menu = MenuSettings();
  return {menu.TimeToShowNoThanks, menu.ShowNoThanksDuration, menu.ShowNoThanksEase, 0};
}

int StoredLevel() {
  VantrelSDKSlim::StorageManager* storage = VantrelSDKSlim::StorageManager::Instance();
  return storage ? storage->CurrentLevel() : 0;
}

}  // namespace

void Screen_LevelFailedwithRevive::SetRefs() {
  MenuScreenBase::SetRefs();
  m_LevelNumber = ExtensionMethods::FindDeepChild<engine::Text>(Node(), "Level ID");
  m_RVCircle = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "RV Circle");
  m_ReviveTime = ExtensionMethods::FindDeepChild<engine::Text>(Node(), "Revive Time");
  m_ReviveTimeScaler = ExtensionMethods::FindDeepChild<VantrelSDKSlim::Scaler>(Node(), "Revive Time");
  m_ReviveButton = ExtensionMethods::FindDeepChild<VantrelSDKSlim::ExtendedButton_RV>(Node(), "Revive Button");
  m_NoThanks = ExtensionMethods::FindDeepChild<VantrelSDKSlim::ExtendedButton_FadeAnim>(Node(), "No Thanks Button");
}

void Screen_LevelFailedwithRevive::OnEnable() {
  ++m_Showing;
  m_Decided = false;
  // Copied by value into the video callbacks. If a video starts in showing 3 and the screen has
  // reopened as 4, m_Decided is false again, but the 3 no longer matches and mayRevive turns the
  // answer away.
  const unsigned showing = m_Showing;
  engine::Ref<Screen_LevelFailedwithRevive> self(this);
  if (auto* revive = m_ReviveButton.Get())
    revive->Setup([self](eRewardVideoCallResult r) { if (auto* s = self.Get()) s->OnRewardVideoResult(r); },
                  [self, showing] {
                    auto* s = self.Get();
                    if (s && s->mayRevive(showing)) s->OnRevived();
                  },
                  [self, showing] {
                    auto* s = self.Get();
                    if (s && s->mayRevive(showing)) s->OnVideoFailed();
                  },
                  std::string(VantrelSDKSlim::RewardVideoPlacementIDs::LevelFailedRevive_ReviveRV), {});
  if (auto* noThanks = m_NoThanks.Get()) noThanks->Setup(NoThanksTiming(), [self] {
      if (auto* s = self.Get()) s->OnGameOver();
    });
  // Must be set before startCountdown, which takes it both as the start value and as the length of
  // the tween.
  m_CurrReviveDuration = MenuSettings().TimeToAllowRevive;
  if (auto* ring = m_RVCircle.Get()) ring->FillAmount = 1;
  m_ShownSeconds = -1;
  // Writing the number here keeps the first update from pulsing: with 10 seconds allowed, 9.98
  // left still rounds up to 10, which is already shown.
  showSeconds(static_cast<int>(std::ceil(m_CurrReviveDuration)));
  startCountdown();
  if (auto* level = m_LevelNumber.Get()) level->Value = "LEVEL " + std::to_string(StoredLevel());
}

void Screen_LevelFailedwithRevive::OnDisable() {
  // Hidden by a reset or at the end of its close: whatever answer comes later is not for it.
  m_Decided = true;
  stopCountdown();
}

void Screen_LevelFailedwithRevive::Reset() {
  m_Decided = true;
  stopCountdown();
  // A block started by a video must not give a hidden screen's buttons back later.
  if (engine::Timers* timers = engine::Timers::Current()) timers->Cancel(this, "SetButtonsInteractivityOn");
  MenuScreenBase::Reset();
}

void Screen_LevelFailedwithRevive::Close(bool animate) {
  // Settled before the base class starts closing, so a tap or a video answer that comes in during
  // the closing animation changes nothing.
  m_Decided = true;
  stopCountdown();
  if (engine::Timers* timers = engine::Timers::Current()) timers->Cancel(this, "SetButtonsInteractivityOn");
  MenuScreenBase::Close(animate);
}

bool Screen_LevelFailedwithRevive::mayRevive(unsigned showing) const {
  if (showing != m_Showing || m_Decided || !Node()->ActiveInHierarchy()) return false;
  const GameManagerBase* gm = GameManagerBase::Instance();
  return gm && gm->GameState == eGameState::GamePreOver;
}

// Success here means that the video has started, not that it was watched; the reward comes later
// through OnRevived. Any other result leaves the countdown as it is.
void Screen_LevelFailedwithRevive::OnRewardVideoResult(eRewardVideoCallResult result) {
  if (result != eRewardVideoCallResult::Success || m_Decided) return;
  SetButtonsInteractivityOff(true);
  if (m_CircleTween.IsActive()) m_CircleTween.Pause();
}

void Screen_LevelFailedwithRevive::OnRevived() {
  if (m_Decided) return;
  // Goes up before LevelContinue, so whatever that call sets off on this screen finds the outcome
  // already taken.
  m_Decided = true;
  stopCountdown();
  if (engine::Log::TraceEnabled()) engine::Log::Trace("revive taken");
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->LevelContinue();
  if (Node()->ActiveInHierarchy()) Close();
}

void Screen_LevelFailedwithRevive::OnVideoFailed() {
  if (m_Decided) return;
  // Resumes the paused tween where it stood: a video that failed with 6.4 seconds left gives back
  // 6.4 seconds, not a full ring.
  if (m_CircleTween.IsActive()) m_CircleTween.Play();
  SetButtonsInteractivityOn();
}

void Screen_LevelFailedwithRevive::OnGameOver() {
  if (m_Decided) return;
  m_Decided = true;
  ResetButtonsState();
  stopCountdown();
  if (engine::Log::TraceEnabled()) engine::Log::Trace("revive declined");
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->GameOver(true);
  // With the revive screen open the game over resets the game, which has hidden it already.
  if (Node()->ActiveInHierarchy()) Close();
}

void Screen_LevelFailedwithRevive::startCountdown() {
  // Two live tweens would both write m_CurrReviveDuration, so an earlier one is killed first.
  stopCountdown();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  // With no tween manager the ring stays full and no time runs out; the buttons alone settle the
  // showing.
  if (!tweens) return;
  engine::Ref<Screen_LevelFailedwithRevive> self(this);
  // The duration equals the start value and the ease is linear, so the value falls by one per
  // second and can be read directly as seconds left: from 10 it is 7.5 after 2.5 seconds.
  m_CircleTween = tweens->To(&m_CurrReviveDuration, 0.0f, m_CurrReviveDuration);
  m_CircleTween.SetEase(engine::Ease::Linear)
      .SetTarget(this)
      .OnUpdate([self] {
        if (auto* s = self.Get()) s->onCountdownUpdate();
      })
      .OnComplete([self] {
        auto* s = self.Get();
        if (!s) return;
        s->m_CircleTween = {};  // finished: nothing left to stop
        s->OnGameOver();
      });
}

void Screen_LevelFailedwithRevive::stopCountdown() {
  if (m_CircleTween.IsActive()) m_CircleTween.Kill();
  m_CircleTween = {};
}

void Screen_LevelFailedwithRevive::onCountdownUpdate() {
  const float total = MenuSettings().TimeToAllowRevive;
  const float left = std::fmax(m_CurrReviveDuration, 0.0f);
  // With 10 seconds in total and 6.4 left the ring stands at 0.64 and the number at 7. A total of
  // zero gives an empty ring instead of a division by zero.
  if (auto* ring = m_RVCircle.Get()) ring->FillAmount = total > 0 ? left / total : 0.0f;
  const int seconds = static_cast<int>(std::ceil(left));
  // The ring moves on every update, but text and pulse wait for the rounded number to change: 7
  // stays up until 6 seconds or less are left.
  if (seconds == m_ShownSeconds) return;
  showSeconds(seconds);
  if (auto* pulse = m_ReviveTimeScaler.Get()) pulse->RestartAnimation();
}

void Screen_LevelFailedwithRevive::showSeconds(int seconds) {
  m_ShownSeconds = seconds;
  if (auto* text = m_ReviveTime.Get()) text->Value = std::to_string(seconds);
}
