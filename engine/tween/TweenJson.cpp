/*
 * Checks a curve read from JSON against a declared value range and reports a failure at the key
 * responsible. It tests the raw key list first, because building the curve can drop replaced keys,
 * then the built curve with the extent of each segment between keys.
 */
#include "engine/tween/TweenJson.h"

#include <string>

namespace engine {
namespace {

// The key as the file lists it: the last one at that time, as later keys replace earlier ones.
JsonReader KeyInFile(const JsonReader& r, float time) {
  // Scans from the end so that the last duplicate wins. If no key has this time, the error falls
  // back to the whole list.
  const JsonValue& v = r.Value();
  for (std::size_t i = v.is_array() ? v.size() : 0; i-- > 0;) {
    const JsonValue& k = v[i];
    if (k.is_array() && !k.empty() && k[0].is_number() && static_cast<float>(k[0].get<double>()) == time)
      return r.Element(i, k);
  }
  return r;
}

}  // namespace

bool CheckFieldRange(const JsonReader& r, const AnimationCurve& curve, const FieldRange& range) {
  return CheckCurveRange(r, curve, range, 1, {});
}

bool CheckCurveRange(const JsonReader& r, const AnimationCurve& curve, const FieldRange& range, float scale,
                     std::string_view scaleName) {
  // A scaled value is shown with its origin: raw 3 with scale 2 reads as 6, followed by 3, the
  // scale's name and 2.
  auto shown = [&](float raw) {
    if (scale == 1) return detail::ShortNumber(raw);
    return detail::ShortNumber(raw * scale) + " (" + detail::ShortNumber(raw) + " x " + std::string(scaleName) + " " +
           detail::ShortNumber(scale) + ")";
  };
  // Every key the file lists, a replaced one too; then the curve as built, between its keys.
  const JsonValue& v = r.Value();
  for (std::size_t i = 0; v.is_array() && i < v.size(); ++i) {
    const JsonValue& kv = v[i];
    if (!kv.is_array() || kv.size() < 2 || !kv[1].is_number()) continue;
    const float value = static_cast<float>(kv[1].get<double>());
    if (!range.Contains(value * scale))
      return detail::OutOfRange(r.Element(i, kv).Element(1, kv[1]), range, scale == 1 ? "" : shown(value));
  }
  const std::vector<Keyframe>& keys = curve.Keys();
  for (int i = 0; i < curve.Length(); ++i) {
    const float value = keys[static_cast<size_t>(i)].value;
    if (!range.Contains(value * scale))
      return detail::OutOfRange(KeyInFile(r, keys[static_cast<size_t>(i)].time), range, shown(value));
    if (i + 1 == curve.Length()) break;
    // Tangents can carry a segment past both of its keys, so its lowest and highest values are
    // tested as well.
    const auto [lo, hi] = curve.SegmentExtent(i);
    if (range.Contains(lo * scale) && range.Contains(hi * scale)) continue;
    // If both extremes are out of range, the lower one is reported.
    const float worst = range.Contains(lo * scale) ? hi : lo;
    return KeyInFile(r, keys[static_cast<size_t>(i)].time)
        .Fail("expected every value up to the next key in " + detail::RangeText(range) +
              ", but the tangents carry the curve to " + shown(worst));
  }
  return true;
}

}  // namespace engine
