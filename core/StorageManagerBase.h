// Typed front of the preference store for the framework's persisted values, plus the per-run
// counters of the game loop and the ad pacing. Every read and write goes straight to the store.
// Every stored integer is read through the range of values it may take (levels from the start
// level up, counts and coins never negative, all with room for the next step); a value outside
// it reads as the key's default, so a hand-edited or damaged store cannot play "level -5" or
// overflow on the next win. Booleans take any stored value (only 1 is true). Counters saturate
// at the top of their range.
#pragma once
#include <climits>
#include <string_view>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "core/eCollectableType.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

class StorageManager;

// The values a stored integer may take.
struct StoredRange {
  int min = INT_MIN;
  int max = INT_MAX;
  bool Holds(int v) const { return v >= min && v <= max; }
};

class StorageManagerBase : public Singleton<StorageManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::StorageManager);
  using eCollectableType = Collectable::eCollectableType;

  static inline engine::Event<int> OnCoinsAmountChanged;
  static inline engine::Event<eCollectableType, int, int> OnCollectableAmountChanged;
  // A payout decided (type, amount): raised once per send when it is booked, before any landing.
  static inline engine::Event<eCollectableType, int> OnCollectablePayoutBooked;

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
  // The coin ledger of payouts still on their way (icons in the air). A send books its whole
  // amount as pending; each landing adds its share to the amount and takes it off the pending
  // in the same frame, so both reach the store in one transaction and a kill at any moment
  // leaves amount + pending equal to what was paid. What a killed run left pending is paid at
  // the next start.
  int PendingCollectable(eCollectableType i_CollectableType) const;
  void BookPendingCollectable(eCollectableType i_CollectableType, int i_Amount);
  void LandCollectable(eCollectableType i_CollectableType, int i_Amount);
  // Pays out whatever a previous run left pending; returns the amount paid.
  int SettlePendingCollectables();
  void ClearAllPrefs();
  void OpenPersistentPath();

 protected:
  using Range = StoredRange;
  // Far beyond what a player reaches, and far below INT_MAX.
  static constexpr int kMaxLevel = 1'000'000;
  static constexpr int kMaxCount = 1'000'000'000;
  static constexpr Range kCount{0, kMaxCount};
  static constexpr Range kCoins{0, kMaxCount};
  Range levels() const { return {DefaultStartlevel, kMaxLevel}; }

  // The stored value when it lies in `range`, else `def`.
  static int getInt(std::string_view key, int def, Range range = {});
  static void setInt(std::string_view key, int v);
  // Adds 1 to a stored count, staying within its range.
  static void increment(std::string_view key, Range range);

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
