// The frame-rate monitor over the running game's clock: window values, the level mean, and the
// frames it must ignore.
#include <gtest/gtest.h>

#include "core/GameManagerBase.h"
#include "core/debug/FPSManager.h"
#include "engine/scene/Scene.h"
#include "support/GameFixture.h"

namespace {

using VantrelSDKSlim::GameManagerBase;

// Drives the monitor with frames of a chosen length and reads its static counters, so the results
// don't depend on how fast the machine is.
class FPSManagerTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    m_Monitor = m_Engine->GetScene().FindObjectOfType<FPSManager>();
    ASSERT_NE(m_Monitor, nullptr);
  }
  void At(double fps, int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Frame(1.0 / fps);
  }
  FPSManager* m_Monitor = nullptr;
};

TEST_F(FPSManagerTest, AWindowClosesPastAFifthOfASecondWithTheRoundedRate) {
  At(57, 60);  // settle into whole windows
  const int before = FPSManager::FPSTicksLastUpdate;
  // 12 frames of 1/57 s are the first to pass 0.2 s.
  while (FPSManager::FPSTicksLastUpdate != 0) At(57, 1);
  // The loop above has stopped right after a window closed, so counting starts from zero. Eleven
  // frames make 11/57 = 0.193 s and leave the window open; the twelfth makes 0.211 s and closes
  // it.
  for (int i = 1; i < 12; ++i) {
    At(57, 1);
    EXPECT_EQ(FPSManager::FPSTicksLastUpdate, i) << "still counting";
  }
  At(57, 1);
  EXPECT_EQ(FPSManager::FPSTicksLastUpdate, 0) << "closed after 12 frames (from " << before << ")";
  EXPECT_EQ(FPSManager::FPSAverageLastUpdate, 57);
  At(30, 30);
  EXPECT_EQ(FPSManager::FPSAverageLastUpdate, 30);
}

TEST_F(FPSManagerTest, TheLevelMeanGrowsOnlyWhilePlayingAndStartsOverWithEachLevel) {
  ASSERT_EQ(GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Idle);
  At(60, 120);
  EXPECT_EQ(FPSManager::FPSTickPreviousLevel, 0) << "the start screen is not play";
  GameManagerBase::Instance()->StartGame();
  At(60, 120);
  const int windows = FPSManager::FPSTickPreviousLevel;
  // Two seconds at 60 frames a second hold about nine windows, as 12 frames give just 0.2 s and a
  // thirteenth is needed to pass it. Eight leaves room for a window cut at the start.
  EXPECT_GE(windows, 8);
  EXPECT_EQ(FPSManager::FPSAveragePreviousLevel, 60);
  // Two more seconds at 40 pull the mean down without reaching 40, which shows that it covers the
  // whole level and not just the latest window.
  At(40, 80);
  EXPECT_GT(FPSManager::FPSTickPreviousLevel, windows);
  EXPECT_LT(FPSManager::FPSAveragePreviousLevel, 60);
  EXPECT_GT(FPSManager::FPSAveragePreviousLevel, 40);
  GameManagerBase::Instance()->StartGame();
  EXPECT_EQ(FPSManager::FPSTickPreviousLevel, 0);
  EXPECT_EQ(FPSManager::FPSAveragePreviousLevel, 0);
}

// A frame of zero length adds no time. Counted as a tick, it would raise the rate of the window,
// so neither the tick count nor the time sum may move.
TEST_F(FPSManagerTest, AFrameWithoutGameTimeIsIgnored) {
  At(60, 30);
  const int ticks = FPSManager::FPSTicksLastUpdate;
  const float sum = m_Monitor->m_DeltaTimeSum;
  m_Engine->Frame(0);
  EXPECT_EQ(FPSManager::FPSTicksLastUpdate, ticks);
  EXPECT_FLOAT_EQ(m_Monitor->m_DeltaTimeSum, sum);
}

}  // namespace
