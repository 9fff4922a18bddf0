/*
 * Turns a mode and an input into one number, and checks at load that the numbers a mode can give
 * stay in a declared range. Evaluate and CheckFieldRange each switch over the mode and must agree
 * on which members it uses, so a new mode needs a case in both. The helpers between them place an
 * error at the offending member, or at the whole curve when the file leaves that member out.
 */
#include "core/RangeCurve.h"

#include <string>
#include <string_view>

#include "engine/platform/Random.h"

// The constant modes ignore t, and the modes with a single value ignore blend.
float RangeCurve::Evaluate(float t, float blend) const {
  switch (Mode) {
    case eMode::Constant: return ConstantMax;
    case eMode::Curve: return CurveMax.Evaluate(t) * CurveMultiplier;
    case eMode::TwoCurves: {
      float lo = CurveMin.Evaluate(t), hi = CurveMax.Evaluate(t);
      // With lo 2, hi 6, blend 0.25 and multiplier 10 this gives (2 + 4 * 0.25) * 10 = 30. Blend
      // is not clamped, so a value outside 0 to 1 goes past the two curves.
      return (lo + (hi - lo) * blend) * CurveMultiplier;
    }
    case eMode::TwoConstants: return ConstantMin + (ConstantMax - ConstantMin) * blend;
  }
  // Reached only when Mode holds a number outside the enum.
  return ConstantMax;
}

float RangeCurve::EvaluateRandom(float t) const { return Evaluate(t, engine::Random::Global().Range(0.0f, 1.0f)); }

namespace {

// The reader at one of the curve's members; the curve's own when the file leaves it out.
template <class F>
bool CheckMember(const engine::JsonReader& r, std::string_view name, F&& check) {
  const engine::JsonValue* member = r.Value().is_object() ? engine::detail::FindMember(r.Value(), name) : nullptr;
  return member ? check(r.Field(name, *member), true) : check(r, false);
}

bool CheckConstant(const engine::JsonReader& r, std::string_view name, float value, const engine::FieldRange& range) {
  // A value in range passes without looking up the member, so a left-out constant fails only when
  // its default is out of range.
  return range.Contains(value) || CheckMember(r, name, [&](const engine::JsonReader& at, bool given) {
           if (given) return engine::detail::OutOfRange(at, range);
           return at.Fail(std::string(name) + " is left out (" + engine::detail::ShortNumber(value) +
                          "), expected a value in " + engine::detail::RangeText(range));
         });
}

bool CheckCurve(const engine::JsonReader& r, std::string_view name, const engine::AnimationCurve& curve,
                float multiplier, const engine::FieldRange& range) {
  return CheckMember(r, name, [&](const engine::JsonReader& at, bool given) {
    // A curve without keys gives 0 whatever the multiplier, so 0 itself is held against the range.
    if (curve.Length() == 0 && !range.Contains(0.0f))
      return at.Fail(std::string(given ? "" : std::string(name) + " is left out: ") +
                     "a curve without keys gives 0, expected a value in " + engine::detail::RangeText(range));
    return engine::CheckCurveRange(at, curve, range, multiplier, "CurveMultiplier");
  });
}

}  // namespace

bool CheckFieldRange(const engine::JsonReader& r, const RangeCurve& c, const engine::FieldRange& range) {
  using eMode = RangeCurve::eMode;
  switch (c.Mode) {
    case eMode::Constant: return CheckConstant(r, "ConstantMax", c.ConstantMax, range);
    case eMode::TwoConstants:
      return CheckConstant(r, "ConstantMin", c.ConstantMin, range) &&
             CheckConstant(r, "ConstantMax", c.ConstantMax, range);
    case eMode::Curve: return CheckCurve(r, "CurveMax", c.CurveMax, c.CurveMultiplier, range);
    case eMode::TwoCurves:
      return CheckCurve(r, "CurveMin", c.CurveMin, c.CurveMultiplier, range) &&
             CheckCurve(r, "CurveMax", c.CurveMax, c.CurveMultiplier, range);
  }
  return true;
}
