// Level and round settings of the configuration.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "core/RangeCurve.h"

class LevelsVariablesEditorBase {
 public:
  TF_FIELDS()
};

class LevelsVariablesEditor : public LevelsVariablesEditorBase {
 public:
  RangeCurve BotsNumber;
  RangeCurve ColumnNumberPerLevel;
  RangeCurve RowNumberPerLevel;
  float TargetCellsMinDisatanceFromPlayer = 0;
  float BillboardOffset = 2;
  float CharaceterAppearOffset = 1;
  // The tutorial's layout on the level-1 grid, as tile indices (column * rows + row): the tile
  // that shows the target, with the arrow and the trigger over it, and the tiles that show
  // other pictures, which the bots run to.
  int TutorialTargetTile = 5;
  std::vector<int> TutorialWrongTiles{1, 6};
  TF_FIELDS_WITH_BASE(LevelsVariablesEditorBase, BotsNumber, ColumnNumberPerLevel, RowNumberPerLevel,
                      TargetCellsMinDisatanceFromPlayer, BillboardOffset, CharaceterAppearOffset, TutorialTargetTile,
                      TutorialWrongTiles)
  // Counts stay small enough to build and play in a frame's time; tile indices fit a 32 x 32 grid.
  TF_RANGES(TF_RANGE(BotsNumber, 0, 64), TF_RANGE(ColumnNumberPerLevel, 1, 32), TF_RANGE(RowNumberPerLevel, 1, 32),
            TF_RANGE(TargetCellsMinDisatanceFromPlayer, 0, 100), TF_RANGE(BillboardOffset, -100, 100),
            TF_RANGE(CharaceterAppearOffset, -100, 100), TF_RANGE(TutorialTargetTile, 0, 1023),
            TF_RANGE(TutorialWrongTiles, 0, 1023))

  struct Fault {
    std::string Field;  // e.g. "TutorialWrongTiles[1]"
    std::string Message;
  };
  // The first reason the tutorial's tiles cannot be laid out: an index outside the smallest
  // grid level 1 can draw, a tile named twice, or no wrong tile for the bots.
  std::optional<Fault> TutorialTilesFault() const;

  // Each evaluates at (current level - 1) with a random blend, rounded halves to even.
  int GetRowNumber() const;
  int GetColumnNumber() const;
  int GetBotNumber() const;
  // The current level theme's cell spacing.
  float DistanceBetweenPlatformsX() const;
  float DistanceBetweenPlatformsY() const;
};

