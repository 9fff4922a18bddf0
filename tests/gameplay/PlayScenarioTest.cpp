// Whole levels played: the tutorial by touches alone, losing on a wrong tile, winning when the
// last bot is in the water (twice in a row), and the kick value right after a touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/AutoplayAgent.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "gameplay/level/LevelManager.h"
#include "support/GameFixture.h"
#include "input/InputManager.h"

using namespace VantrelSDKSlim;

namespace {

class PlayScenario : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    m_Options.Autoplay = Autoplay();
    GameFixture::SetUp();
    GameManagerBase::OnLevelCompleted.Add(this, &PlayScenario::onCompleted);
    GameManagerBase::OnLevelFailedNoContinue.Add(this, &PlayScenario::onFailed);
    Frames(1);
  }
  void TearDown() override {
    GameManagerBase::OnLevelCompleted.Remove(this, &PlayScenario::onCompleted);
    GameManagerBase::OnLevelFailedNoContinue.Remove(this, &PlayScenario::onFailed);
    GameFixture::TearDown();
  }
  virtual bool Autoplay() const { return false; }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Loads the level and lets the start-screen stand-in start it.
  void Play(int level) {
    StorageManager::Instance()->SetCurrentLevel(level);
    GameManagerBase::Instance()->ResetGame();
    for (int i = 0; i < 5 * 60 && GameManagerBase::Instance()->GameState != eGameState::Playing; ++i) Frames(1);
    ASSERT_EQ(GameManagerBase::Instance()->GameState, eGameState::Playing);
  }
  LevelManager* LM() { return LevelManager::Instance(); }
  Player* P() { return LM()->Player(); }
  // Sends a bot into the water.
  void Drown(Bot* bot) { bot->Initialize({40, 2, 0}); }

  void onCompleted() { ++completed; }
  void onFailed() { ++failed; }
  int completed = 0, failed = 0;
};

class AutoplayScenario : public PlayScenario {
  bool Autoplay() const override { return true; }
};

TEST_F(AutoplayScenario, TheTutorialIsWonByTouchesAlone) {
  Play(1);
  for (int i = 0; i < 60 * 60 && completed == 0 && failed == 0; ++i) Frames(1);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(completed, 1) << "the agent walked onto the target tile and both bots fell";
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 2);
}

TEST_F(PlayScenario, APlayerOnAWrongTileAtTheFallLosesOnce) {
  Play(2);
  // Stand the player on a tile that will not show the target.
  bool placed = false;
  for (int i = 0; i < 30 * 60 && !placed; ++i) {
    Frames(1);
    if (LM()->RoundState() == eRoundState::ShowTargetImage) {
      for (const auto& tile : LM()->m_Platforms)
        if (tile && !tile->IsTarget()) {
          P()->Initialize(tile->Node()->Position() + engine::Vec3{0, 0.5f, 0});
          placed = true;
          break;
        }
    }
  }
  ASSERT_TRUE(placed);
  for (int i = 0; i < 15 * 60 && failed == 0; ++i) Frames(1);
  Seconds(3);
  EXPECT_EQ(failed, 1) << "exactly one game over";
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(P()->IsDead());
}

TEST_F(PlayScenario, TheLastBotsFallCompletesTheLevelAfterTheDance) {
  Play(2);
  Seconds(0.5);
  ASSERT_FALSE(LM()->m_Bots.empty());
  for (const auto& bot : LM()->m_Bots) Drown(bot.Get());
  // The last bot reaches the water, then the player dances before the level completes.
  int frames = 0;
  while (LM()->m_KilledBotsNumber < static_cast<int>(LM()->m_Bots.size()) && frames < 10 * 60) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(LM()->m_KilledBotsNumber, static_cast<int>(LM()->m_Bots.size()));
  Seconds(0.5);
  EXPECT_TRUE(P()->IsBlockMove) << "the win is accepted after 0.3 s";
  EXPECT_EQ(completed, 0) << "still dancing";
  Seconds(1.0);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed, 0);
}

// The bots of the first level must not count towards the second: its win comes with its own
// last bot and not before.
TEST_F(PlayScenario, TwoLevelsWonInARowEachWithItsOwnLastBot) {
  Play(2);
  Seconds(0.5);
  for (const auto& bot : LM()->m_Bots) Drown(bot.Get());
  for (int i = 0; i < 10 * 60 && completed == 0; ++i) Frames(1);
  ASSERT_EQ(completed, 1);
  ASSERT_EQ(StorageManager::Instance()->CurrentLevel(), 3);

  GameManagerBase::Instance()->ResetGame();  // what the end screen's tap does
  for (int i = 0; i < 5 * 60 && GameManagerBase::Instance()->GameState != eGameState::Playing; ++i) Frames(1);
  ASSERT_EQ(GameManagerBase::Instance()->GameState, eGameState::Playing);
  Seconds(0.5);
  const auto& bots = LM()->m_Bots;
  ASSERT_GE(bots.size(), 2u);
  for (size_t i = 0; i + 1 < bots.size(); ++i) Drown(bots[i].Get());
  auto drowned = [&] {
    return std::all_of(bots.begin(), bots.end() - 1, [](const auto& bot) { return bot->IsDead(); });
  };
  for (int i = 0; i < 10 * 60 && !drowned(); ++i) Frames(1);
  ASSERT_TRUE(drowned());
  ASSERT_FALSE(bots.back()->IsDead());
  Seconds(2);  // longer than the win's dance
  EXPECT_EQ(completed, 1) << "one bot of level 3 is still dry";

  Drown(bots.back().Get());
  for (int i = 0; i < 10 * 60 && completed == 1; ++i) Frames(1);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 4);
}

TEST_F(PlayScenario, APlayerWhoDrownsRightAfterTheLastBotDoesNotWin) {
  Play(2);
  Seconds(0.5);
  for (const auto& bot : LM()->m_Bots) Drown(bot.Get());
  while (LM()->m_KilledBotsNumber < static_cast<int>(LM()->m_Bots.size())) Frames(1);
  P()->FallToWater();  // within 0.3 s of the call
  Seconds(2);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(failed, 1);
}

TEST_F(PlayScenario, AKickRightAfterATouchHasTheFullKickValue) {
  Play(2);
  InputManager* input = InputManager::Instance();
  ASSERT_NE(input, nullptr);
  input->InputDown();
  EXPECT_TRUE(P()->IsRunning());
  EXPECT_FLOAT_EQ(P()->KickValue(), 1.0f);
  Seconds(GameConfig::Instance()->GamePlay.KickValueDecreaseOnTapDuration + 0.2);
  EXPECT_LT(P()->KickValue(), 1.0f) << "it decays";
  input->InputUp();
  EXPECT_FLOAT_EQ(P()->KickValue(), 0.0f) << "a standing player kicks nobody";
  Seconds(0.5);
  EXPECT_FLOAT_EQ(P()->KickValue(), 0.0f);
}

}  // namespace
