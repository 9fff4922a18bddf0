#include "gameplay/level/LevelsVariablesEditor.h"

#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/NumberFormat.h"

namespace {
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
