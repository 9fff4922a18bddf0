// A tuned value given as a constant, a curve, two curves or two constants over an input
// (a level or round number), blended between its lower and upper value.
// A range a record declares for a RangeCurve field applies to every value it can give in its
// mode: the constants it uses, or its curves' values (keys and between them) times
// CurveMultiplier. The parts the mode does not use only keep to the wide ranges below.
#pragma once
#include <cstdint>

#include "engine/assets/EnumNames.h"
#include "engine/assets/Reflect.h"
#include "engine/tween/TweenJson.h"

struct RangeCurve {
  enum class eMode : int32_t { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
  TF_ENUM_NAMES_IN_CLASS(eMode, Constant, Curve, TwoCurves, TwoConstants)

  eMode Mode = eMode::Constant;
  float CurveMultiplier = 1;
  engine::AnimationCurve CurveMin;
  engine::AnimationCurve CurveMax;
  float ConstantMin = 0;
  float ConstantMax = 0;
  TF_FIELDS(Mode, CurveMultiplier, CurveMin, CurveMax, ConstantMin, ConstantMax)
  TF_RANGES(TF_RANGE(CurveMultiplier, -1e9, 1e9), TF_RANGE(CurveMin, -1e9, 1e9), TF_RANGE(CurveMax, -1e9, 1e9),
            TF_RANGE(ConstantMin, -1e9, 1e9), TF_RANGE(ConstantMax, -1e9, 1e9))

  // Blend 0 gives the lower value, 1 the upper one.
  float Evaluate(float t, float blend = 1) const;
  // Blend drawn uniformly from [0, 1].
  float EvaluateRandom(float t) const;
  // The lowest and highest values the curve can give at t (for validation).
  float Min(float t) const { return Evaluate(t, 0) < Evaluate(t, 1) ? Evaluate(t, 0) : Evaluate(t, 1); }
  float Max(float t) const { return Evaluate(t, 0) < Evaluate(t, 1) ? Evaluate(t, 1) : Evaluate(t, 0); }
};

bool CheckFieldRange(const engine::JsonReader& r, const RangeCurve& curve, const engine::FieldRange& range);
