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
  return static_cast<int>(it - m_Keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0.0f;
  const Keyframe& first = m_Keys.front();
  const Keyframe& last = m_Keys.back();
  if (!(time > first.time)) return first.value;  // also catches NaN
  if (time >= last.time) return last.value;

  auto hi = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *hi;
  const Keyframe& k0 = *(hi - 1);
  float span = k1.time - k0.time;
  if (span <= 0.0f) return k1.value;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  float s = (time - k0.time) / span;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve{Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}};
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}};
}

}  // namespace engine
