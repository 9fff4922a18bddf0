/*
 * Injects taps and keys into the running game and checks the game state, current level and round
 * state they lead to. Input takes effect only as frames run, so every injection is followed by
 * frames before anything is checked. The managers are reached through their shared instances, and
 * what one step leaves in them is where the next step begins.
 */
#include <gtest/gtest.h>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "gameplay/level/LevelManager.h"
#include "support/GameFixture.h"

namespace {

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManager;

class ScreenStandInsTest : public tilefall::testing::GameFixture {
 protected:
  // The injected input is static state, so it is cleared before the game goes down and cannot
  // reach the next test.
  void TearDown() override {
    engine::Input::Reset();
    GameFixture::TearDown();
  }
  // The game's input pump folds the tap in: down in the next frame, up in the one after.
  void Tap() {
    engine::Input::InjectTap(0, {270, 480});
    Frames(2);
  }
};

TEST_F(ScreenStandInsTest, ATapStartsTheWaitingLevelAndTheGameScreenStartsItsRounds) {
  Frames(1);
  VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
  // The level is set before the reset so that level 2 is the one waiting. Level 1 would run the
  // tutorial, whose round state stays None.
  GameManager::Instance()->ResetGame();
  ASSERT_EQ(GameManager::Instance()->GameState, eGameState::Idle);
  Tap();
  EXPECT_EQ(GameManager::Instance()->GameState, eGameState::Playing);
  EXPECT_EQ(LevelManager::Instance()->RoundState(), eRoundState::BetweenRounds);
  Tap();  // a tap while playing starts nothing again
  EXPECT_EQ(LevelManager::Instance()->RoundState(), eRoundState::BetweenRounds);
}

TEST_F(ScreenStandInsTest, LevelOneRunsTheTutorialSteps) {
  Frames(1);
  Tap();
  // With the tap's two frames this is about one second at 60 frames a second; the 70 frames below
  // bring it to 132, or 2.2 seconds, just past the two-second mark.
  Frames(60);
  EXPECT_TRUE(LevelManager::Instance()->m_CorrectPlatforms.empty()) << "the images come two seconds after the start";
  Frames(70);
  EXPECT_EQ(LevelManager::Instance()->m_CorrectPlatforms.size(), 1u);
  EXPECT_EQ(LevelManager::Instance()->RoundState(), eRoundState::None);
}

TEST_F(ScreenStandInsTest, DevelopmentKeysCallTheDebugOperations) {
  Frames(1);
  struct Case {
    char key;
    int level;
    eGameState state;
  } cases[] = {{'N', 2, eGameState::Idle}, {'s', 2, eGameState::Playing}, {'c', 3, eGameState::Finished},
               {'p', 2, eGameState::Idle}, {'x', 2, eGameState::Idle}};
  // The cases form one chain, each key acting on what the last one left: 'c' finishes level 2 and
  // moves to 3, 'p' goes back to 2. Reordering them changes the expected values.
  for (const Case& c : cases) {
    engine::Input::InjectKey(c.key);
    Frames(1);
    EXPECT_EQ(VantrelSDKSlim::StorageManager::Instance()->CurrentLevel(), c.level) << c.key;
    EXPECT_EQ(GameManager::Instance()->GameState, c.state) << c.key;
  }
  engine::Application::SetDevelopmentBuild(false);
  engine::Input::InjectKey('n');
  Frames(1);
  EXPECT_EQ(VantrelSDKSlim::StorageManager::Instance()->CurrentLevel(), 2) << "no shortcuts in a release build";
}

}  // namespace
