// The revive and level-failed screens as the scene authors them, in the whole game on the virtual
// clock, with a fake mediation adapter whose reward videos the test opens and closes: the ring's
// countdown on game time, its pulse, the video's pause and block, every road out of the screens,
// and answers that come too late to count.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerEvents.h"
#include "game/GameConfig.h"
#include "support/GameFixture.h"
#include "support/VideoNetwork.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_LevelFailed.h"
#include "ui/screens/Screen_LevelFailedwithRevive.h"

using namespace VantrelSDKSlim;

namespace {

enum class Video { Watched, ClosedEarly };

class LevelFailedScreensTest : public tilefall::testing::GameFixture {
 public:  // the cases' steps call the helpers
  void SetUp() override {
    GameFixture::SetUp();
    AdsManager::Instance()->SetNetwork(nullptr);  // the scene's own adapter would start instead
    Frames(1);
    AdsManager::Instance()->ShowInterstitialPreview = false;
    AdsManager::Instance()->SetNetwork(&m_Net);
    m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()->TapStartScreen = false;
    m_Tokens.push_back(GameManagerBase::OnLevelContinue.Add([this] { ++m_Continues; }));
    m_Tokens.push_back(GameManagerBase::OnLevelFailedNoContinue.Add([this] { ++m_GameOvers; }));
    m_Tokens.push_back(GameManagerBase::OnGameReset.Add([this] { ++m_Resets; }));
    StorageManager::Instance()->SetCurrentLevel(1);  // the tutorial: an idle player neither falls nor wins
  }
  void TearDown() override {
    GameManagerBase::OnLevelContinue.Remove(m_Tokens[0]);
    GameManagerBase::OnLevelFailedNoContinue.Remove(m_Tokens[1]);
    GameManagerBase::OnGameReset.Remove(m_Tokens[2]);
    Menus().OpenLevelFailedScreenAfterReviveScreen = false;
    GameFixture::TearDown();
  }

  static GameManagerBase* Game() { return GameManagerBase::Instance(); }
  static MenuManager* Screens() { return MenuManager::Instance(); }
  static MenuVariablesEditor& Menus() { return GameConfig::Instance()->Menus; }
  static Screen_LevelFailedwithRevive* Revive() { return Screens()->GetMenuScreen<Screen_LevelFailedwithRevive>(); }
  static Screen_LevelFailed* Failed() { return Screens()->GetMenuScreen<Screen_LevelFailed>(); }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  static void Tap(ExtendedButton* b) {
    ASSERT_NE(b, nullptr);
    b->OnPointerClick(engine::PointerEventData{});
  }
  // A fall with a revive to offer; the screen's opening fade is over.
  void Fall() {
    if (Game()->GameState != eGameState::Playing) Game()->StartGame();
    Game()->SetMaxContinueAmount(1);
    Game()->CurrContinueAmount = 0;
    Game()->GameOver(false);
    ASSERT_EQ(Game()->GameState, eGameState::GamePreOver);
    Seconds(0.3);
    ASSERT_TRUE(Screens()->IsScreenOpened("Screen_LevelFailedwithRevive"));
  }
  // Taps the revive button once "No Thanks" has faded in (so the block is the only thing that
  // holds it back); the video is then on.
  std::shared_ptr<RewardVideoEvents> StartVideo() {
    Seconds(2.5);
    const size_t before = m_Net.Videos.size();
    Tap(Revive()->m_ReviveButton.Get());
    EXPECT_EQ(m_Net.Videos.size(), before + 1) << "the revive button asks for a video";
    return m_Net.Videos.empty() ? nullptr : m_Net.Videos.back();
  }
  static void Close(const std::shared_ptr<RewardVideoEvents>& video, Video how) {
    if (how == Video::Watched) video->OnSuccess();
    video->OnClosed(how == Video::Watched);
  }
  std::string Seconds() const { return Revive()->m_ReviveTime->Value; }
  float Ring() const { return Revive()->m_RVCircle->FillAmount; }
  bool NoScreenHalfOpen() const {
    for (MenuManagerV1::MenuScreenBase* s : {static_cast<MenuManagerV1::MenuScreenBase*>(Revive()),
                                             static_cast<MenuManagerV1::MenuScreenBase*>(Failed())}) {
      const bool shown = s->Node()->ActiveSelf();
      const bool opened = Screens()->IsScreenOpened(s->TypeName());
      if (shown != opened) return false;
      if (shown && s->CanvasGroup()->Alpha < 1) return false;
    }
    return true;
  }

  tilefall::testing::VideoNetwork m_Net;
  int m_Continues = 0, m_GameOvers = 0, m_Resets = 0;
  std::vector<engine::EventToken> m_Tokens;
};

TEST_F(LevelFailedScreensTest, TheRingRunsDownFromTenOnGameTime) {
  Game()->StartGame();
  Game()->SetMaxContinueAmount(1);
  Game()->GameOver(false);
  EXPECT_EQ(Seconds(), "10");
  EXPECT_FLOAT_EQ(Ring(), 1);
  EXPECT_EQ(Revive()->m_LevelNumber->Value, "LEVEL 1");
  struct Step {
    double after;  // real seconds since the last step
    float timeScale;
    const char* shown;
    float ring;  // seconds of game time left / 10
  } steps[] = {
      {0.5, 1, "10", 0.95f}, {0.6, 1, "9", 0.89f}, {2, 0.5f, "8", 0.79f},  // half speed: one game second
      {3, 0, "8", 0.79f},                                                  // a paused clock holds it
      {7.4, 1, "1", 0.05f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    m_Engine->GetTime().SetTimeScale(s.timeScale);
    Seconds(s.after);
    EXPECT_EQ(Seconds(), s.shown);
    EXPECT_NEAR(Ring(), s.ring, 0.01f);
  }
  m_Engine->GetTime().SetTimeScale(1);
  EXPECT_EQ(m_GameOvers, 0);
  Seconds(0.6);
  EXPECT_EQ(m_GameOvers, 1) << "the ring ran out";
}

TEST_F(LevelFailedScreensTest, TheSecondsPulseWhenTheyChangeNotOnTheFirstUpdate) {
  Game()->StartGame();
  Game()->SetMaxContinueAmount(1);
  Game()->GameOver(false);
  engine::SceneNode* seconds = Revive()->m_ReviveTime->Node();
  auto widest = [&](double s) {
    float most = 0;
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
      Frames(1);
      most = std::max(most, seconds->LocalScale().x);
    }
    return most;
  };
  EXPECT_FLOAT_EQ(widest(0.95), 1) << "\"10\" stays still";
  EXPECT_GT(widest(0.2), 1.1f) << "\"9\" pulses";
  EXPECT_EQ(Seconds(), "9");
  Seconds(0.3);  // the pulse is out and back
  EXPECT_FLOAT_EQ(widest(0.4), 1) << "and rests until the next change";
}

// A video that starts holds the ring and blocks every button; the block lifts after the menu's
// block time while the video still plays; its end revives or lets the ring run on.
TEST_F(LevelFailedScreensTest, AVideoHoldsTheRingAndItsEndRevivesOrLetsTheRingRunOn) {
  struct Case {
    Video how;
    eGameState state;
    int continues;
    bool screenShown;
  } cases[] = {{Video::Watched, eGameState::Playing, 1, false}, {Video::ClosedEarly, eGameState::GamePreOver, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how == Video::Watched ? "watched" : "closed early");
    Game()->ResetGame();
    m_Continues = 0;
    Fall();
    auto video = StartVideo();
    ASSERT_NE(video, nullptr);
    const std::string held = Seconds();
    EXPECT_TRUE(Revive()->IsCountdownPaused());
    EXPECT_FALSE(Revive()->m_NoThanks->IsInteractable()) << "blocked while the video starts";
    Seconds(Menus().RV_ButtonBlockDuration - 0.1);
    EXPECT_FALSE(Revive()->m_NoThanks->IsInteractable());
    Seconds(0.2);
    EXPECT_TRUE(Revive()->m_NoThanks->IsInteractable()) << "the block lifts while the video plays";
    EXPECT_EQ(Seconds(), held) << "the ring waits for the video";
    Close(video, c.how);
    Seconds(0.5);
    EXPECT_EQ(Game()->GameState, c.state);
    EXPECT_EQ(m_Continues, c.continues);
    EXPECT_EQ(Revive()->Node()->ActiveSelf(), c.screenShown);
    EXPECT_TRUE(NoScreenHalfOpen());
    if (c.screenShown) {
      EXPECT_TRUE(Revive()->IsCountdownRunning()) << "the ring runs on";
      EXPECT_NE(Seconds(), held);
    }
  }
}

// Declined or run out: the level is over; the level-failed screen follows only when the menu
// says so, and otherwise the game resets at once.
TEST_F(LevelFailedScreensTest, GameOverFromTheReviveScreenFollowsTheMenuSetting) {
  struct Case {
    bool byNoThanks;
    bool failedScreenAfter;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.byNoThanks ? "no thanks" : "run out") + (c.failedScreenAfter ? ", then failed" : ""));
    Menus().OpenLevelFailedScreenAfterReviveScreen = c.failedScreenAfter;
    Game()->ResetGame();
    m_GameOvers = m_Resets = 0;
    Fall();
    if (c.byNoThanks) {
      Seconds(2);  // "No Thanks" takes taps once its fade starts
      Tap(Revive()->m_NoThanks.Get());
      Tap(Revive()->m_NoThanks.Get());
    } else {
      Seconds(10);
    }
    EXPECT_EQ(m_GameOvers, 1);
    EXPECT_EQ(m_Resets, c.failedScreenAfter ? 0 : 1);
    EXPECT_EQ(Game()->GameState, c.failedScreenAfter ? eGameState::GameOver : eGameState::Idle);
    Seconds(0.5);
    EXPECT_FALSE(Revive()->Node()->ActiveSelf());
    EXPECT_EQ(Screens()->IsScreenOpened("Screen_LevelFailed"), c.failedScreenAfter);
    EXPECT_TRUE(NoScreenHalfOpen());
    Seconds(11);
    EXPECT_EQ(m_GameOvers, 1) << "no second game over from a stopped ring";
  }
}

// A video's success that comes when the level no longer waits on this showing plays nothing on.
TEST_F(LevelFailedScreensTest, ALateVideoSuccessNeverContinuesAFinishedLevel) {
  struct Case {
    const char* name;
    void (*meanwhile)(LevelFailedScreensTest&);
  } cases[] = {
      {"after no thanks",
       [](LevelFailedScreensTest& t) {
         t.Seconds(Menus().RV_ButtonBlockDuration + 0.1);
         Tap(Revive()->m_NoThanks.Get());
       }},
      {"after a game reset", [](LevelFailedScreensTest&) { Game()->ResetGame(); }},
      {"after the screen began closing", [](LevelFailedScreensTest&) { Revive()->Close(true); }},
      {"during the next fall's offer",
       [](LevelFailedScreensTest& t) {
         Game()->ResetGame();
         t.Seconds(0.1);
         t.Fall();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Menus().OpenLevelFailedScreenAfterReviveScreen = false;
    Game()->ResetGame();
    m_Continues = 0;
    Fall();
    auto video = StartVideo();
    ASSERT_NE(video, nullptr);
    c.meanwhile(*this);
    const eGameState before = Game()->GameState;
    Close(video, Video::Watched);
    Seconds(0.5);
    EXPECT_EQ(m_Continues, 0);
    EXPECT_EQ(Game()->GameState, before);
    EXPECT_EQ(Game()->CurrContinueAmount, 0);
    EXPECT_TRUE(NoScreenHalfOpen());
  }
}

// Taps and answers that land together: one outcome, and nothing left running.
TEST_F(LevelFailedScreensTest, OutcomesThatMeetInOneFrameGiveOne) {
  {
    SCOPED_TRACE("no thanks and a watched video in one frame");
    Fall();
    auto video = StartVideo();
    Seconds(Menus().RV_ButtonBlockDuration + 0.1);
    Tap(Revive()->m_NoThanks.Get());
    Close(video, Video::Watched);
    Seconds(0.5);
    EXPECT_EQ(m_GameOvers, 1);
    EXPECT_EQ(m_Continues, 0);
    EXPECT_TRUE(NoScreenHalfOpen());
  }
  {
    SCOPED_TRACE("a watched video, then no thanks in the same frame");
    m_GameOvers = m_Continues = 0;
    Fall();
    auto video = StartVideo();
    Seconds(Menus().RV_ButtonBlockDuration + 0.1);
    Close(video, Video::Watched);
    Tap(Revive()->m_NoThanks.Get());
    Seconds(0.5);
    EXPECT_EQ(m_Continues, 1);
    EXPECT_EQ(m_GameOvers, 0);
    EXPECT_EQ(Game()->GameState, eGameState::Playing);
    EXPECT_TRUE(NoScreenHalfOpen());
  }
  {
    SCOPED_TRACE("a reset during the countdown");
    m_GameOvers = 0;
    Fall();
    Seconds(3);
    Game()->ResetGame();
    EXPECT_FALSE(Revive()->IsCountdownRunning());
    Seconds(12);
    EXPECT_EQ(m_GameOvers, 0) << "the dropped ring never ends the next level";
    EXPECT_EQ(Game()->GameState, eGameState::Idle);
    EXPECT_TRUE(NoScreenHalfOpen());
  }
}

TEST_F(LevelFailedScreensTest, TapToRestartResetsOnceAndBuildsTheSameLevel) {
  StorageManager::Instance()->SetCurrentLevel(4);
  Game()->ResetGame();
  Game()->StartGame();
  Game()->GameOver(true);
  Seconds(0.5);
  ASSERT_TRUE(Screens()->IsScreenOpened("Screen_LevelFailed"));
  EXPECT_EQ(Failed()->m_LevelNumber->Value, "LEVEL 4");
  m_Resets = 0;
  Tap(Failed()->m_TapToRestart.Get());
  Tap(Failed()->m_TapToRestart.Get());
  EXPECT_EQ(m_Resets, 1);
  EXPECT_EQ(Game()->GameState, eGameState::Idle);
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 4);
  Seconds(0.5);
  EXPECT_FALSE(Failed()->Node()->ActiveSelf());
  EXPECT_TRUE(NoScreenHalfOpen());
  EXPECT_TRUE(Screens()->GetMenuScreen("Screen_Welcome")->Node()->ActiveSelf());
}

}  // namespace
