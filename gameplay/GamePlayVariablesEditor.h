// The gameplay section of the configuration: round timings and tile ratios (movement, kicks
// and bot odds join it with the characters).
#pragma once
#include "engine/assets/Reflect.h"
#include "gameplay/level/RangeCurve.h"

class GamePlayVariablesEditor {
 public:
  float BetweenRoundsDuration = 0;
  float ShowImagesDuration = 0;
  float ShowTargetDuration = 0;
  float PlatformFallingDuration = 0;
  RangeCurve SelectedPlatformsRatio;
  RangeCurve TargetImagePlatformsRatio;
  TF_FIELDS(BetweenRoundsDuration, ShowImagesDuration, ShowTargetDuration, PlatformFallingDuration,
            SelectedPlatformsRatio, TargetImagePlatformsRatio)
};
