// The characters' ragdoll tuning, applied by the skins; a part of the customisation section that
// the root configuration also publishes on its own.
#pragma once
#include "core/SerializedDictionary.h"
#include "engine/anim/Skeleton.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"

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
  TF_RANGES(TF_RANGE(BodyPinWeight, 0, 1), TF_RANGE(BodyMuscleWeight, 0, 1), TF_RANGE(SpringValue, 0, 100000),
            TF_RANGE(SpringDamp, 0, 10000), TF_RANGE(PinDistanceFallOff, 0, 1000), TF_RANGE(MusclePinWeight, 0, 1),
            TF_RANGE(MuscleWeight, 0, 1), TF_RANGE(ColliderHeight, 0, 10), TF_RANGE(ColliderRadius, 0, 10),
            TF_RANGE(ColliderCenter, -10, 10), TF_RANGE(EmojiProb, 0, 1), TF_RANGE(DanceProb, 0, 1))
};
