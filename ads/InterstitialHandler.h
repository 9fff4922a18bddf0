// Interstitial pacing: whether the end of a level earns the player an interstitial.
// Rules:
//  - Nothing when the remote interstitial switch is off, or when the level asked about is below
//    the remote InterstitialMinLevel (such a level end is not counted either).
//  - TimeBased: shown when the cool-down clock (the storage manager's counter) has run out.
//  - LevelFailed / LevelCompleted: every Nth level of that outcome (N remote, 0 or less: never);
//    the two counts run apart. A pending interstitial (earned while the cool-down ran or none was
//    loaded) is shown by the next request of either outcome that finds the cool-down satisfied
//    and an ad loaded, and counts do not move while one is pending.
//  - A counter that reached 0 with no ad loaded stays at 0, so after the pending ad is shown the
//    next one comes N + 1 levels later.
//  - Counters and the pending mark live in memory only: they start unset at every launch.
//  - The level is given by the caller (the level just played), so nothing is written to the
//    store to ask about it; without one, the stored level is used.
//  - Earned with none loaded (at once or while pending), it asks the ads manager for a load.
//  - Checks allocate nothing; only a show builds its request.
// Main thread only.
#pragma once
#include <optional>
#include <string_view>

namespace VantrelSDKSlim {

class AdsManagerBase;

class InterstitialHandler {
 public:
  enum class InterstitialType { LevelFailed = 0, LevelCompleted = 1, TimeBased = 2 };

  explicit InterstitialHandler(AdsManagerBase* i_Owner) : m_Owner(i_Owner) {}

  void TryShowInterstitial(InterstitialType i_InterstitialType, std::optional<int> i_Level = std::nullopt);

  int InterstitialLevelFailedCounter();
  void SetInterstitialLevelFailedCounter(int v) { m_InterstitialLevelFailedCounter = v; }
  int InterstitialLevelCompleteCounter();
  void SetInterstitialLevelCompleteCounter(int v) { m_InterstitialLevelCompleteCounter = v; }
  bool IsInterstitialPendingToShow() const { return m_IsInterstitialPendingToShow; }

  // The stored level (the game's levels count from 1, as players see them).
  static int CurrentLevel();
  static bool IsInterstitialRemotelyEnabled();
  static bool IsInterstitialRemoteLevelFailedCounterPositive();
  static bool IsInterstitialRemoteLevelCompletedCounterPositive();
  static int InterstitialCoolDownCounter();
  static bool IsInterstitialCoolDownSatisfied() { return InterstitialCoolDownCounter() <= 0; }
  static int InterstitialCoolDown();
  static int InterstitialMinLevel();

 private:
  int& counterOf(InterstitialType type);
  int remoteCounterOf(InterstitialType type) const;
  void tryShowPending();
  void show();
  void skipped(std::string_view reason);
  void notLoaded(std::string_view reason);

  AdsManagerBase* m_Owner;
  int m_InterstitialLevelFailedCounter = -1;
  int m_InterstitialLevelCompleteCounter = -1;
  bool m_IsInterstitialPendingToShow = false;
};

}  // namespace VantrelSDKSlim
