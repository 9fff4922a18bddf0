// The batch's recorder against the real game: what it writes for a level is what the game decided.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AutoplayBatch.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/Scene.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/player/Player.h"
#include "support/GameFixture.h"

namespace {

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::StorageManager;

class BatchRecorderTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    recorder = m_Engine->GetScene().CreateNode("Batch")->AddComponent<tilefall::BatchRecorder>();
    recorder->LevelsWanted = 5;
    StorageManager::Instance()->SetCurrentLevel(3);
    GameManagerBase::Instance()->ResetGame();
    for (int i = 0; i < 5 * 60 && GameManagerBase::Instance()->GameState != eGameState::Playing; ++i) Frames(1);
    ASSERT_EQ(GameManagerBase::Instance()->GameState, eGameState::Playing);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  tilefall::BatchRecorder* recorder = nullptr;
};

// The time limit cuts a level that is still being played, but not one whose win is decided and
// only its dance is left: that level is recorded as won, as the game counts it.
TEST_F(BatchRecorderTest, TheTimeLimitDoesNotTurnADecidedWinIntoALoss) {
  recorder->LevelTimeLimit = 0.5;
  LevelManager::Instance()->Player()->CompleteLevel();
  ASSERT_TRUE(GameManagerBase::Instance()->IsWinLocked());
  Seconds(3);
  ASSERT_EQ(recorder->Results.size(), 1u);
  EXPECT_TRUE(recorder->Results[0].Won);
  EXPECT_EQ(recorder->Results[0].Level, 3);
}

TEST_F(BatchRecorderTest, TheTimeLimitEndsALevelStillInPlayAsALoss) {
  recorder->LevelTimeLimit = 0.5;
  Seconds(1);
  ASSERT_EQ(recorder->Results.size(), 1u);
  EXPECT_FALSE(recorder->Results[0].Won);
}

// An offered revive does not end the level: taking it plays on and marks the level revived;
// declining ends it as a loss.
TEST_F(BatchRecorderTest, AReviveOfferLeavesTheLevelRunningAndATakenOneMarksItRevived) {
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {{"taken", true}, {"declined", false}};
  GameManagerBase* gm = GameManagerBase::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 5 * 60 && gm->GameState != eGameState::Playing; ++i) Frames(1);
    ASSERT_EQ(gm->GameState, eGameState::Playing);
    const size_t before = recorder->Results.size();
    gm->SetMaxContinueAmount(1);
    gm->GameOver(false);
    Seconds(0.5);
    EXPECT_EQ(recorder->Results.size(), before) << "the offer is not the level's end";
    if (c.taken) gm->LevelContinue();
    gm->GameOver(true);
    ASSERT_EQ(recorder->Results.size(), before + 1);
    EXPECT_FALSE(recorder->Results.back().Won);
    EXPECT_EQ(recorder->Results.back().Revived, c.taken);
    gm->ResetGame();
  }
}

}  // namespace
