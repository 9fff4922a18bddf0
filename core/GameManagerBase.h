// The game loop: the one authority on the game's state. Every step of a level is announced
// through the static events below; handlers run synchronously, in subscription order.
// Not here: ads, analytics and menus. The game's own loop (game/GameManager) derives from this
// one and tells them of each step through the Before... hooks, which run before the step's
// event is raised, and opens the end screens after it.
#pragma once
#include <utility>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

enum class eGameState : int32_t { Idle = 0, Playing = 1, Paused = 2, GamePreOver = 3, GameOver = 4, Finished = 5, IsReloading = 6 };
const char* ToString(eGameState s);

namespace GameManagerV1 {

class GameManagerBase : public Singleton<GameManagerBase> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::GameManager);
  using LevelEvent = engine::Event<>;
  using GameEvent = engine::Event<>;
  using OnScreenChangedEvent = engine::Event<int, int>;

  static inline LevelEvent OnLevelLoaded, OnLevelStarted, OnLevelCompleted, OnLevelFailed, OnLevelFailedNoContinue,
      OnLevelContinue;
  static inline GameEvent OnGameReset, OnLevelReset, OnGamePause, OnGameUnPause;
  static inline OnScreenChangedEvent OnScreenChanged;

  eGameState GameState = eGameState::Idle;
  int CurrContinueAmount = 0;
  std::pair<int, int> m_OriginalRes{0, 0};
  bool ShowLogs = false;

  // Reads and writes the remote value of the same name.
  int MaxContinueAmount() const;
  void SetMaxContinueAmount(int v);

  void OnAwakeEvent() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnEnable() override;
  void Update() override;

  virtual void OnFirebaseRemotConfigUpdated(bool i_IsUpdated);
  virtual void GameOver(bool i_ForceNoContinue);
  virtual void ResetGame();
  virtual void ResetLevel();
  virtual void KillAllTweensWithExclusionsList();
  virtual void PauseGame();
  virtual void UnPauseGame();
  virtual void LevelLoaded();
  virtual void StartGame();
  virtual void LevelStarted();
  virtual void LevelCompleted();
  virtual void LevelContinue();
  virtual void LevelFailed();
  virtual void LevelFailedNoContinue();
  virtual void SimulateLevelCompleted();
  virtual void SimulateLevelFailedWithRevive();
  virtual void SimulateLevelFailed();
  virtual void SimulatePrevLevel();
  virtual void SimulateNextLevel();
  virtual void SimulateResetLevel();
  virtual void SimulateResetGame();
  // Authoring-time reset of the component: back to Idle without an event.
  void Reset();

  // The level is won from the moment it is decided, though LevelCompleted follows the winner's
  // dance: from then until the next start no game over is taken, whoever reports it.
  void LockWin();
  bool IsWinLocked() const { return m_IsWinLocked; }

  void SetDefaultFPS();
  void RaiseOnLevelCompleted() { OnLevelCompleted.Raise(); }
  void RaiseOnLevelContinue() { OnLevelContinue.Raise(); }

 protected:
  // Each runs inside its step, after the state changed and before the step's event.
  virtual void BeforeLevelLoaded() {}
  virtual void BeforeLevelStarted() {}
  virtual void BeforeLevelCompleted() {}
  virtual void BeforeLevelContinue() {}
  virtual void BeforeLevelFailedNoContinue() {}
  // A debug operation is about to change the level.
  virtual void OnShortcutKeyPressed() {}

 private:
  void resetState();
  void ensurePlaying();

  bool m_IsWinLocked = false;
  bool m_LevelEverLoaded = false;  // a reset before the first frame already loaded one
};

}  // namespace GameManagerV1

using GameManagerV1::GameManagerBase;

}  // namespace VantrelSDKSlim
