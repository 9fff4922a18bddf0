// The autoplay agent on the screens of a lost level, in the whole game with a fake adapter whose
// videos the test closes as watched: it goes on through the screens' own buttons, takes an
// offered video in about half the falls and never one that is not there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "app/AutoplayAgent.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/Scene.h"
#include "support/GameFixture.h"
#include "support/VideoNetwork.h"
#include "ui/menus/MenuManager.h"

using namespace VantrelSDKSlim;

namespace {

class AutoplayEndScreensTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    m_Options.Autoplay = true;
    GameFixture::SetUp();
    AdsManager::Instance()->SetNetwork(nullptr);  // the scene's own adapter would start instead
    Frames(1);
    AdsManager::Instance()->ShowInterstitialPreview = false;
    AdsManager::Instance()->SetNetwork(&m_Net);
    m_Agent = m_Engine->GetScene().FindObjectOfType<tilefall::AutoplayAgent>();
    ASSERT_NE(m_Agent, nullptr);
    m_Tokens[0] = GameManagerBase::OnLevelContinue.Add([this] { ++m_Continues; });
    m_Tokens[1] = GameManagerBase::OnLevelFailedNoContinue.Add([this] { ++m_GameOvers; });
  }
  void TearDown() override {
    GameManagerBase::OnLevelContinue.Remove(m_Tokens[0]);
    GameManagerBase::OnLevelFailedNoContinue.Remove(m_Tokens[1]);
    GameFixture::TearDown();
  }
  static GameManagerBase* Game() { return GameManagerBase::Instance(); }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Until the level is played (the headless tapper starts it).
  void UntilPlaying() {
    for (int i = 0; i < 10 * 60 && Game()->GameState != eGameState::Playing; ++i) Frames(1);
    ASSERT_EQ(Game()->GameState, eGameState::Playing);
  }

  tilefall::testing::VideoNetwork m_Net;
  tilefall::AutoplayAgent* m_Agent = nullptr;
  int m_Continues = 0, m_GameOvers = 0;
  engine::EventToken m_Tokens[2] = {};
};

TEST_F(AutoplayEndScreensTest, OnTheReviveScreenItTakesAVideoInAboutHalfTheFallsAndOnlyWhenThereIsOne) {
  struct Case {
    bool videos;
    int minRevives, maxRevives;
  } cases[] = {{true, 6, 18}, {false, 0, 0}};
  constexpr int kFalls = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.videos ? "videos available" : "no videos");
    m_Net.VideoReady = c.videos;
    m_Net.Videos.clear();
    m_Continues = m_GameOvers = 0;
    for (int fall = 0; fall < kFalls; ++fall) {
      Game()->ResetGame();  // a revived level is played on by the agent: start each fall afresh
      UntilPlaying();
      Seconds(0.5);
      Game()->SetMaxContinueAmount(1);
      Game()->CurrContinueAmount = 0;
      Game()->GameOver(false);
      const size_t asked = m_Net.Videos.size();
      // The ring's ten seconds and a little more: the agent decides, or lets it run out.
      for (int i = 0; i < 12 * 60 && Game()->GameState == eGameState::GamePreOver; ++i) {
        Frames(1);
        if (m_Net.Videos.size() > asked) {
          Seconds(1);  // a second of video
          m_Net.Videos.back()->OnSuccess();
          m_Net.Videos.back()->OnClosed(true);
          break;
        }
      }
      Frames(1);
      ASSERT_NE(Game()->GameState, eGameState::GamePreOver) << "fall " << fall << " was never answered";
    }
    EXPECT_EQ(m_Continues + m_GameOvers, kFalls) << "one outcome per fall";
    EXPECT_EQ(static_cast<int>(m_Net.Videos.size()), m_Continues) << "every video asked for was a revive";
    EXPECT_GE(m_Continues, c.minRevives);
    EXPECT_LE(m_Continues, c.maxRevives);
  }
}

TEST_F(AutoplayEndScreensTest, OnTheLevelFailedScreenItTapsTapToRestartAfterAMoment) {
  StorageManager::Instance()->SetCurrentLevel(3);
  Game()->ResetGame();
  UntilPlaying();
  Seconds(0.5);  // past the agent's first press, which lands as the level starts
  Game()->GameOver(true);
  Seconds(0.6);
  EXPECT_EQ(Game()->GameState, eGameState::GameOver) << "a moment to read the screen";
  Seconds(1);
  EXPECT_NE(Game()->GameState, eGameState::GameOver) << "then the restart";
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 3) << "the same level again";
  EXPECT_FALSE(MenuManager::Instance()->IsScreenOpened("Screen_LevelFailed"));
}

}  // namespace
