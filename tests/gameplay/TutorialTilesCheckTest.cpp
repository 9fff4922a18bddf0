// The start-up check on the tutorial's tiles, which must fit the grid level 1 builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataChecks.h"
#include "game/GameConfig.h"
#include "support/GameFixture.h"

namespace {

using TutorialTilesCheckTest = tilefall::testing::GameFixture;

TEST_F(TutorialTilesCheckTest, TilesOutsideTheLevelOneGridOrNamedTwiceAreRefused) {
  RangeCurve twoOrThree;  // level 1 may draw a 2 x 2 grid
  twoOrThree.Mode = RangeCurve::eMode::TwoConstants;
  twoOrThree.ConstantMin = 2;
  twoOrThree.ConstantMax = 3;
  // A 2 x 2 grid holds tiles 0 to 3, so target 5 fails there although it fits 3 x 3. Target 3 fits
  // both, which moves the fault on to wrong tile 6 at index 1. In {1, 6, 1} the repeat is reported
  // at index 2, not at the first use.
  struct Case {
    int target;
    std::vector<int> wrong;
    const char* field;
    const RangeCurve* rows = nullptr;
  } cases[] = {
      {9, {1, 6}, "TutorialTargetTile"},  // the shipped 3 x 3 grid holds tiles 0 to 8
      {-1, {1, 6}, "TutorialTargetTile"},
      {5, {1, 9}, "TutorialWrongTiles[1]"},
      {5, {5}, "TutorialWrongTiles[0]"},
      {5, {1, 6, 1}, "TutorialWrongTiles[2]"},
      {5, {}, "TutorialWrongTiles"},
      {5, {1, 2}, "TutorialTargetTile", &twoOrThree},
      {3, {1, 6}, "TutorialWrongTiles[1]", &twoOrThree},
  };
  // A reference into the loaded asset, so each edit below is what CheckConfiguration reads.
  LevelsVariablesEditor& levels = m_Assets->Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile)->Levels;
  const LevelsVariablesEditor authored = levels;
  // Without this baseline, a fault already in the authored values could be mistaken for the one a
  // case plants.
  ASSERT_FALSE(tilefall::CheckConfiguration(*m_Assets)) << "the authored values pass";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + ", target " + std::to_string(c.target));
    levels.TutorialTargetTile = c.target;
    levels.TutorialWrongTiles = c.wrong;
    if (c.rows) levels.RowNumberPerLevel = *c.rows;
    auto fault = tilefall::CheckConfiguration(*m_Assets);
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->File.find("GameConfig.json"), std::string::npos) << fault->File;
    EXPECT_EQ(fault->Path, std::string("$.Levels.") + c.field);
    // Undoes the case, including a replaced row curve, so that faults do not pile up.
    levels = authored;
  }
}

}  // namespace
