/*
 * Plays the level loop through the game manager in a whole running game and checks the state, the
 * stored level, the events and the screens after each move. Tests run one frame first, because
 * that frame loads the level, and then usually go from StartGame to a win, a loss, a continue or a
 * reset. The events are static, so a handler that captures a test's locals is removed by its token
 * before the test returns. Levels and counters live in the preference store and pass through a
 * restart when the result of Stop is given to Start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/TweenIDs.h"
#include "engine/platform/Screen.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_LevelCompleted.h"

using namespace VantrelSDKSlim;
using Base = GameManagerV1::GameManagerBase;

namespace {

class GameLoopTest : public tilefall::testing::GameFixture {
 protected:
  GameManagerBase* GM() { return GameManagerBase::Instance(); }
  StorageManager* Storage() { return StorageManager::Instance(); }
};

// The load belongs to the first frame, not to start-up, and the five further frames show that it
// isn't repeated.
TEST_F(GameLoopTest, FirstFrameLoadsTheLevelInIdle) {
  int loaded = 0;
  auto token = Base::OnLevelLoaded.Add([&] { ++loaded; });
  EXPECT_EQ(loaded, 0) << "nothing before the first frame";
  Frames(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(GM()->GameState, eGameState::Idle);
  Frames(5);
  EXPECT_EQ(loaded, 1);
  Base::OnLevelLoaded.Remove(token);
}

// Pins the order inside LevelCompleted: subscribers hear the event and the screen opens while the
// stored level is still 7, and only then does it become 8. Swapping those steps would show the
// player the number of the next level.
TEST_F(GameLoopTest, CompletingLevel7ShowsSevenToSubscribersThenAdvances) {
  Frames(1);
  Storage()->SetCurrentLevel(7);
  int seen = 0;
  bool screenOpenedBeforeAdvance = false;
  auto token = Base::OnLevelCompleted.Add([&] { seen = Storage()->CurrentLevel(); });
  GM()->StartGame();
  EXPECT_EQ(GM()->GameState, eGameState::Playing);
  GM()->LevelCompleted();
  // A screen counts as opened once its fade has ended; what it shows tells when it was opened.
  Frames(30);
  screenOpenedBeforeAdvance = MenuManager::Instance()->IsScreenOpened("Screen_LevelCompleted");
  auto* screen = MenuManager::Instance()->GetMenuScreen<Screen_LevelCompleted>();
  ASSERT_NE(screen, nullptr);
  // By now the store already holds 8, so the text can read 7 only if it was written before the
  // advance.
  EXPECT_EQ(screen->m_LevelText->Value, "LEVEL 7") << "opened before the stored level advanced";
  EXPECT_EQ(seen, 7);
  EXPECT_TRUE(screenOpenedBeforeAdvance);
  EXPECT_EQ(Storage()->CurrentLevel(), 8);
  EXPECT_EQ(Storage()->HighScoreLevel(), 8);
  EXPECT_EQ(GM()->GameState, eGameState::Finished);
  EXPECT_EQ(Prefs().GetInt("TotalGameWins", 0), 1);
  Base::OnLevelCompleted.Remove(token);
}

TEST_F(GameLoopTest, LosingKeepsTheLevelAndResetRebuildsIt) {
  Frames(1);
  Storage()->SetCurrentLevel(4);
  GM()->StartGame();
  GM()->GameOver(true);
  EXPECT_EQ(GM()->GameState, eGameState::GameOver);
  Frames(30);  // a screen counts as opened once its opening fade is over
  EXPECT_TRUE(MenuManager::Instance()->IsScreenOpened("Screen_LevelFailed"));
  // The handlers are added after the loss, so the list holds only what ResetGame raises.
  std::vector<std::string> order;
  auto t1 = Base::OnGameReset.Add([&] { order.push_back("reset"); });
  auto t2 = Base::OnLevelLoaded.Add([&] { order.push_back("loaded"); });
  GM()->ResetGame();
  EXPECT_EQ(order, (std::vector<std::string>{"reset", "loaded"}));
  EXPECT_EQ(Storage()->CurrentLevel(), 4);
  EXPECT_EQ(GM()->GameState, eGameState::Idle);
  EXPECT_EQ(Prefs().GetInt("CurrentLevelAttempts", 0), 1);
  Base::OnGameReset.Remove(t1);
  Base::OnLevelLoaded.Remove(t2);
}

// A revive is offered only while the continues used are below the maximum and the loss isn't
// forced. With a maximum of 1, using 0 gives GamePreOver and using 1 gives GameOver; with a
// maximum of 0 there is nothing to offer.
TEST_F(GameLoopTest, GameOverRoadsByContinueCount) {
  struct Case {
    int maxContinue, used;
    bool force;
    eGameState expected;
  } cases[] = {
      {1, 0, false, eGameState::GamePreOver},
      {1, 1, false, eGameState::GameOver},
      {1, 0, true, eGameState::GameOver},
      {0, 0, false, eGameState::GameOver},
  };
  Frames(1);
  for (const Case& c : cases) {
    GM()->ResetGame();
    GM()->StartGame();
    // Both counts are set after ResetGame and StartGame, so whatever those two calls do to them
    // can't change the row.
    GM()->SetMaxContinueAmount(c.maxContinue);
    GM()->CurrContinueAmount = c.used;
    GM()->GameOver(c.force);
    EXPECT_EQ(GM()->GameState, c.expected) << c.maxContinue << "/" << c.used << " force=" << c.force;
  }
}

// The same forced GameOver that ends in the GameOver state from play behaves differently here:
// with the revive screen open it resets straight to Idle and the plain failure screen is not
// shown.
TEST_F(GameLoopTest, DecliningTheReviveResetsAtOnceWhileItsScreenIsOpen) {
  Frames(1);
  GM()->StartGame();
  GM()->SetMaxContinueAmount(1);
  GM()->GameOver(false);
  Frames(30);  // a screen counts as opened once its opening fade is over
  ASSERT_TRUE(MenuManager::Instance()->IsScreenOpened("Screen_LevelFailedwithRevive"));
  int resets = 0;
  auto t = Base::OnGameReset.Add([&] { ++resets; });
  GM()->GameOver(true);
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(MenuManager::Instance()->IsScreenOpened("Screen_LevelFailed"));
  EXPECT_EQ(GM()->GameState, eGameState::Idle);
  Base::OnGameReset.Remove(t);
}

TEST_F(GameLoopTest, ContinueCountsAndReturnsToPlaying) {
  Frames(1);
  GM()->StartGame();
  GM()->SetMaxContinueAmount(2);
  GM()->GameOver(false);
  GM()->LevelContinue();
  EXPECT_EQ(GM()->GameState, eGameState::Playing);
  EXPECT_EQ(GM()->CurrContinueAmount, 1);
}

// The event is raised even when the state doesn't change: the call from Idle and the call from
// Playing give the count of two, though only the second one pauses.
TEST_F(GameLoopTest, PauseOnlyFromPlayingButAlwaysRaises) {
  Frames(1);
  int pauses = 0;
  auto t = Base::OnGamePause.Add([&] { ++pauses; });
  GM()->PauseGame();
  EXPECT_EQ(GM()->GameState, eGameState::Idle);
  GM()->StartGame();
  GM()->PauseGame();
  EXPECT_EQ(GM()->GameState, eGameState::Paused);
  GM()->UnPauseGame();
  EXPECT_EQ(GM()->GameState, eGameState::Playing);
  EXPECT_EQ(pauses, 2);
  Base::OnGamePause.Remove(t);
}

// Setting the screen size raises nothing by itself; the next frame notices the change and reports
// it once, however many frames follow.
TEST_F(GameLoopTest, ResizeRaisesScreenChangedOnceOnTheNextFrame) {
  Frames(1);
  std::vector<std::pair<int, int>> seen;
  auto t = Base::OnScreenChanged.Add([&](int w, int h) { seen.emplace_back(w, h); });
  engine::Screen::Set(600, 1000, 0);
  EXPECT_TRUE(seen.empty());
  Frames(3);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{600, 1000}}));
  engine::Screen::Set(540, 960, 0);
  Frames(1);
  EXPECT_EQ(seen.size(), 2u);
  Base::OnScreenChanged.Remove(t);
}

TEST_F(GameLoopTest, ResetSparesExcludedTweenIdsAndKillsTheRestWithoutCompleting) {
  Frames(1);
  engine::TweenManager& tweens = m_Engine->Tweens();
  std::vector<int> completed;
  float values[5] = {};
  // The order matters, as the handles are checked by index below: the first three ids outlive the
  // reset, while Default and the plain 42 are killed.
  const int ids[] = {TweenIDs::RateUsRays, TweenIDs::NoKillOnReset, TweenIDs::Example, TweenIDs::Default, 42};
  std::vector<engine::TweenHandle> handles;
  for (int i = 0; i < 5; ++i)
    handles.push_back(tweens.To(&values[i], 1.0f, 10.0f).SetId(ids[i]).OnComplete([&completed, i] { completed.push_back(i); }));
  bool delayedRan = false;
  tweens.DelayedCall(0.5f, [&] { delayedRan = true; });
  GM()->ResetGame();
  EXPECT_TRUE(handles[0].IsActive());
  EXPECT_TRUE(handles[1].IsActive());
  EXPECT_TRUE(handles[2].IsActive());
  EXPECT_FALSE(handles[3].IsActive()) << "Default (-80) is not excluded";
  EXPECT_FALSE(handles[4].IsActive());
  // Runs long enough for the delayed call of 0.5 s to have come due. The tweens that were spared
  // have not reached their end by then, so an entry in the completed list would mean that a kill
  // had fired a callback.
  Frames(60);
  EXPECT_FALSE(delayedRan) << "delayed calls count as tweens";
  EXPECT_TRUE(completed.empty());
}

// The tween has no excluded id, so it stays alive only if ResetGame kills the old tweens before it
// raises the event. With the steps the other way round, anything a reset handler starts would die
// at once.
TEST_F(GameLoopTest, TweenStartedFromResetHandlerSurvivesTheKill) {
  Frames(1);
  engine::TweenHandle fromReset;
  float v = 0;
  auto t = Base::OnGameReset.Add([&] { fromReset = m_Engine->Tweens().To(&v, 1.0f, 1.0f); });
  GM()->ResetGame();
  EXPECT_TRUE(fromReset.IsActive());
  Base::OnGameReset.Remove(t);
}

// Runs the debug operations in one chain, each from the state the last one left.
// SimulateLevelCompleted works straight from Idle, with no StartGame before it.
TEST_F(GameLoopTest, DebugOperationsDriveTheSpine) {
  Frames(1);
  Storage()->SetCurrentLevel(3);
  GM()->SimulateLevelCompleted();
  EXPECT_EQ(GM()->GameState, eGameState::Finished);
  EXPECT_EQ(Storage()->CurrentLevel(), 4);
  GM()->SimulatePrevLevel();
  EXPECT_EQ(Storage()->CurrentLevel(), 3);
  Storage()->SetCurrentLevel(1);
  GM()->SimulatePrevLevel();
  EXPECT_EQ(Storage()->CurrentLevel(), 1) << "never below the start level";
  GM()->SimulateNextLevel();
  EXPECT_EQ(Storage()->CurrentLevel(), 2);
  // With a maximum of 0 a revive would be impossible, so the operation is expected to raise it to
  // 1 by itself.
  GM()->SetMaxContinueAmount(0);
  GM()->SimulateLevelFailedWithRevive();
  EXPECT_EQ(GM()->GameState, eGameState::GamePreOver);
  EXPECT_EQ(GM()->MaxContinueAmount(), 1);
  GM()->SimulateLevelFailed();
  EXPECT_EQ(GM()->GameState, eGameState::GameOver);
  GM()->SimulateResetGame();
  EXPECT_EQ(GM()->GameState, eGameState::Idle);
}

// Once the win is decided no loss is taken until the next level starts, whether it comes
// before LevelCompleted (the winner's dance) or after it.
TEST_F(GameLoopTest, AWonLevelRefusesAGameOver) {
  Frames(1);
  // Stays at 0 through the two refused losses, one before LevelCompleted and one after it, and
  // reaches 1 with the real loss in the next level.
  int failed = 0;
  auto t = Base::OnLevelFailedNoContinue.Add([&] { ++failed; });
  GM()->StartGame();
  GM()->LockWin();
  EXPECT_TRUE(GM()->IsWinLocked());
  GM()->GameOver(true);
  EXPECT_EQ(GM()->GameState, eGameState::Playing) << "still dancing";
  GM()->LevelCompleted();
  GM()->GameOver(true);
  EXPECT_EQ(GM()->GameState, eGameState::Finished);
  EXPECT_EQ(failed, 0);
  // The next level can be lost again.
  GM()->ResetGame();
  // The reset lifts the lock; if it stayed, the level that follows could not be lost.
  EXPECT_FALSE(GM()->IsWinLocked());
  GM()->StartGame();
  GM()->GameOver(true);
  EXPECT_EQ(GM()->GameState, eGameState::GameOver);
  EXPECT_EQ(failed, 1);
  // A win can only be decided in play.
  GM()->LockWin();
  // The state is GameOver here, so the request to lock is ignored.
  EXPECT_FALSE(GM()->IsWinLocked());
  Base::OnLevelFailedNoContinue.Remove(t);
}

// Two wins take the stored level from 1 to 3, and the restarted game must find that 3 in the store
// it is given.
TEST_F(GameLoopTest, StoredLevelSurvivesARestart) {
  Frames(1);
  GM()->SimulateLevelCompleted();
  GM()->SimulateLevelCompleted();
  ASSERT_EQ(Storage()->CurrentLevel(), 3);
  auto prefs = Stop();
  Start(std::move(prefs));
  Frames(1);
  // Asked of the new instance, since the manager used before the restart is gone.
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 3);
  // Each start adds one to the launch count: the fixture's own and the one above make two.
  EXPECT_EQ(Prefs().GetInt("GameLaunchCount", 0), 2);
}

}  // namespace
