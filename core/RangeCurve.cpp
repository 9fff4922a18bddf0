#include "core/RangeCurve.h"

#include "engine/platform/Random.h"

float RangeCurve::Evaluate(float t, float blend) const {
  switch (Mode) {
    case eMode::Constant: return ConstantMax;
    case eMode::Curve: return CurveMax.Evaluate(t) * CurveMultiplier;
    case eMode::TwoCurves: {
      float lo = CurveMin.Evaluate(t), hi = CurveMax.Evaluate(t);
      return (lo + (hi - lo) * blend) * CurveMultiplier;
    }
    case eMode::TwoConstants: return ConstantMin + (ConstantMax - ConstantMin) * blend;
  }
  return ConstantMax;
}

float RangeCurve::EvaluateRandom(float t) const { return Evaluate(t, engine::Random::Global().Range(0.0f, 1.0f)); }
