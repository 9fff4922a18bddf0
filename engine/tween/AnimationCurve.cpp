/*
 * Evaluates a keyframed curve by finding the two keys around a time and blending them with the
 * cubic Hermite basis. Constructors, factories and SetKeys insert through AddKey, which keeps key
 * times strictly increasing; the binary searches rely on that order. SegmentExtent works on the
 * same cubic in power form, so a change to the blend in Evaluate must be matched there.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  SetKeys(std::span<const Keyframe>(keys.begin(), keys.size()));
}

AnimationCurve::AnimationCurve(std::span<const Keyframe> keys) { SetKeys(keys); }

void AnimationCurve::SetKeys(std::span<const Keyframe> keys) {
  m_Keys.clear();
  // Input may be unsorted. Of two keys at the same time the later one wins, and keys with a
  // non-finite time are skipped silently.
  for (const Keyframe& k : keys) AddKey(k);
}

int AnimationCurve::AddKey(Keyframe key) {
  if (!std::isfinite(key.time)) return -1;
  auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != m_Keys.end() && it->time == key.time) {
    *it = key;
  } else {
    it = m_Keys.insert(it, key);
  }
  // The index is valid only until a later insertion lands before this key.
  return static_cast<int>(it - m_Keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0.0f;
  const Keyframe& first = m_Keys.front();
  const Keyframe& last = m_Keys.back();
  if (!(time > first.time)) return first.value;  // also catches NaN
  if (time >= last.time) return last.value;

  // The early returns leave first.time < time < last.time, so hi is neither begin nor end and hi -
  // 1 is a real key.
  auto hi = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *hi;
  const Keyframe& k0 = *(hi - 1);
  float span = k1.time - k0.time;
  if (span <= 0.0f) return k1.value;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  float s = (time - k0.time) / span;
  float s2 = s * s, s3 = s2 * s;
  // Tangents are per second while s runs from 0 to 1, hence the factor span below. Keys (0, 0) and
  // (2, 10) with flat tangents at time 0.5 give s = 0.25, h01 = 0.15625 and the value 1.5625.
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

std::pair<float, float> AnimationCurve::SegmentExtent(int i) const {
  const Keyframe& k0 = m_Keys[static_cast<size_t>(i)];
  const Keyframe& k1 = m_Keys[static_cast<size_t>(i) + 1];
  float lo = std::min(k0.value, k1.value), hi = std::max(k0.value, k1.value);
  const float span = k1.time - k0.time;
  if (span <= 0.0f || !std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return {lo, hi};  // a step
  // The segment as a cubic in s = 0..1; its extremes inside are where the derivative is 0.
  const double p0 = k0.value, p1 = k1.value;
  const double m0 = static_cast<double>(span) * k0.outTangent, m1 = static_cast<double>(span) * k1.inTangent;
  const double a = 2 * p0 + m0 - 2 * p1 + m1, b = -3 * p0 - 2 * m0 + 3 * p1 - m1, c = m0;
  auto consider = [&](double s) {
    // The end values are already in lo and hi, so only interior points count.
    if (!(s > 0 && s < 1)) return;
    const float v = static_cast<float>(((a * s + b) * s + c) * s + p0);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  // 3a s^2 + 2b s + c = 0
  const double scale = std::max({std::abs(a), std::abs(b), std::abs(c)});
  if (scale == 0) return {lo, hi};
  // A negligible cubic term would make the division by 6a blow up, so the segment is treated as a
  // parabola. Values 0 and 0 with m0 = 4 and m1 = -4 give a = 0, b = -4, c = 4, which peaks at 1
  // when s = 0.5.
  if (std::abs(a) <= scale * 1e-12) {
    if (b != 0) consider(-c / (2 * b));
  } else {
    const double disc = 4 * b * b - 12 * a * c;
    if (disc >= 0) {
      const double root = std::sqrt(disc);
      consider((-2 * b + root) / (6 * a));
      consider((-2 * b - root) / (6 * a));
    }
  }
  return {lo, hi};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve{Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}};
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // When both times are equal, the second key replaces the first and the curve is v1 everywhere.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}};
}

}  // namespace engine
