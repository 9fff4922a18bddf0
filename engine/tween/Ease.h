// Easing functions: map normalised time t in [0, 1] to progress (0 at t = 0, 1 at t = 1).
// Back and Elastic overshoot outside [0, 1] between the ends; every other ease stays inside.
// Input outside [0, 1] is clamped. The enumerator names are the names authored data uses.
#pragma once
#include <cmath>
#include <string_view>

namespace engine {

enum class Ease {
  Unset,  // use the global default (OutQuad)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// "OutQuad" for Ease::OutQuad; "" for a value outside the enumeration.
const char* EaseName(Ease e);
// Exact, case-sensitive enumerator name. Leaves `out` untouched and returns false otherwise.
bool ParseEase(std::string_view name, Ease& out);

namespace detail {
inline float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace detail

// Inline: the tween update loop calls it once per tween per frame.
inline float EvaluateEase(Ease e, float t) {
  constexpr float kPiF = 3.14159265358979323846f;
  constexpr float kBack = 1.70158f;
  constexpr float kBackInOut = kBack * 1.525f;
  constexpr float kElastic = 2.0f * kPiF / 3.0f;
  constexpr float kElasticInOut = 2.0f * kPiF / 4.5f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPiF * 0.5f);
    case Ease::OutSine: return std::sin(t * kPiF * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPiF * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1.0f - t; return 1.0f - u * u * u; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = 1.0f - t; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = 1.0f - t;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = 1.0f - t; return 1.0f - u * u * u * u * u; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 1.0f - t;
      return 1.0f - 16.0f * u * u * u * u * u;
    }
    // The exponential eases are pinned at the ends so that they start and finish exactly.
    case Ease::InExpo: return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : std::exp2(10.0f * t - 10.0f));
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : 1.0f - std::exp2(-10.0f * t));
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc:
      if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f;
      { float u = -2.0f * t + 2.0f; return (std::sqrt(1.0f - u * u) + 1.0f) * 0.5f; }
    case Ease::InElastic:
      if (t <= 0.0f || t >= 1.0f) return t;
      return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
    case Ease::OutElastic:
      if (t <= 0.0f || t >= 1.0f) return t;
      return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
    case Ease::InOutElastic:
      if (t <= 0.0f || t >= 1.0f) return t;
      if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) * 0.5f;
      return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut) * 0.5f + 1.0f;
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      if (t < 0.5f) { float u = 2.0f * t; return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f; }
      { float u = 2.0f * t - 2.0f; return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f; }
    case Ease::InBounce: return 1.0f - detail::OutBounce(1.0f - t);
    case Ease::OutBounce: return detail::OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - detail::OutBounce(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + detail::OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  return t;
}

}  // namespace engine
