/*
 * Moves a level through its states. Starting, completing, continuing and failing set GameState
 * first, then run the step's Before hook where it has one, then raise the static event, so
 * handlers see the new state. Both resets return to Idle, raise their own event and load the level
 * again. GameOver chooses between a failure that can be continued and a final one, and the
 * Simulate methods drive these same steps for debugging.
 */
#include "core/GameManagerBase.h"

#include "core/StorageManagerBase.h"
#include "core/debug/DebugVariablesEditor.h"
#include "core/ConfigSections.h"
#include "core/TweenIDs.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "core/remote/RemoteSettingsManager.h"

namespace VantrelSDKSlim {

const char* ToString(eGameState s) {
  switch (s) {
    case eGameState::Idle: return "Idle";
    case eGameState::Playing: return "Playing";
    case eGameState::Paused: return "Paused";
    case eGameState::GamePreOver: return "GamePreOver";
    case eGameState::GameOver: return "GameOver";
    case eGameState::Finished: return "Finished";
    case eGameState::IsReloading: return "IsReloading";
  }
  // Reached by a value outside the enum, such as one cast from an integer.
  return "?";
}

namespace GameManagerV1 {
namespace {
void SetTimeScaleOne() {
  if (engine::Time* t = engine::Time::Current()) t->SetTimeScale(1);
}
}  // namespace

// Without a remote settings manager the limit is 0, so GameOver goes straight to the final
// failure.
int GameManagerBase::MaxContinueAmount() const {
  RemoteSettingsManager* r = RemoteSettingsManager::Instance();
  return r ? r->m_FirebaseRemoteConfig.MaxContinueAmount.Value() : 0;
}

void GameManagerBase::SetMaxContinueAmount(int v) {
  if (RemoteSettingsManager* r = RemoteSettingsManager::Instance()) r->m_FirebaseRemoteConfig.MaxContinueAmount.SetValue(v);
}

void GameManagerBase::OnAwakeEvent() {
  Singleton<GameManagerBase>::OnAwakeEvent();
  // Seeds the size Update compares against, so the initial size is not announced as a change.
  m_OriginalRes = {engine::Screen::Width(), engine::Screen::Height()};
  SetDefaultFPS();
  if (const auto* debug = ConfigSections::Get<DebugVariablesEditor>()) debug->InitOnGameManagerAwakeEvent();
  if (StorageManager* s = StorageManager::Instance()) {
    s->SetGameOverSessionAttempts(0);
    s->SetGameWonSessionAttempts(0);
  }
  GameState = eGameState::Idle;
  CurrContinueAmount = 0;
  KillAllTweensWithExclusionsList();
  SetTimeScaleOne();
}

void GameManagerBase::OnEnable() {
  RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Add(this, &GameManagerBase::OnFirebaseRemotConfigUpdated);
}

void GameManagerBase::OnDisable() {
  RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Remove(this, &GameManagerBase::OnFirebaseRemotConfigUpdated);
}

void GameManagerBase::OnDestroy() {}

void GameManagerBase::Start() {
  // The first level loads here unless a game reset came first and loaded it: a second load
  // would build a second board over the first.
  if (!m_LevelEverLoaded) LevelLoaded();
}

// Polls the size; storing it before raising means a turn from 1080x1920 to 1920x1080 is announced
// once.
void GameManagerBase::Update() {
  int w = engine::Screen::Width(), h = engine::Screen::Height();
  if (w != m_OriginalRes.first || h != m_OriginalRes.second) {
    m_OriginalRes = {w, h};
    OnScreenChanged.Raise(w, h);
  }
}

void GameManagerBase::OnFirebaseRemotConfigUpdated(bool) {}

// With a limit of 1, the first failure finds 0 >= 1 false and can be continued; LevelContinue
// makes the count 1, so the next one is final.
void GameManagerBase::GameOver(bool i_ForceNoContinue) {
  if (m_IsWinLocked || GameState == eGameState::Finished) {
    if (engine::Log::TraceEnabled()) engine::Log::Trace("game over refused: the level is already won");
    return;
  }
  if (CurrContinueAmount >= MaxContinueAmount() || i_ForceNoContinue)
    LevelFailedNoContinue();
  else
    LevelFailed();
}

// Ignored outside Playing; resetState and LevelStarted clear the lock.
void GameManagerBase::LockWin() {
  if (GameState == eGameState::Playing) m_IsWinLocked = true;
}

void GameManagerBase::resetState() {
  m_IsWinLocked = false;
  GameState = eGameState::Idle;
  CurrContinueAmount = 0;
  KillAllTweensWithExclusionsList();
  SetTimeScaleOne();
}

// State is clean before the reset handlers run, and they finish clearing up before LevelLoaded
// announces the new level.
void GameManagerBase::ResetGame() {
  resetState();
  OnGameReset.Raise();
  LevelLoaded();
}

void GameManagerBase::ResetLevel() {
  resetState();
  OnLevelReset.Raise();
  LevelLoaded();
}

void GameManagerBase::Reset() { resetState(); }

// Tweens whose ids are on the exclusion list keep running through a reset.
void GameManagerBase::KillAllTweensWithExclusionsList() {
  if (engine::TweenManager* t = engine::TweenManager::Current())
    t->KillAllExcept(TweenIDs::IdsToExcludeFromGameReset());
}

// The event goes out in every state, but only Playing becomes Paused: a pause during GamePreOver
// leaves that state in place.
void GameManagerBase::PauseGame() {
  if (GameState == eGameState::Playing) GameState = eGameState::Paused;
  OnGamePause.Raise();
}

void GameManagerBase::UnPauseGame() {
  if (GameState == eGameState::Paused) GameState = eGameState::Playing;
  OnGameUnPause.Raise();
}

void GameManagerBase::LevelLoaded() {
  m_LevelEverLoaded = true;
  BeforeLevelLoaded();
  OnLevelLoaded.Raise();
}

void GameManagerBase::StartGame() { LevelStarted(); }

void GameManagerBase::LevelStarted() {
  m_IsWinLocked = false;
  GameState = eGameState::Playing;
  CurrContinueAmount = 0;
  BeforeLevelStarted();
  OnLevelStarted.Raise();
}

void GameManagerBase::LevelCompleted() {
  GameState = eGameState::Finished;
  // Counted before the hook and the event, so both read a total that includes this win.
  if (StorageManager* s = StorageManager::Instance()) s->SetGameWonSessionAttempts(s->GameWonSessionAttempts() + 1);
  BeforeLevelCompleted();
  OnLevelCompleted.Raise();
}

// Unlike LevelStarted it keeps the count and adds to it, which is how GameOver's limit is
// eventually reached.
void GameManagerBase::LevelContinue() {
  GameState = eGameState::Playing;
  ++CurrContinueAmount;
  BeforeLevelContinue();
  OnLevelContinue.Raise();
}

// No attempt is counted here, since the level may still be continued.
void GameManagerBase::LevelFailed() {
  GameState = eGameState::GamePreOver;
  OnLevelFailed.Raise();
}

void GameManagerBase::LevelFailedNoContinue() {
  GameState = eGameState::GameOver;
  if (StorageManager* s = StorageManager::Instance())
    s->SetGameOverSessionAttempts(s->GameOverSessionAttempts() + 1);
  BeforeLevelFailedNoContinue();
  OnLevelFailedNoContinue.Raise();
}

void GameManagerBase::SetDefaultFPS() {
  engine::Application::SetTargetFrameRate(60);
}

// Any state but Playing, Paused included, goes through a full reset and start first.
void GameManagerBase::ensurePlaying() {
  if (GameState == eGameState::Playing) return;
  ResetGame();
  StartGame();
}

void GameManagerBase::SimulateLevelCompleted() {
  ensurePlaying();
  LevelCompleted();
}

void GameManagerBase::SimulateLevelFailedWithRevive() {
  ensurePlaying();
  // A limit of 0 would make GameOver's 0 >= 0 test true and skip the revive path.
  if (MaxContinueAmount() == 0) SetMaxContinueAmount(1);
  CurrContinueAmount = 0;
  GameOver(false);
}

void GameManagerBase::SimulateLevelFailed() {
  ensurePlaying();
  GameOver(true);
}

void GameManagerBase::SimulatePrevLevel() {
  OnShortcutKeyPressed();
  // Never goes below the start level: if that is 1, stepping back from 1 gives max(0, 1) = 1.
  if (StorageManager* s = StorageManager::Instance()) s->SetCurrentLevel(std::max(s->CurrentLevel() - 1, s->DefaultStartlevel));
  ResetGame();
}

void GameManagerBase::SimulateNextLevel() {
  OnShortcutKeyPressed();
  // Stored before the reset, so the load that follows finds the new level number.
  if (StorageManager* s = StorageManager::Instance()) s->SetCurrentLevel(s->CurrentLevel() + 1);
  ResetGame();
}

// The same level from its start screen, as a fresh load builds it: the game reset is what sends
// the old level's pieces back to their pools and the menus back to the start.
void GameManagerBase::SimulateResetLevel() {
  OnShortcutKeyPressed();
  ResetGame();
}

void GameManagerBase::SimulateResetGame() {
  OnShortcutKeyPressed();
  ResetGame();
}

}  // namespace GameManagerV1
}  // namespace VantrelSDKSlim
