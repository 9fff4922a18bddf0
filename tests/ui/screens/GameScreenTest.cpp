// The in-game screen: the first level's tutorial, the plain start of later levels and the
// round count-down on real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "gameplay/level/LevelManager.h"

using namespace VantrelSDKSlim;

namespace {

class GameScreenTest : public tilefall::testing::ScreenFixture {
 protected:
  LevelManager* Level() { return LevelManager::Instance(); }
  // The level starts as the start screen's tap starts it; the level manager opens the screen.
  void StartLevel(int level) {
    Storage()->SetCurrentLevel(level);
    Game()->ResetGame();
    Frames(2);
    Tap(m_Welcome->m_TapToStart.Get());
    ASSERT_TRUE(m_Game->Node()->ActiveSelf()) << "opened by the level manager";
  }
  // Bots that are out in the level; the list keeps those a reset took back until the next spawn.
  size_t Bots() {
    size_t n = 0;
    for (const auto& bot : Level()->m_Bots) n += bot && bot->Node()->ActiveInHierarchy();
    return n;
  }
  bool MoveHint() { return m_Game->m_MoveTutorial->ActiveSelf(); }
  bool TargetHint() { return m_Game->m_TargetCellTutorial->ActiveSelf(); }
  const std::string& Counter() { return m_Game->m_Counter->Value; }
  void ShowTarget() { LevelManager::OnRoundStateChanged.Raise(eRoundState::ShowTargetImage, 1); }
};

TEST_F(GameScreenTest, FirstLevelRunsTheTutorialOnGameTime) {
  for (float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    StartLevel(1);
    SetTimeScale(timeScale);  // after the reset, which sets it back to 1
    EXPECT_TRUE(MoveHint());
    EXPECT_FALSE(TargetHint());
    EXPECT_FALSE(Level()->Player()->IsBlockMove) << "the tutorial frees the player at once";
    const double wait = 2.0 / timeScale;  // real seconds until the bots
    Seconds(wait - 0.2);
    EXPECT_EQ(Bots(), 0u);
    EXPECT_TRUE(MoveHint());
    Seconds(0.4);
    EXPECT_EQ(Bots(), 2u);
    EXPECT_TRUE(Level()->m_TutorialArrow->ActiveSelf()) << "the images are shown";
    EXPECT_FALSE(MoveHint());
    EXPECT_TRUE(TargetHint());
    EXPECT_EQ(Level()->RoundState(), eRoundState::None) << "no rounds until the tutorial tile is reached";
  }
}

TEST_F(GameScreenTest, LaterLevelsStartWithoutTheTutorial) {
  StartLevel(2);
  EXPECT_GT(Bots(), 0u);
  EXPECT_EQ(Level()->RoundState(), eRoundState::BetweenRounds);
  Seconds(2.5);
  EXPECT_FALSE(MoveHint());
  EXPECT_FALSE(TargetHint());
}

TEST_F(GameScreenTest, ReopeningStopsTheTutorialStillRunning) {
  StartLevel(1);
  Seconds(1);
  Game()->ResetGame();  // hides the screen: its routine stops with it
  Frames(2);
  StartLevel(1);
  Seconds(1.5);
  EXPECT_EQ(Bots(), 0u) << "only the new routine runs, two seconds from its own start";
  Seconds(0.7);
  EXPECT_EQ(Bots(), 2u);
}

TEST_F(GameScreenTest, LevelCompletedHidesTheTargetHintOnlyOnTheFirstLevel) {
  struct Case {
    int level;
    bool hintAfter;
  } cases[] = {{1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    StartLevel(c.level);
    Seconds(2.5);
    m_Game->m_TargetCellTutorial->SetActive(true);
    Game()->LevelCompleted();
    EXPECT_EQ(TargetHint(), c.hintAfter);
    EXPECT_EQ(Storage()->CurrentLevel(), c.level + 1) << "the level moves on after the event";
  }
}

// Count-downs on real time while the game clock runs at another speed: the counter is sampled
// between the one-second steps.
TEST_F(GameScreenTest, CountDownStepsOncePerRealSecond) {
  struct Sample {
    double at;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<double> starts;
    std::vector<Sample> samples;
  } cases[] = {
      {"one", {0.0}, {{0.25, "3"}, {0.9, "3"}, {1.25, "2"}, {2.25, "1"}, {3.25, ""}, {5.0, ""}}},
      {"two overlapping",
       {0.0, 1.5},
       {{0.25, "3"}, {1.25, "2"}, {1.75, "3"}, {2.25, "1"}, {2.75, "2"}, {3.25, ""}, {3.75, "1"}, {4.75, ""}}},
  };
  const CounterParametersEditor& tuning = GameConfig::Instance()->Customization.CounterParameters;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel(1);  // no rounds of its own: only the raised ones count down
    SetTimeScale(0.3f);
    EXPECT_EQ(Counter(), "") << "cleared when opened";
    double now = 0;
    size_t nextStart = 0;
    for (const Sample& s : c.samples) {
      while (now < s.at) {
        if (nextStart < c.starts.size() && now >= c.starts[nextStart]) {
          ShowTarget();
          ++nextStart;
        }
        Frames(1);
        now += 1.0 / kFps;
      }
      EXPECT_EQ(Counter(), s.text) << "at " << s.at << " s";
    }
    const engine::Vec3 scale = m_Game->m_Counter->Node()->LocalScale();
    EXPECT_FLOAT_EQ(scale.x, tuning.CountDownStartScale.x) << "each punch ends at the start scale";
    SetTimeScale(1);
    Game()->ResetGame();
    Frames(2);
  }
}

TEST_F(GameScreenTest, EachNumberIsPunched) {
  StartLevel(1);
  const CounterParametersEditor& tuning = GameConfig::Instance()->Customization.CounterParameters;
  engine::SceneNode* counter = m_Game->m_Counter->Node();
  counter->SetLocalScale({5, 5, 5});
  ShowTarget();
  EXPECT_FLOAT_EQ(counter->LocalScale().x, tuning.CountDownStartScale.x) << "each number starts at the start scale";
  Frames(4);
  EXPECT_NE(counter->LocalScale().x, tuning.CountDownStartScale.x);
  Seconds(tuning.CountDownPunchDuration + 0.1);
  EXPECT_FLOAT_EQ(counter->LocalScale().x, tuning.CountDownStartScale.x);
}

TEST_F(GameScreenTest, OtherRoundStatesDoNotCountDown) {
  StartLevel(1);
  for (eRoundState s : {eRoundState::BetweenRounds, eRoundState::ShowImagesOnly, eRoundState::PlatformsFall})
    LevelManager::OnRoundStateChanged.Raise(s, 1);
  Frames(2);
  EXPECT_EQ(Counter(), "");
}

// A count-down left running when its counter or screen goes away ends quietly.
TEST_F(GameScreenTest, CountDownOutlivesNothingItWritesTo) {
  enum class Cut { GameReset, CounterDestroyed, ScreenDestroyed };
  for (Cut cut : {Cut::GameReset, Cut::CounterDestroyed, Cut::ScreenDestroyed}) {
    SCOPED_TRACE(static_cast<int>(cut));
    StartLevel(1);
    ShowTarget();
    Seconds(1.2);
    switch (cut) {
      case Cut::GameReset:
        Game()->ResetGame();
        Seconds(4);
        EXPECT_EQ(Counter(), "2") << "the reset stops the chain";
        break;
      case Cut::CounterDestroyed:
        m_Engine->GetScene().Destroy(m_Game->m_Counter->Node());
        Seconds(4);
        EXPECT_FALSE(m_Game->m_Counter);
        break;
      case Cut::ScreenDestroyed:
        m_Refs->MenuScreenList.erase("Screen_Game");
        m_Engine->GetScene().Destroy(m_Game->Node());
        Seconds(4);
        break;
    }
    Restart();
  }
}

}  // namespace
