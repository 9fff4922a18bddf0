/*
 * Samples colour and alpha keys independently and joins the results in one Color. SetKeys copies
 * both lists into fixed arrays through Fill, which clamps and sorts them; Evaluate then runs the
 * shared Sample search on each list. Sample needs at least one key, so Evaluate checks the counts
 * first and otherwise keeps the white, opaque default.
 */
#include "engine/tween/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Sorted insert into fixed storage; NaN times and overflow keys are dropped.
template <class Key>
int Fill(std::array<Key, Gradient::kMaxKeys>& dst, std::span<const Key> src) {
  int n = 0;
  for (const Key& k : src) {
    // The limit applies in input order, before sorting: a ninth usable key is dropped even if its
    // time is the earliest. Skipped NaN keys do not count.
    if (n == Gradient::kMaxKeys) break;
    if (std::isnan(k.time)) continue;
    Key key = k;
    key.time = Clamp01(key.time);
    int i = n++;
    // The strict comparison keeps keys with equal times in input order, so two keys at 0.5 form a
    // hard edge from the first to the second.
    while (i > 0 && dst[static_cast<size_t>(i - 1)].time > key.time) {
      dst[static_cast<size_t>(i)] = dst[static_cast<size_t>(i - 1)];
      --i;
    }
    dst[static_cast<size_t>(i)] = key;
  }
  return n;
}

// Returns the pair of keys around `t` and the blend factor between them.
template <class Key, class Get>
auto Sample(const std::array<Key, Gradient::kMaxKeys>& keys, int count, float t, GradientMode mode, Get get)
    -> decltype(get(keys[0])) {
  const Key& first = keys[0];
  const Key& last = keys[static_cast<size_t>(count - 1)];
  if (!(t > first.time)) return get(first);
  if (t >= last.time) return get(last);
  // Here t lies strictly between the first and last times, so the scan stops within the used keys.
  int hi = 1;
  while (keys[static_cast<size_t>(hi)].time < t) ++hi;
  const Key& k0 = keys[static_cast<size_t>(hi - 1)];
  const Key& k1 = keys[static_cast<size_t>(hi)];
  if (mode == GradientMode::Fixed) return get(k1);
  float span = k1.time - k0.time;
  float f = span > 0 ? (t - k0.time) / span : 1.0f;
  return get(k0) + (get(k1) - get(k0)) * f;
}

}  // namespace

void Gradient::SetKeys(std::span<const GradientColorKey> colors, std::span<const GradientAlphaKey> alphas) {
  m_ColorCount = Fill(m_Colors, colors);
  m_AlphaCount = Fill(m_Alphas, alphas);
}

Color Gradient::Evaluate(float time) const {
  Color out = Color::White();
  if (m_ColorCount > 0) {
    Vec3 rgb = Sample(m_Colors, m_ColorCount, time, m_Mode,
                      [](const GradientColorKey& k) { return Vec3{k.color.r, k.color.g, k.color.b}; });
    out.r = rgb.x;
    out.g = rgb.y;
    out.b = rgb.z;
  }
  if (m_AlphaCount > 0)
    out.a = Sample(m_Alphas, m_AlphaCount, time, m_Mode, [](const GradientAlphaKey& k) { return k.alpha; });
  return out;
}

Gradient Gradient::TwoColors(Color a, Color b) {
  const GradientColorKey colors[] = {{a, 0.0f}, {b, 1.0f}};
  // Alpha needs its own keys because sampling the colour keys reads only r, g and b.
  const GradientAlphaKey alphas[] = {{a.a, 0.0f}, {b.a, 1.0f}};
  return Gradient(colors, alphas);
}

}  // namespace engine
