// The customisation section of the configuration: themes, picture sets and tile tuning.
// Character and count-down tuning join it with the features that read them.
#pragma once
#include "core/SerializedDictionary.h"
#include "engine/assets/Reflect.h"
#include "engine/tween/TweenJson.h"
#include "gameplay/themes/LevelThemeTypes.h"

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
};

class CustomizationParametersEditor {
 public:
  using SpriteArray = ::SpriteArray;
  using PlatformParametersEditor = ::PlatformParametersEditor;

  LevelThemeParametersEditor LevelThemeParameters;
  ThemeParametersEditor ThemeParameters;
  PlatformParametersEditor PlatformParameters;
  TF_FIELDS(LevelThemeParameters, ThemeParameters, PlatformParameters)
};
