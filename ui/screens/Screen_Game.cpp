/*
 * Runs the play screen from the level's start to its end. Enabling it subscribes to the round and
 * level events, blanks the counter and hints, then starts either the tutorial or the plain game.
 * After that the events drive it: a round showing its target image begins a count-down, and level
 * ends and revives hide or show the content. Disabling removes the same five subscriptions, so the
 * two lists must stay in step.
 */
#include "ui/screens/Screen_Game.h"

#include <charconv>

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/level/LevelManager.h"

using VantrelSDKSlim::ExtensionMethods;
using GameManagerBase = VantrelSDKSlim::GameManagerV1::GameManagerBase;

namespace {
void SetActive(const engine::Ref<engine::SceneNode>& node, bool active) {
  if (engine::SceneNode* n = node.Get()) n->SetActive(active);
}
}  // namespace

void Screen_Game::SetRefs() {
  MenuScreenBase::SetRefs();
  m_Counter = ExtensionMethods::FindDeepChild<engine::Text>(Node(), "Counter");
  m_MoveTutorial = ExtensionMethods::FindDeepChild(Node(), "Move Tutorial");
  m_TargetCellTutorial = ExtensionMethods::FindDeepChild(Node(), "Target Cell Tutorial");
}

// Without a storage manager this gives 0, which is not level 1, so the tutorial is skipped and the
// plain game starts.
int Screen_Game::currentLevel() {
  VantrelSDKSlim::StorageManager* storage = VantrelSDKSlim::StorageManager::Instance();
  return storage ? storage->CurrentLevel() : 0;
}

// Switches the canvas group's node as a whole; the active flags of the hints beneath it are left
// as they were.
void Screen_Game::setShown(bool i_Shown) {
  if (engine::CanvasGroup* group = CanvasGroup()) group->Node()->SetActive(i_Shown);
}

void Screen_Game::OnEnable() {
  LevelManager::OnRoundStateChanged.Add(this, &Screen_Game::onRoundStateChanged);
  GameManagerBase::OnLevelCompleted.Add(this, &Screen_Game::onLevelCompleted);
  GameManagerBase::OnLevelFailed.Add(this, &Screen_Game::onLevelEnded);
  GameManagerBase::OnLevelFailedNoContinue.Add(this, &Screen_Game::onLevelEnded);
  GameManagerBase::OnLevelContinue.Add(this, &Screen_Game::onLevelContinue);
  // The previous level's end left the content hidden, so it has to be shown again here.
  setShown(true);
  if (engine::Text* counter = m_Counter.Get()) counter->Value.clear();
  SetActive(m_MoveTutorial, false);
  SetActive(m_TargetCellTutorial, false);

  if (currentLevel() == 1) {
    engine::Routines* routines = engine::Routines::Current();
    if (!routines) return;
    // Keeps a single tutorial going: an earlier one still in its wait would spawn the bots a
    // second time.
    routines->Stop(m_TutorialRoutine);
    m_TutorialRoutine = routines->Start(this, tutorial());
  } else if (LevelManager* level = LevelManager::Instance()) {
    level->StartGameWithoutTutorial();
  }
}

void Screen_Game::OnDisable() {
  LevelManager::OnRoundStateChanged.Remove(this, &Screen_Game::onRoundStateChanged);
  GameManagerBase::OnLevelCompleted.Remove(this, &Screen_Game::onLevelCompleted);
  GameManagerBase::OnLevelFailed.Remove(this, &Screen_Game::onLevelEnded);
  GameManagerBase::OnLevelFailedNoContinue.Remove(this, &Screen_Game::onLevelEnded);
  GameManagerBase::OnLevelContinue.Remove(this, &Screen_Game::onLevelContinue);
}

// Shows the move hint, waits kTutorialBotsDelay, then spawns the bots and swaps the move hint for
// the target cell hint.
engine::Routine Screen_Game::tutorial() {
  if (LevelManager* level = LevelManager::Instance()) level->StartTutorial();
  SetActive(m_MoveTutorial, true);
  co_await engine::WaitSeconds(kTutorialBotsDelay);
  // Looked up again instead of kept from before the wait, since the manager may have gone in the
  // meantime.
  if (LevelManager* level = LevelManager::Instance()) {
    level->TutorialSpawnBots();
    level->TutorialShowImages();
  }
  SetActive(m_MoveTutorial, false);
  SetActive(m_TargetCellTutorial, true);
}

// The target hint is switched off itself, not just hidden with the rest, so showing the content
// again does not bring it back. A failed level leaves it on, and a revive then shows it as it was.
void Screen_Game::onLevelCompleted() {
  // The stored level moves on only after this event, so level 1 still reads as 1 here.
  if (currentLevel() == 1) SetActive(m_TargetCellTutorial, false);
  onLevelEnded();
}

// The rounds may run on under a level's end, the counter and the hints keep their own state,
// but nothing of them shows over the end.
void Screen_Game::onLevelEnded() { setShown(false); }

void Screen_Game::onLevelContinue() { setShown(true); }

void Screen_Game::onRoundStateChanged(eRoundState state, int /*round*/) {
  if (state == eRoundState::ShowTargetImage) CountDown(kCountDownFrom);
}

// From 3 the chain shows 3 at once, 2 after one second, 1 after two, and blanks the counter after
// three. The call with 0 returns before scheduling, which is what ends the chain.
void Screen_Game::CountDown(int number) {
  engine::Text* counter = m_Counter.Get();
  if (!counter) return;
  if (number <= 0) {
    counter->Value.clear();
    return;
  }
  const CounterParametersEditor& p =
      VantrelSDKSlim::ConfigSections::Or<CustomizationParametersEditor>().CounterParameters;
  engine::SceneNode* node = counter->Node();
  node->SetLocalScale(p.CountDownStartScale);
  // Written into the text's own buffer: short numbers never allocate.
  char digits[12];
  // to_chars adds no terminating zero, so the text is assigned from the range up to written.ptr.
  // Twelve chars are enough for any 32-bit int, whose longest form has eleven.
  const auto written = std::to_chars(digits, digits + sizeof(digits), number);
  counter->Value.assign(digits, written.ptr);

  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens) return;
  // Finishes a punch still running on the counter, so that two never pull at its scale together.
  tweens->Complete(node);
  engine::TweenPunchScale(node, p.CountDownPunch, p.CountDownPunchDuration, p.CountDownPunchViberato,
                          p.CountDownPunchElisticity)
      .SetEase(p.CountDownPunchEase)
      .SetUpdate(true);
  // Not targeted at the counter: finishing the counter's punch must not finish this chain.
  tweens->DelayedCall(1.0f, [self = engine::Ref<Screen_Game>(this), next = number - 1] {
    // Resolved when the call fires, not when it is scheduled, so a screen that has gone by then is
    // skipped.
    if (Screen_Game* screen = self.Get()) screen->CountDown(next);
  }).SetTarget(this);
}
