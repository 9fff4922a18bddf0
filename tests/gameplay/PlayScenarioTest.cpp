// Whole levels played: the tutorial by touches alone (and not without them), losing on a wrong
// tile, winning when the last bot is in the water (twice in a row, and for good once decided),
// the level-reset operation, and the kick value right after a touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/AutoplayAgent.h"
#include "app/Game.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/debug/ShortcutsManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "game/GameConfig.h"
#include "gameplay/board/Billboard.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/player/CameraSwitcher.h"
#include "input/InputManager.h"
#include "support/GameFixture.h"
#include "ui/screens/Screen_Game.h"
#include "ui/screens/Screen_Welcome.h"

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
  // Every bot heads for a target, so the fall cannot also end the level as a win.
  GameConfig::Instance()->GamePlay.SelectCorrectCellProb = RangeCurve{};
  GameConfig::Instance()->GamePlay.SelectCorrectCellProb.ConstantMin = 1;
  GameConfig::Instance()->GamePlay.SelectCorrectCellProb.ConstantMax = 1;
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

// The win is decided when the last bot is in the water; a fall reported after that, by any
// road, before or during the dance, does not turn it into a loss.
TEST_F(PlayScenario, AWonLevelIsNotLostToALaterFall) {
  enum class Road { WaterTrigger, OffTheGrid, GameOver };
  struct Case {
    const char* what;
    double after;  // seconds after the last bot's fall
    Road road;
  } cases[] = {
      {"the water's trigger on the same frame", 0, Road::WaterTrigger},
      {"a walk off the grid before the dance", 0.1, Road::OffTheGrid},
      {"a game over reported during the dance", 0.8, Road::GameOver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    completed = failed = 0;
    Play(2);
    Seconds(0.5);
    for (const auto& bot : LM()->m_Bots) Drown(bot.Get());
    for (int i = 0; i < 10 * 60 && LM()->m_KilledBotsNumber < static_cast<int>(LM()->m_Bots.size()); ++i) Frames(1);
    ASSERT_EQ(LM()->m_KilledBotsNumber, static_cast<int>(LM()->m_Bots.size()));
    Seconds(c.after);
    switch (c.road) {
      case Road::WaterTrigger: P()->FallToWater(); break;
      case Road::OffTheGrid: P()->Initialize({40, 2, 0}); break;
      case Road::GameOver: GameManagerBase::Instance()->GameOver(true); break;
    }
    Seconds(3);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(P()->IsDead());
    EXPECT_GT(P()->Body()->Position().y, Character::kFallHeight) << "the winner dances on the grid";
  }
}

// The level-reset operation in the middle of a round: the same level again from its start
// screen, with nothing of the old one left in play.
TEST_F(PlayScenario, TheLevelResetOperationStartsTheLevelAfresh) {
  Play(2);
  m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()->TapStartScreen = false;  // nobody starts it again
  for (int i = 0; i < 30 * 60 && LM()->RoundState() != eRoundState::ShowTargetImage; ++i) Frames(1);
  ASSERT_EQ(LM()->RoundState(), eRoundState::ShowTargetImage);
  Seconds(1.2);  // the count-down is showing
  ASSERT_TRUE(ShortcutsManager::Instance()->Invoke("SimulateResetLevel"));
  Seconds(1.5);
  engine::Scene& scene = m_Engine->GetScene();
  EXPECT_EQ(scene.FindObjectsOfType<Player>().size(), 1u);
  EXPECT_TRUE(scene.FindObjectsOfType<Bot>().empty()) << "bots come with the start";
  EXPECT_EQ(GameManagerBase::Instance()->GameState, eGameState::Idle);
  EXPECT_EQ(LM()->RoundState(), eRoundState::None);
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 2);
  const Screen_Welcome* start = scene.FindObjectOfType<Screen_Welcome>(true);
  const Screen_Game* game = scene.FindObjectOfType<Screen_Game>(true);
  ASSERT_TRUE(start && game);
  EXPECT_TRUE(start->Node()->ActiveInHierarchy()) << "the start screen";
  EXPECT_FALSE(game->Node()->ActiveInHierarchy());
  EXPECT_FALSE(game->m_Counter && game->m_Counter->Node()->ActiveInHierarchy()) << "no stale count-down";
  // And it starts as a level does.
  ASSERT_TRUE(tilefall::TapInterfaceObject("Tap To Start Button", 7));
  for (int i = 0; i < 60 && GameManagerBase::Instance()->GameState != eGameState::Playing; ++i) Frames(1);
  EXPECT_EQ(GameManagerBase::Instance()->GameState, eGameState::Playing);
  Seconds(0.5);
  EXPECT_EQ(scene.FindObjectsOfType<Player>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<Bot>().size(), LM()->m_Bots.size());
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

// Between a fall and the tiles' return the grid has holes: the agent, as a person would, does not
// charge a bot across them (it used to run off its safe tile into the water).
TEST_F(AutoplayScenario, TheAgentDoesNotChargeWhileTilesAreDown) {
  int watched = 0, charging = 0;
  // Some seeds end level 2 before its first fall: play on until the falls seen are enough.
  for (uint64_t seed = 1; seed <= 30 && watched < 120; ++seed) {
    engine::Random::Global().Seed(seed);
    completed = failed = 0;
    Play(2);
    int holesFor = 0;
    for (int i = 0; i < 40 * 60 && completed == 0 && failed == 0; ++i) {
      Frames(1);
      const bool holes = std::any_of(LM()->m_Platforms.begin(), LM()->m_Platforms.end(),
                                     [](const auto& t) { return t && t->Node()->Position().y < -0.2f; });
      const Billboard* board = LM()->m_Billboard.Get();
      const bool revealed = board && board->m_Image && board->m_Image->HasSprite();
      holesFor = holes && !revealed ? holesFor + 1 : 0;
      // A few frames for a run to stop after the finger lifts.
      if (holesFor > 10 && !P()->IsDead() && !P()->IsKicked()) {
        ++watched;
        charging += P()->IsRunning() ? 1 : 0;
      }
    }
  }
  ASSERT_GE(watched, 20) << "falls with nothing on the billboard were played";
  EXPECT_EQ(charging, 0) << "of " << watched;
}

// Level 1 started and never touched: the bots run their tutorial course past the player, who
// must neither be shoved into the water nor onto the target tile.
class IdleTutorial : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {}  // each seed starts its own game
};

TEST_F(IdleTutorial, NeitherLostNorWonWithoutATouch) {
  for (uint64_t seed : {4, 5, 9, 29, 30, 33}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::Random::Global().Seed(seed);
    Start();  // the start-screen stand-in taps the start button
    int completed = 0, failed = 0;
    auto won = GameManagerBase::OnLevelCompleted.Add([&] { ++completed; });
    auto lost = GameManagerBase::OnLevelFailedNoContinue.Add([&] { ++failed; });
    Frames(3000);
    GameManagerBase::OnLevelCompleted.Remove(won);
    GameManagerBase::OnLevelFailedNoContinue.Remove(lost);
    LevelManager* level = LevelManager::Instance();
    EXPECT_EQ(GameManagerBase::Instance()->GameState, eGameState::Playing);
    EXPECT_EQ(level->m_Bots.size(), 2u) << "the tutorial's bots are out";
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(level->Player()->IsDead());
    EXPECT_FALSE(level->m_TutorialTrigger->GetComponent<TutorialTrigger>()->m_IsTriggered) << "not on the target";
    Stop();
  }
}

}  // namespace
