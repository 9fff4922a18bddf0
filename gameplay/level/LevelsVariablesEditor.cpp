/*
 * Draws the grid and bot counts for the current level from random curves, reads tile spacing from
 * the current theme, and checks the tutorial's tile indices. The counts share one curve input, the
 * level number less one. Each call draws again, so a caller that needs one consistent grid must
 * keep the result.
 */
#include "gameplay/level/LevelsVariablesEditor.h"

#include <algorithm>

#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/NumberFormat.h"

namespace {
// Level 1 reads the curves at 0, level 5 at 4. Without a storage manager the level counts as 1.
float LevelInput() {
  VantrelSDKSlim::StorageManager* s = VantrelSDKSlim::StorageManager::Instance();
  return static_cast<float>((s ? s->CurrentLevel() : 1) - 1);
}
int RoundedRandom(const RangeCurve& c) { return static_cast<int>(engine::RoundToEven(c.EvaluateRandom(LevelInput()))); }
const LevelThemeData& Theme() {
  return VantrelSDKSlim::ConfigSections::Or<CustomizationParametersEditor>().LevelThemeParameters.CurrentTheme();
}
}  // namespace

int LevelsVariablesEditor::GetRowNumber() const { return RoundedRandom(RowNumberPerLevel); }
int LevelsVariablesEditor::GetColumnNumber() const { return RoundedRandom(ColumnNumberPerLevel); }
int LevelsVariablesEditor::GetBotNumber() const { return RoundedRandom(BotsNumber); }
float LevelsVariablesEditor::DistanceBetweenPlatformsX() const { return Theme().DistanceBetweenCels.x; }
float LevelsVariablesEditor::DistanceBetweenPlatformsY() const { return Theme().DistanceBetweenCels.y; }

std::optional<LevelsVariablesEditor::Fault> LevelsVariablesEditor::TutorialTilesFault() const {
  // Level 1 reads the row curve at 0; rounding keeps the order, so its lowest value gives the
  // smallest grid. Past 2^16 rows every int index fits.
  const long long rows = std::clamp(engine::RoundToEven(RowNumberPerLevel.Min(0)), 0LL, 1LL << 16);
  // Both sides use the row count: 3 rows give tiles 0 to 8, so the default tiles 5, 1 and 6 pass,
  // while 2 rows give tiles 0 to 3 and the default target 5 is refused.
  const long long tiles = rows * rows;
  auto outside = [&](int index) { return index < 0 || index >= tiles; };
  auto where = [&](int index) {
    const std::string grid = std::to_string(rows) + "x" + std::to_string(rows);
    return "tile " + std::to_string(index) + " is outside the level-1 grid (" + grid +
           (tiles > 0 ? ", tiles 0 to " + std::to_string(tiles - 1) + ")" : ")");
  };
  if (outside(TutorialTargetTile)) return Fault{"TutorialTargetTile", where(TutorialTargetTile)};
  if (TutorialWrongTiles.empty())
    return Fault{"TutorialWrongTiles", "the bots' tutorial run needs at least one wrong tile"};
  for (size_t i = 0; i < TutorialWrongTiles.size(); ++i) {
    const int index = TutorialWrongTiles[i];
    const std::string field = "TutorialWrongTiles[" + std::to_string(i) + "]";
    if (outside(index)) return Fault{field, where(index)};
    if (index == TutorialTargetTile)
      return Fault{field, "tile " + std::to_string(index) + " is already the target (TutorialTargetTile)"};
    // Compares with earlier entries only, so the later duplicate is the one reported: in {1, 6, 1}
    // the fault names entry 2 and points back to entry 0.
    for (size_t k = 0; k < i; ++k)
      if (TutorialWrongTiles[k] == index)
        return Fault{field, "tile " + std::to_string(index) + " is already TutorialWrongTiles[" + std::to_string(k) + "]"};
  }
  return std::nullopt;
}
