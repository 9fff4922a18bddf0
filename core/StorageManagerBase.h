// Typed front of the preference store for the framework's persisted values, plus the per-run
// counters of the game loop and the ad pacing. Every read and write goes straight to the store.
#pragma once
#include <string_view>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "core/eCollectableType.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

class StorageManager;

class StorageManagerBase : public Singleton<StorageManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::StorageManager);
  using eCollectableType = Collectable::eCollectableType;

  static inline engine::Event<int> OnCoinsAmountChanged;
  static inline engine::Event<eCollectableType, int, int> OnCollectableAmountChanged;

  // Settings and per-run values.
  int DefaultStartlevel = 1;
  int InterstitialCoolDownCounter = 0;

  void OnAwakeEvent() override;
  void Update() override;

  // Persisted values.
  int GameLaunchCount() const;
  void SetGameLaunchCount(int v);
  bool IsGDPRConsentGiven() const;
  void SetIsGDPRConsentGiven(bool v);
  int CurrentLevelAttempts() const;
  void SetCurrentLevelAttempts(int v);
  int TotalAttempts() const;
  void SetTotalAttempts(int v);
  int TotalGameWins() const;
  void SetTotalGameWins(int v);
  int HighScore() const;
  void SetHighScore(int v);
  int HighScoreLevel() const;
  void SetHighScoreLevel(int v);
  int CoinsAmount() const;
  void SetCoinsAmount(int v);
  bool IsMusicMuted() const;
  void SetIsMusicMuted(bool v);
  bool IsSFXMuted() const;
  void SetIsSFXMuted(bool v);
  bool IsVibrationOn() const;
  void SetIsVibrationOn(bool v);
  int TotalVideosWatched() const;
  void SetTotalVideosWatched(int v);
  int TotalInterstitialsWatched() const;
  void SetTotalInterstitialsWatched(int v);

  // Per-run values with rules.
  int CurrentLevel() const { return m_CurrentLevel; }
  virtual void SetCurrentLevel(int v);
  int CurrentScore() const { return m_CurrentScore; }
  void SetCurrentScore(int v);
  int GameOverSessionAttempts() const { return m_GameOverSessionAttempts; }
  void SetGameOverSessionAttempts(int v);
  int GameWonSessionAttempts() const { return m_GameWonSessionAttempts; }
  void SetGameWonSessionAttempts(int v);
  bool IsFirstAttempt() const { return m_IsFirstAttempt; }
  bool IsFirstLaunch() const { return GameLaunchCount() < 2; }

  int GetCollectable(eCollectableType i_CollectableType) const;
  virtual void SetCollectable(eCollectableType i_CollectableType, int i_Amount);
  void AddCollectable(eCollectableType i_CollectableType, int i_AddAmount);
  void SubtractCollectable(eCollectableType i_CollectableType, int i_SubtractAmount);
  void ClearAllPrefs();
  void OpenPersistentPath();

 protected:
  static int getInt(std::string_view key, int def);
  static void setInt(std::string_view key, int v);

  int m_CurrentLevel = 0;
  int m_CurrentScore = 0;
  int m_GameOverSessionAttempts = 0;
  int m_GameWonSessionAttempts = 0;
  bool m_IsFirstAttempt = true;
  float m_Timer = 0;
};

class StorageManager : public StorageManagerBase {
 public:
  int ExtendedVariablePersistent() const { return getInt("ExtendedVariablePersistent", 0); }
  void SetExtendedVariablePersistent(int v) { setInt("ExtendedVariablePersistent", v); }
};

}  // namespace VantrelSDKSlim
