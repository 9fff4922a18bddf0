// The customisation section of the configuration: themes, picture sets, tile and character
// tuning, and the game screen's count-down.
#pragma once
#include "core/SerializedDictionary.h"
#include "engine/anim/Skeleton.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/tween/TweenJson.h"
#include "gameplay/themes/LevelThemeTypes.h"
#include "shop/skins/CharacterParametersEditor.h"

class ThemeImagesDictionary : public SerializedDictionary<eTheme, SpriteArray> {};

class ThemeParametersEditor {
 public:
  ThemeImagesDictionary ThemeImages;
  TF_FIELDS(ThemeImages)
};

// How fallen tiles come back.
struct PlatformParametersEditor {
  float ResetOffset = 0;
  float ResetMoveDuration = 0;
  engine::Ease ResetMoveEase = engine::Ease::Unset;
  TF_FIELDS(ResetOffset, ResetMoveDuration, ResetMoveEase)
  TF_RANGES(TF_RANGE(ResetOffset, 0, 100), TF_RANGE(ResetMoveDuration, 0, 600))
};

// The game screen's round count-down: every number starts at CountDownStartScale and is punched.
// Only the asset sets these; the zeros below make a missing value fail the start-up checks.
struct CounterParametersEditor {
  engine::Vec3 CountDownStartScale{};
  engine::Ease CountDownPunchEase = engine::Ease::Unset;
  engine::Vec3 CountDownPunch{};
  float CountDownPunchDuration = 0;
  int CountDownPunchViberato = 0;
  float CountDownPunchElisticity = 0;
  TF_FIELDS(CountDownStartScale, CountDownPunchEase, CountDownPunch, CountDownPunchDuration, CountDownPunchViberato,
            CountDownPunchElisticity)
  TF_RANGES(TF_RANGE_OPEN(CountDownStartScale, 0, 100), TF_RANGE(CountDownPunch, -10, 10),
            TF_RANGE_OPEN(CountDownPunchDuration, 0, 600), TF_RANGE(CountDownPunchViberato, 0, 100),
            TF_RANGE(CountDownPunchElisticity, 0, 1))
};

class CustomizationParametersEditor {
 public:
  using SpriteArray = ::SpriteArray;
  using PlatformParametersEditor = ::PlatformParametersEditor;
  using CharacterParametersEditor = ::CharacterParametersEditor;
  using CounterParametersEditor = ::CounterParametersEditor;

  LevelThemeParametersEditor LevelThemeParameters;
  ThemeParametersEditor ThemeParameters;
  PlatformParametersEditor PlatformParameters;
  CharacterParametersEditor CharacterParameters;
  CounterParametersEditor CounterParameters;
  TF_FIELDS(LevelThemeParameters, ThemeParameters, PlatformParameters, CharacterParameters, CounterParameters)
};
