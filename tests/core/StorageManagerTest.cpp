/*
 * Checks the stored progress, counters and currencies of a running game. Setters write to the
 * preference store and raise events, and getters read the store back through a range check, so a
 * test can set a value through the manager and look at the raw key, or the other way round. Stop
 * hands over the store of the ended run and Start begins the next run on it, which is how values
 * are followed across launches.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <tuple>
#include <vector>

#include "core/ConfigSections.h"
#include "core/HUDVariablesEditor.h"
#include "core/PrefsBool.h"
#include "core/StorageManagerBase.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;
using Collectable::eCollectableType;

namespace {

class StorageTest : public tilefall::testing::GameFixture {
 protected:
  // Asked for anew at each use, because a test may stop the game and start another.
  StorageManager* S() { return StorageManager::Instance(); }
};

TEST_F(StorageTest, LaunchCountAndFirstLaunchAcrossRuns) {
  EXPECT_EQ(S()->GameLaunchCount(), 1);
  EXPECT_TRUE(S()->IsFirstLaunch());
  // A second run over the same store: the launch count goes from 1 to 2.
  Start(Stop());
  EXPECT_EQ(S()->GameLaunchCount(), 2);
  EXPECT_FALSE(S()->IsFirstLaunch());
}

TEST_F(StorageTest, StartUpCopiesHighScoreLevelAndClearsLevelAttempts) {
  auto prefs = Stop();
  prefs->SetInt("HighScoreLevel", 5);
  prefs->SetInt("CurrentLevelAttempts", 9);
  Start(std::move(prefs));
  EXPECT_EQ(S()->CurrentLevel(), 5);
  // The fallback of -1 tells a stored 0 from a key that was removed.
  EXPECT_EQ(Prefs().GetInt("CurrentLevelAttempts", -1), 0);
}

TEST_F(StorageTest, FreshInstallStartsAtTheDefaultLevel) {
  EXPECT_EQ(S()->CurrentLevel(), 1);
  EXPECT_TRUE(S()->IsVibrationOn());
  EXPECT_FALSE(S()->IsMusicMuted());
}

TEST_F(StorageTest, TwoLossesThenAWinInOneRun) {
  S()->SetCurrentLevel(3);
  int totalBefore = S()->TotalAttempts();
  for (int i = 1; i <= 2; ++i) {
    // Raising the session counter by one is what records a loss: it also adds one to the total and
    // to the level's attempts, and ends the first attempt.
    S()->SetGameOverSessionAttempts(S()->GameOverSessionAttempts() + 1);
    EXPECT_FALSE(S()->IsFirstAttempt());
  }
  EXPECT_EQ(S()->CurrentLevelAttempts(), 2);
  S()->SetGameWonSessionAttempts(S()->GameWonSessionAttempts() + 1);
  // Moving to another level sets its attempts back to 0, while the total keeps the two losses.
  S()->SetCurrentLevel(4);
  EXPECT_EQ(S()->TotalAttempts(), totalBefore + 2);
  EXPECT_EQ(S()->TotalGameWins(), 1);
  EXPECT_EQ(S()->CurrentLevelAttempts(), 0);
  S()->SetGameOverSessionAttempts(0);
  EXPECT_EQ(S()->TotalAttempts(), totalBefore + 2) << "lowering the counter stores nothing";
}

TEST_F(StorageTest, SettingTheSameLevelKeepsItsAttempts) {
  S()->SetCurrentLevelAttempts(3);
  S()->SetCurrentLevel(S()->CurrentLevel());
  EXPECT_EQ(S()->CurrentLevelAttempts(), 3);
}

TEST_F(StorageTest, CollectableWritesRaiseDifferenceAndResult) {
  std::vector<std::tuple<eCollectableType, int, int>> events;
  auto t = StorageManagerBase::OnCollectableAmountChanged.Add(
      [&](eCollectableType type, int earn, int result) { events.emplace_back(type, earn, result); });
  S()->SetCollectable(eCollectableType::Coin, 100);
  S()->SetCollectable(eCollectableType::Coin, 120);
  S()->SubtractCollectable(eCollectableType::Coin, 150);
  // The second write goes from 100 to 120, so the event carries the difference 20 and the result
  // 120.
  EXPECT_EQ(std::get<1>(events[1]), 20);
  EXPECT_EQ(std::get<2>(events[1]), 120);
  // 120 - 150 = -30, read from the raw key because the manager's getter would treat a negative
  // amount as out of range.
  EXPECT_EQ(Prefs().GetInt("Coin", 0), -30) << "no floor at zero";
  StorageManagerBase::OnCollectableAmountChanged.Remove(t);
}

// The coin count follows the presentation switch: the collectable "Coin" (the shipped one) or
// the older single count under its own key and event.
TEST_F(StorageTest, CoinsFollowThePresentationSwitch) {
  ASSERT_TRUE(ConfigSections::Get<HUDVariablesEditor>()->IsUseCollectables) << "the shipped data uses collectables";
  struct Case {
    bool useCollectables;
    const char* key;
    int coinEvents;
    int collectableEvents;
  } cases[] = {{false, "CoinsAmount", 1, 0}, {true, "Coin", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Changes the live configuration section. The last case sets true, the shipped value, so the
    // switch ends as it began.
    ConfigSections::Get<HUDVariablesEditor>()->IsUseCollectables = c.useCollectables;
    // Removes the 50 of the previous case, so the new one must be written under its own key.
    Prefs().DeleteAll();
    int coinEvents = 0, collectableEvents = 0, last = 0;
    auto t1 = StorageManagerBase::OnCoinsAmountChanged.Add([&](int v) { ++coinEvents; last = v; });
    auto t2 = StorageManagerBase::OnCollectableAmountChanged.Add(
        [&](eCollectableType, int, int v) { ++collectableEvents, last = v; });
    S()->SetCoinsAmount(50);
    EXPECT_EQ(Prefs().GetInt(c.key, 0), 50);
    EXPECT_EQ(S()->CoinsAmount(), 50);
    EXPECT_EQ(coinEvents, c.coinEvents);
    EXPECT_EQ(collectableEvents, c.collectableEvents);
    EXPECT_EQ(last, 50);
    StorageManagerBase::OnCoinsAmountChanged.Remove(t1);
    StorageManagerBase::OnCollectableAmountChanged.Remove(t2);
  }
}

TEST_F(StorageTest, InterstitialCoolDownCountsDownBySlightlyMoreThanSeconds) {
  Frames(1);  // past the ads manager's start, which sets the session's first cool-down
  S()->InterstitialCoolDownCounter = 3;
  // After 180 frames, three seconds at 60 a second, the third step is still due; ten more frames
  // bring it. The further 120 show that the counter stops at 0.
  Frames(3 * 60);
  EXPECT_GT(S()->InterstitialCoolDownCounter, 0) << "each step needs a little more than a second";
  Frames(10);
  EXPECT_EQ(S()->InterstitialCoolDownCounter, 0);
  Frames(120);
  EXPECT_EQ(S()->InterstitialCoolDownCounter, 0);
}

// Values outside what a player can reach (a hand-edited or damaged store) read as the default,
// and the next step from the top of a range does not overflow.
TEST_F(StorageTest, StoredValuesReadThroughTheirRanges) {
  using Read = std::function<int(StorageManager&)>;
  const Read level = [](StorageManager& s) { return s.HighScoreLevel(); };
  const Read wins = [](StorageManager& s) { return s.TotalGameWins(); };
  const Read coins = [](StorageManager& s) { return s.GetCollectable(eCollectableType::Coin); };
  // Read before the loop writes to the store, because coins fall back to this initial amount and
  // not to a fixed 0.
  const int initialCoins = S()->GetCollectable(eCollectableType::Coin);
  // A value outside the range gives the default and is not moved to the nearest end: INT_MAX wins
  // read as 0, and a level of INT_MAX reads as 1. A level of 0 is already out of range.
  struct Case {
    const char* key;
    int stored;
    Read read;
    int expected;
  } cases[] = {
      {"HighScoreLevel", 7, level, 7},
      {"HighScoreLevel", -5, level, 1},
      {"HighScoreLevel", 0, level, 1},
      {"HighScoreLevel", INT_MAX, level, 1},
      {"TotalGameWins", 12, wins, 12},
      {"TotalGameWins", -1, wins, 0},
      {"TotalGameWins", INT_MAX, wins, 0},
      {"TotalAttempts", -3, [](StorageManager& s) { return s.TotalAttempts(); }, 0},
      {"CurrentLevelAttempts", INT_MIN, [](StorageManager& s) { return s.CurrentLevelAttempts(); }, 0},
      {"GameLaunchCount", -2, [](StorageManager& s) { return s.GameLaunchCount(); }, 0},
      {"HighScore", -9, [](StorageManager& s) { return s.HighScore(); }, 0},
      {"TotalVideosWatched", -1, [](StorageManager& s) { return s.TotalVideosWatched(); }, 0},
      {"TotalInterstitialsWatched", INT_MAX, [](StorageManager& s) { return s.TotalInterstitialsWatched(); }, 0},
      {"CoinsAmount", -1, [](StorageManager& s) { return s.CoinsAmount(); }, 0},
      {"Coin", 250, coins, 250},
      {"Coin", -30, coins, initialCoins},
      {"Coin", INT_MAX, coins, initialCoins},
  };
  for (const Case& c : cases) {
    // Written straight to the store while the game runs, so a getter has to look there at each
    // call.
    Prefs().SetInt(c.key, c.stored);
    EXPECT_EQ(c.read(*S()), c.expected) << c.key << " stored as " << c.stored;
  }
}

TEST_F(StorageTest, AStoredLevelOutOfRangeStartsAtTheStartLevelAndCountsGoOnWithoutOverflow) {
  auto prefs = Stop();
  prefs->SetInt("HighScoreLevel", -5);
  prefs->SetInt("TotalGameWins", INT_MAX);
  prefs->SetInt("GameLaunchCount", INT_MAX);
  Start(std::move(prefs));
  EXPECT_EQ(S()->CurrentLevel(), 1);
  // INT_MAX reads as 0 because it is out of range, and this launch makes it 1.
  EXPECT_EQ(S()->GameLaunchCount(), 1) << "counted from the default";
  S()->SetGameWonSessionAttempts(1);  // a win
  // The same path for a win: the stored INT_MAX counts as 0, plus one.
  EXPECT_EQ(S()->TotalGameWins(), 1);

  // At the top of a range a count stays there; coins saturate instead of wrapping.
  Prefs().SetInt("TotalAttempts", 1'000'000'000);
  S()->SetGameOverSessionAttempts(S()->GameOverSessionAttempts() + 1);
  EXPECT_EQ(S()->TotalAttempts(), 1'000'000'000);
  S()->SetCollectable(eCollectableType::Coin, 100);
  // 100 + INT_MAX does not fit an int; the result stops at the top of the range, 1,000,000,000.
  S()->AddCollectable(eCollectableType::Coin, INT_MAX);
  EXPECT_EQ(S()->GetCollectable(eCollectableType::Coin), 1'000'000'000);
  // Taking away INT_MIN means adding 2,147,483,648, a number an int cannot hold, so the sum must
  // be worked out in a wider type or checked first. It ends at the same top.
  S()->SubtractCollectable(eCollectableType::Coin, INT_MIN);
  EXPECT_EQ(S()->GetCollectable(eCollectableType::Coin), 1'000'000'000);
}

TEST_F(StorageTest, BooleansAreTrueOnlyForOne) {
  struct Case {
    bool stored;
    int value;
    bool expected;
  } cases[] = {{false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 2, false}};
  // Without a stored value vibration reads as on. Once one is stored only 1 is true, so 2 reads
  // false although it is not zero.
  for (const Case& c : cases) {
    Prefs().DeleteKey("IsVibrationOn");
    if (c.stored) Prefs().SetInt("IsVibrationOn", c.value);
    EXPECT_EQ(S()->IsVibrationOn(), c.expected) << c.stored << "/" << c.value;
  }
  EXPECT_TRUE(PrefsBool::GetBool("absent", true));
  PrefsBool::SetBool("flag", false);
  // A stored false wins over the fallback of true.
  EXPECT_FALSE(PrefsBool::GetBool("flag", true));
}

}  // namespace
