// Types of the level manager that other features name.
#pragma once
#include <cstdint>

#include "engine/assets/EnumNames.h"

// Names the steps of a round, declared in the order they are played, and the kinds of tile to pick
// from; None is the level manager's starting state.
enum class eRoundState : int32_t {
  None = 0,
  BetweenRounds = 1,
  ShowImagesOnly = 2,
  ShowTargetImage = 3,
  PlatformsFall = 4,
  PlatformsReset = 5
};
TF_ENUM_NAMES(eRoundState, None, BetweenRounds, ShowImagesOnly, ShowTargetImage, PlatformsFall, PlatformsReset)

enum class eSelectPlatformType : int32_t { Any = 0, Correct = 1, Wrong = 2, Unknown = 3 };
TF_ENUM_NAMES(eSelectPlatformType, Any, Correct, Wrong, Unknown)
