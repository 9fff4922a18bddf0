#include <gtest/gtest.h>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/input/Input.h"
#include "gameplay/level/LevelManager.h"
#include "support/GameFixture.h"

namespace {

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManager;

class ScreenStandInsTest : public tilefall::testing::GameFixture {
 protected:
  void TearDown() override {
    engine::Input::Reset();
    GameFixture::TearDown();
  }
  void Tap() {
    engine::Input::InjectTap(0, {270, 480});
    engine::Input::Update();
    Frames(1);
    engine::Input::Update();
  }
};

TEST_F(ScreenStandInsTest, ATapStartsTheWaitingLevelAndTheGameScreenStartsItsRounds) {
  Frames(1);
  VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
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
  Frames(60);
  EXPECT_TRUE(LevelManager::Instance()->m_CorrectPlatforms.empty()) << "the images come two seconds after the start";
  Frames(70);
  EXPECT_EQ(LevelManager::Instance()->m_CorrectPlatforms.size(), 1u);
  EXPECT_EQ(LevelManager::Instance()->RoundState(), eRoundState::None);
}

}  // namespace
