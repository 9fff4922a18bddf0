// Keyframed curve: cubic Hermite segments between keys, each key with its own in/out tangent.
// Rules:
//  - Keys are kept sorted by time; a key added at the time of an existing key replaces it.
//  - Before the first key and after the last the curve holds the end value (clamped).
//  - An empty curve evaluates to 0; a single key evaluates to its value everywhere.
//  - An infinite tangent on either side of a segment makes it a step (holds the left value),
//    which is how authored data marks constant curves.
#pragma once
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope (value per second) arriving at the key
  float outTangent = 0;  // slope leaving the key
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::span<const Keyframe> keys);

  float Evaluate(float time) const;

  // Index of the key, or -1 when the time is not finite.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  void SetKeys(std::span<const Keyframe> keys);
  void Clear() { m_Keys.clear(); }

  const std::vector<Keyframe>& Keys() const { return m_Keys; }
  int Length() const { return static_cast<int>(m_Keys.size()); }
  const Keyframe& operator[](int i) const { return m_Keys[static_cast<size_t>(i)]; }
  // The lowest and highest value the curve takes between key i and key i + 1, tangents included
  // (a cubic segment may overshoot its keys). i must be below Length() - 1.
  std::pair<float, float> SegmentExtent(int i) const;

  // Time of the first and last key (0 for an empty curve).
  float StartTime() const { return m_Keys.empty() ? 0.0f : m_Keys.front().time; }
  float EndTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }

  // The same value everywhere (keys at 0 and 1).
  static AnimationCurve Constant(float value) { return Constant(0.0f, 1.0f, value); }
  static AnimationCurve Constant(float t0, float t1, float value);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends (zero tangents), an S between.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> m_Keys;
};

}  // namespace engine
