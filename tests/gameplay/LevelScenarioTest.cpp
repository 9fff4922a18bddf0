// Whole levels on the virtual clock with real physics: the grid, the theme, the round cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/SceneSettings.h"
#include "app/ScreenStandIns.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/render/RenderSettings.h"
#include "gameplay/board/Platform.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/themes/LevelThemesController.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

// Steps one frame after the base set-up, so the scene has started before a test edits the config
// or loads a level. Tests edit the config before Load when the new values must shape the grid.
class LevelScenario : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
  }
  LevelManager* LM() { return LevelManager::Instance(); }
  // The level number goes into storage first, because the reset builds the level that storage
  // names.
  void Load(int level) {
    StorageManager::Instance()->SetCurrentLevel(level);
    GameManagerBase::Instance()->ResetGame();
  }
  // Rounds instead of truncating, so a product such as 2.2 * 60 that lands a hair below 132 still
  // gives 132 frames.
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Steps until the round state is `state` (at most `limit` seconds).
  bool RunUntil(eRoundState state, double limit = 30) {
    // The state is tested before each step, so a state that already holds returns true with no
    // frame run. To wait for the next occurrence of a state, first run until a different one. The
    // default limit of 30 seconds gives at most 1800 steps.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (LM()->RoundState() == state) return true;
      Frames(1);
    }
    // Catches a state reached by the very last step, which the loop no longer looks at.
    return LM()->RoundState() == state;
  }
  GameConfig& Config() { return *m_Assets->Find<GameConfig>(GameConfig::kAssetFile); }
};

// A game reset before the first frame (a benchmark, a debug operation at start-up) already
// loads a level; the game manager's start must not load a second one over it.
class LevelBeforeTheFirstFrame : public tilefall::testing::GameFixture {};

TEST_F(LevelBeforeTheFirstFrame, AResetBeforeTheFirstFrameLeavesOneLevel) {
  // Both calls come before any Frames call, unlike in LevelScenario, whose set-up has already run
  // one.
  StorageManager::Instance()->SetCurrentLevel(2);
  GameManagerBase::Instance()->ResetGame();
  Frames(2);
  const int n = LevelManager::Instance()->m_RowNumber;
  int active = 0;
  // Counts the tiles in the scene as well as in m_Platforms: a second load could leave the first
  // grid's tiles active while the list holds only the new ones.
  for (Platform* p : m_Engine->GetScene().FindObjectsOfType<Platform>(false))
    if (p->Node()->ActiveInHierarchy()) ++active;
  EXPECT_EQ(active, n * n);
  EXPECT_EQ(static_cast<int>(LevelManager::Instance()->m_Platforms.size()), n * n);
}

TEST_F(LevelScenario, LevelsBuildTheirGridInTheirTheme) {
  // The row count is given as a range, and the real n is read back after loading, so level 2
  // passes with 4 or 5 rows.
  struct Case {
    int level;
    eLevelTheme theme;
    int minRows, maxRows;
  } cases[] = {
      {1, eLevelTheme::Theme1, 3, 3}, {2, eLevelTheme::Theme1, 4, 5}, {6, eLevelTheme::Theme2, 4, 5}, {21, eLevelTheme::Theme5, 5, 7}};
  for (const Case& c : cases) {
    Load(c.level);
    const LevelThemeData& theme = Config().Customization.LevelThemeParameters.CurrentTheme();
    EXPECT_EQ(theme.ThemeType, c.theme) << "level " << c.level;
    const int n = LM()->m_RowNumber;
    EXPECT_GE(n, c.minRows) << "level " << c.level;
    EXPECT_LE(n, c.maxRows) << "level " << c.level;
    // An assertion that ends the test, because the loops below index the list up to n * n - 1.
    ASSERT_EQ(static_cast<int>(LM()->m_Platforms.size()), n * n) << "level " << c.level;
    // Centred on the origin, columns a apart, rows b apart, odd rows shifted on hex themes.
    const float a = theme.DistanceBetweenCels.x, b = theme.DistanceBetweenCels.y;
    // An even grid has no middle column, so it moves by half a cell to stay centred. With a = 2, n
    // = 4 gives x = -3, -1, 1, 3, while n = 3 gives -2, 0, 2, as n / 2 is an integer division.
    const float even = n % 2 == 0 ? 1.0f : 0.0f;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // Tiles are stored column by column: j sets x and i sets z. In a grid of 3, index 5 is j =
        // 1, i = 2.
        engine::Vec3 p = LM()->m_Platforms[static_cast<size_t>(j * n + i)]->Node()->Position();
        float x = a * j + a / 2 * even - a * (n / 2) + (theme.IsCellHex && i % 2 ? a / 2 : 0);
        float z = b * i + b / 2 * even - b * (n / 2);
        EXPECT_NEAR(p.x, x, 1e-4f);
        EXPECT_NEAR(p.y, 0, 1e-4f);
        EXPECT_NEAR(p.z, z, 1e-4f);
      }
    ASSERT_TRUE(LM()->m_Billboard);
    // Here b * n is a float, so nothing is cut off: the sum starts from the far edge of the grid,
    // half a cell past the last row. With b = 2 and n = 3 the last row is at z = 2 and the edge at
    // 3.
    EXPECT_NEAR(LM()->m_Billboard->Node()->Position().z, b * n / 2 + Config().Levels.BillboardOffset, 1e-4f);
    // Exactly the theme's 3D set is on, and it set the scene look.
    int active = 0;
    // Inactive sets are searched too and then filtered by their own flag. The cases share one
    // scene, so a set left on by the previous level would raise the count to 2.
    for (LevelTheme* t : m_Engine->GetScene().FindObjectsOfType<LevelTheme>(true))
      if (t->Node()->ActiveSelf()) {
        ++active;
        EXPECT_EQ(t->Type(), c.theme);
        EXPECT_EQ(engine::RenderSettings::Current().Fog, t->m_IsUseFog);
        EXPECT_TRUE(t->m_ActiveRoom && t->m_ActiveRoom->Node()->ActiveSelf());
      }
    EXPECT_EQ(active, 1) << "level " << c.level;
  }
}

TEST_F(LevelScenario, FullRoundWithRealFallingTiles) {
  // No bots: their falls would win the level and stop the rounds this test follows.
  Config().Levels.BotsNumber = RangeCurve{};
  Load(2);
  std::vector<std::pair<eRoundState, int>> events;
  // Subscribed after Load, so the list begins with the first change that StartGame makes.
  auto token = LevelManager::OnRoundStateChanged.Add([&](eRoundState s, int r) { events.emplace_back(s, r); });
  GameManagerBase::Instance()->StartGame();
  // No frame runs in between: StartGame itself must enter the first state.
  ASSERT_EQ(LM()->RoundState(), eRoundState::BetweenRounds);
  ASSERT_TRUE(RunUntil(eRoundState::ShowImagesOnly));
  EXPECT_FALSE(LM()->m_CorrectPlatforms.empty());
  ASSERT_TRUE(RunUntil(eRoundState::ShowTargetImage));
  EXPECT_EQ(LM()->m_Billboard->TargetImage(), LM()->m_TargetSprite);
  ASSERT_TRUE(RunUntil(eRoundState::PlatformsFall));
  // Long enough for the loose tiles to pass the -5 limit below, yet it has to end before
  // PlatformsReset brings them back.
  Seconds(1.5);
  // A set gives a quick lookup by tile and would merge a tile listed twice, so the count of fallen
  // tiles below stays exact.
  std::set<const Platform*> targets;
  for (auto& p : LM()->m_CorrectPlatforms) targets.insert(p.Get());
  int fallen = 0;
  for (auto& p : LM()->m_Platforms) {
    float y = p->Node()->Position().y;
    if (targets.count(p.Get())) {
      EXPECT_NEAR(y, 0, 1e-3f) << "a target tile stays";
      EXPECT_TRUE(p->HasImage());
    } else {
      EXPECT_LT(y, -5.0f) << "a wrong or blank tile drops under gravity";
      EXPECT_FALSE(p->HasImage());
      ++fallen;
    }
  }
  EXPECT_EQ(fallen, static_cast<int>(LM()->m_Platforms.size() - targets.size()));
  ASSERT_TRUE(RunUntil(eRoundState::PlatformsReset));
  // The rising move takes ResetMoveDuration; the extra 0.2 s lets it finish before positions are
  // compared.
  Seconds(Config().Customization.PlatformParameters.ResetMoveDuration + 0.2);
  for (auto& p : LM()->m_Platforms) {
    engine::Vec3 pos = p->Node()->Position(), start = p->StartPosition();
    EXPECT_NEAR(pos.x, start.x, 1e-3f);
    EXPECT_NEAR(pos.y, 0, 1e-3f);
    EXPECT_NEAR(pos.z, start.z, 1e-3f);
    // A falling tile can tumble, so the reset has to restore its rotation as well as its place.
    EXPECT_LT(engine::Quat::Angle(p->Node()->Rotation(), engine::Quat::Identity()), 0.01f);
    EXPECT_FALSE(p->IsFalling());
    EXPECT_FALSE(p->IsTarget());
  }
  // Passing through the second fall first is needed: the state is still PlatformsReset here, and
  // waiting for that again would return at once.
  ASSERT_TRUE(RunUntil(eRoundState::PlatformsFall));
  ASSERT_TRUE(RunUntil(eRoundState::PlatformsReset));
  using S = eRoundState;
  // BetweenRounds occurs only once, at the start; later rounds go from PlatformsReset straight to
  // ShowImagesOnly. The number has already gone up when PlatformsReset is reported, so the first
  // reset carries 1.
  std::vector<std::pair<eRoundState, int>> expected{{S::BetweenRounds, 0}, {S::ShowImagesOnly, 0}, {S::ShowTargetImage, 0},
                                                    {S::PlatformsFall, 0},  {S::PlatformsReset, 1}, {S::ShowImagesOnly, 1},
                                                    {S::ShowTargetImage, 1}, {S::PlatformsFall, 1}, {S::PlatformsReset, 2}};
  EXPECT_EQ(events, expected);
  LevelManager::OnRoundStateChanged.Remove(token);
}

TEST_F(LevelScenario, DollShowsGreenWhilePicturesShowAndRedAtTheFall) {
  Load(2);
  GameManagerBase::Instance()->StartGame();
  BoardDoll* doll = LM()->m_Billboard->m_Doll.Get();
  ASSERT_NE(doll, nullptr);
  auto headYaw = [&] { return doll->m_Head->EulerAngles().y; };
  EXPECT_NEAR(std::fabs(headYaw() - 180.0f), 0, 1.0f) << "a level starts at red light";
  ASSERT_TRUE(RunUntil(eRoundState::ShowImagesOnly));
  // Gives the head time to finish turning before its angle is read.
  Seconds(1);
  float yaw = headYaw();
  // Angles wrap at 360, so a head just short of zero reads as about 359.5; both ends count as
  // facing forward.
  EXPECT_TRUE(yaw < 1.0f || yaw > 359.0f) << yaw;
  ASSERT_TRUE(RunUntil(eRoundState::PlatformsFall));
  Seconds(1);
  EXPECT_NEAR(headYaw(), 180.0f, 1.0f);
}

TEST_F(LevelScenario, DealingFollowsTheRatios) {
  // A fresh RangeCurve drops the configured range, and ConstantMax alone then sets the value.
  Config().GamePlay.SelectedPlatformsRatio = RangeCurve{};
  Config().GamePlay.SelectedPlatformsRatio.ConstantMax = 0.5f;
  Config().GamePlay.TargetImagePlatformsRatio = RangeCurve{};
  Config().GamePlay.TargetImagePlatformsRatio.ConstantMax = 0.1f;
  Config().Levels.RowNumberPerLevel = RangeCurve{};
  Config().Levels.RowNumberPerLevel.ConstantMin = Config().Levels.RowNumberPerLevel.ConstantMax = 4;
  Load(2);  // 4 x 4
  ASSERT_EQ(LM()->m_Platforms.size(), 16u);
  GameManagerBase::Instance()->StartGame();
  ASSERT_TRUE(RunUntil(eRoundState::ShowImagesOnly));
  // Half of the 16 tiles get pictures, which is 8. A tenth of those is 0.8, raised to 1 target,
  // and the other 7 are wrong tiles.
  EXPECT_EQ(LM()->m_CorrectPlatforms.size(), 1u) << "floor(0.8) is raised to one target";
  EXPECT_EQ(LM()->m_WrongPlatforms.size(), 7u);
  int pictured = 0;
  for (auto& p : LM()->m_Platforms) pictured += p->HasImage() ? 1 : 0;
  EXPECT_EQ(pictured, 8);
  for (auto& p : LM()->m_WrongPlatforms) EXPECT_NE(p->m_PlatformImage->Sprite, LM()->m_TargetSprite);
}

TEST_F(LevelScenario, TutorialLayoutOnLevelOne) {
  Load(1);
  GameManagerBase::Instance()->StartGame();
  Seconds(2.2);
  auto& tiles = LM()->m_Platforms;
  ASSERT_EQ(tiles.size(), 9u);
  // In the 3 x 3 grid, 5 is the middle column's last row, 1 and 6 are the pictured wrong tiles,
  // and 0 stands for the blank ones.
  EXPECT_TRUE(tiles[5]->IsTarget());
  EXPECT_FALSE(tiles[1]->IsTarget());
  EXPECT_TRUE(tiles[1]->HasImage());
  EXPECT_TRUE(tiles[6]->HasImage());
  EXPECT_FALSE(tiles[0]->HasImage());
  EXPECT_TRUE(LM()->m_TutorialArrow->ActiveSelf());
  EXPECT_EQ(LM()->m_Billboard->TargetImage(), tiles[5]->m_PlatformImage->Sprite);
  EXPECT_EQ(LM()->RoundState(), eRoundState::None) << "no rounds in the tutorial";
  std::vector<eRoundState> after;
  // Added only after the start, so it records just what follows the forced fall.
  auto token = LevelManager::OnRoundStateChanged.Add([&](eRoundState s, int) { after.push_back(s); });
  LM()->SetRoundState(eRoundState::PlatformsFall);  // what the trigger by the target tile does
  Seconds(4);
  LevelManager::OnRoundStateChanged.Remove(token);
  // The bots fall with the tiles, which may win the level (back to None), but no round follows.
  for (eRoundState s : after)
    EXPECT_TRUE(s == eRoundState::PlatformsFall || s == eRoundState::None) << "no reset follows the tutorial's fall";
  EXPECT_NEAR(tiles[5]->Node()->Position().y, 0, 1e-3f);
  EXPECT_LT(tiles[0]->Node()->Position().y, -5.0f);
}

// The layout comes from the Levels section; the arrow and the trigger follow the target tile,
// so the player walking onto it is what ends the tutorial.
TEST_F(LevelScenario, TutorialTilesFromDataPlaceTheArrowAndTheTrigger) {
  struct Case {
    int target;
    std::vector<int> wrong;
  } cases[] = {{5, {1, 6}}, {0, {8}}, {7, {2, 3, 6}}};
  const tilefall::SceneSettings& scene = *m_Assets->Find<tilefall::SceneSettings>(tilefall::SceneSettings::kAssetFile);
  for (const Case& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    // The layout is set before Load, and each case loads level 1 anew to pick it up.
    Config().Levels.TutorialTargetTile = c.target;
    Config().Levels.TutorialWrongTiles = c.wrong;
    Load(1);
    GameManagerBase::Instance()->StartGame();
    Seconds(2.2);
    auto& tiles = LM()->m_Platforms;
    ASSERT_EQ(tiles.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      const bool wrong = std::find(c.wrong.begin(), c.wrong.end(), i) != c.wrong.end();
      EXPECT_EQ(tiles[static_cast<size_t>(i)]->IsTarget(), i == c.target) << "tile " << i;
      EXPECT_EQ(tiles[static_cast<size_t>(i)]->HasImage(), i == c.target || wrong) << "tile " << i;
    }
    EXPECT_EQ(LM()->m_WrongPlatforms.size(), c.wrong.size());
    const engine::Vec3 tile = tiles[static_cast<size_t>(c.target)]->StartPosition();
    const std::pair<engine::SceneNode*, float> markers[] = {
        {LM()->m_TutorialArrow.Get(), scene.LevelManager.TutorialArrow.Height},
        {LM()->m_TutorialTrigger.Get(), scene.LevelManager.TutorialTrigger.Height}};
    for (const auto& [marker, height] : markers) {
      ASSERT_TRUE(marker);
      EXPECT_TRUE(marker->ActiveSelf()) << marker->Name();
      EXPECT_FLOAT_EQ(marker->Position().x, tile.x) << marker->Name();
      EXPECT_FLOAT_EQ(marker->Position().z, tile.z) << marker->Name();
      EXPECT_FLOAT_EQ(marker->Position().y, height) << marker->Name();
    }
    // Targets 5, 0 and 7 all avoid tile 4, the centre of the grid, so the trigger cannot fire
    // before the player is moved.
    ASSERT_EQ(LM()->RoundState(), eRoundState::None) << "the player starts off the target tile";
    // Puts the player above the target tile, leaving it to the simulation to bring the player into
    // the trigger.
    LM()->Player()->Initialize(tile + engine::Vec3{0, Config().Levels.CharaceterAppearOffset, 0});
    Seconds(1.5);
    EXPECT_EQ(LM()->RoundState(), eRoundState::PlatformsFall) << "stepping onto the target tile springs the trigger";
  }
}

TEST_F(LevelScenario, SelectPlatformPositionStaysNearTheChosenTile) {
  Load(2);
  GameManagerBase::Instance()->StartGame();
  ASSERT_TRUE(RunUntil(eRoundState::ShowImagesOnly));
  // The chosen point may lie off the tile's centre by up to 0.3 of the column spacing: with
  // columns 2 apart, 0.6. The small addition absorbs float error.
  const float reach = 0.3f * Config().Levels.DistanceBetweenPlatformsX() + 1e-4f;
  // Repeated because the point may differ from call to call; each one must keep within reach.
  for (int k = 0; k < 50; ++k) {
    engine::Vec3 from{-10, 0, -10};
    engine::Vec3 p = LM()->SelectPlatformPosition(eSelectPlatformType::Correct, from);
    // The nearest correct tile to `from`.
    const Platform* nearest = nullptr;
    for (auto& t : LM()->m_CorrectPlatforms)
      if (!nearest || engine::Vec3::Distance(t->Node()->Position(), from) < engine::Vec3::Distance(nearest->Node()->Position(), from))
        nearest = t.Get();
    EXPECT_LE(engine::Vec3::Distance(p, nearest->Node()->Position()), reach);
    // For a wrong tile any one of them will do, whereas the correct tile has to be the nearest.
    engine::Vec3 w = LM()->SelectPlatformPosition(eSelectPlatformType::Wrong, from);
    bool nearWrong = false;
    for (auto& t : LM()->m_WrongPlatforms) nearWrong |= engine::Vec3::Distance(w, t->Node()->Position()) <= reach;
    EXPECT_TRUE(nearWrong);
  }
}

// The player appears on a tile: the grid's centre tile, or on an even grid (where the centre
// is the gap between tiles) the tile nearest to it; and stays up there.
TEST_F(LevelScenario, ThePlayerSpawnsOnATile) {
  struct Case {
    int level, rows;
  } cases[] = {{2, 3}, {2, 4}, {2, 6}, {11, 4}, {11, 5}, {11, 6}};
  // The level waits on its start screen: no bots to bump the player.
  m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()->TapStartScreen = false;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.rows) + " rows");
    Config().Levels.RowNumberPerLevel = RangeCurve{};
    Config().Levels.RowNumberPerLevel.ConstantMax = static_cast<float>(c.rows);
    Load(c.level);
    ASSERT_EQ(LM()->m_RowNumber, c.rows);
    Seconds(1);
    const engine::Vec3 at = LM()->Player()->Body()->Position();
    // Only distances in the ground plane are compared. On an even square grid with spacing 2, four
    // tiles tie at about 1.41 from the centre, and the player may stand on any of them.
    float nearestToCentre = 1e9f, fromPlayer = 1e9f;
    for (const auto& tile : LM()->m_Platforms) {
      const engine::Vec3 t = tile->StartPosition();
      nearestToCentre = std::min(nearestToCentre, std::hypot(t.x, t.z));
      fromPlayer = std::min(fromPlayer, std::hypot(t.x - at.x, t.z - at.z));
    }
    EXPECT_LT(fromPlayer, 0.05f) << "on a tile's centre";
    EXPECT_NEAR(std::hypot(at.x, at.z), nearestToCentre, 0.05f) << "the one nearest the grid's centre";
    // The middle tile sits on the origin unless a hex theme shifts its row: with 5 rows the middle
    // row is 2 and stays, with 3 it would be row 1 and move by half a column.
    if (c.rows % 2 == 1) {
      EXPECT_LT(std::hypot(at.x, at.z), 0.05f) << "an odd grid's centre tile";
    }
    EXPECT_GT(at.y, 0.0f) << "standing on it";
  }
}

TEST_F(LevelScenario, CompletedLevelStopsTheRounds) {
  Load(2);
  GameManagerBase::Instance()->StartGame();
  ASSERT_TRUE(RunUntil(eRoundState::ShowImagesOnly));
  GameManagerBase::Instance()->LevelCompleted();
  EXPECT_EQ(LM()->RoundState(), eRoundState::None);
  // Longer than the check above needs, so that a round step still pending at completion would show
  // up.
  Seconds(10);
  EXPECT_EQ(LM()->RoundState(), eRoundState::None);
}

}  // namespace
