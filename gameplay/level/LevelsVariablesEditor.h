// Level and round settings of the configuration.
#pragma once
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
  TF_FIELDS_WITH_BASE(LevelsVariablesEditorBase, BotsNumber, ColumnNumberPerLevel, RowNumberPerLevel,
                      TargetCellsMinDisatanceFromPlayer, BillboardOffset, CharaceterAppearOffset)

  // Each evaluates at (current level - 1) with a random blend, rounded halves to even.
  int GetRowNumber() const;
  int GetColumnNumber() const;
  int GetBotNumber() const;
  // The current level theme's cell spacing.
  float DistanceBetweenPlatformsX() const;
  float DistanceBetweenPlatformsY() const;
};

