// The customisation section of the configuration: themes, picture sets, tile and character
// tuning, and the game screen's count-down.
#pragma once
#include "core/SerializedDictionary.h"
#include "engine/anim/Skeleton.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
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
};

class MuscleGroupWeightDictionary : public SerializedDictionary<engine::MuscleGroup, float> {};

// The characters' ragdoll tuning (applied by the skins) and the bots' small reactions.
struct CharacterParametersEditor {
  float BodyPinWeight = 0;
  float BodyMuscleWeight = 0;
  float SpringValue = 0;
  float SpringDamp = 0;
  float PinDistanceFallOff = 0;
  bool AngularPinning = false;
  bool UpateJointAnhors = false;
  bool SupportTranslation = false;
  bool UseAngularLimits = false;
  bool InternalCollisions = false;
  MuscleGroupWeightDictionary MusclePinWeight;
  MuscleGroupWeightDictionary MuscleWeight;
  float ColliderHeight = 0;
  float ColliderRadius = 0;
  engine::Vec3 ColliderCenter{};
  bool IsEmojiEnabled = false;
  float EmojiProb = 1;
  bool IsDanceOnStop = false;
  float DanceProb = 1;
  TF_FIELDS(BodyPinWeight, BodyMuscleWeight, SpringValue, SpringDamp, PinDistanceFallOff, AngularPinning,
            UpateJointAnhors, SupportTranslation, UseAngularLimits, InternalCollisions, MusclePinWeight, MuscleWeight,
            ColliderHeight, ColliderRadius, ColliderCenter, IsEmojiEnabled, EmojiProb, IsDanceOnStop, DanceProb)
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
