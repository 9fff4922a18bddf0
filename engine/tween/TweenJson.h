// JSON forms of the tween types that data names: an ease by its name ("OutQuad"), a curve as
// a list of keys, each [time, value] or [time, value, inTangent, outTangent].
// A range a record declares for a curve field applies to every value the curve takes: each
// key's value and the values between keys, where tangents can carry a segment past its keys.
#pragma once
#include "engine/assets/JsonCodec.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

template <>
struct JsonCodec<Ease> {
  static bool Read(const JsonReader& r, Ease& out) {
    if (!r.Value().is_string()) return r.Expected("an ease name");
    Ease e;
    if (!ParseEase(r.Value().get_ref<const std::string&>(), e)) return r.Expected("an ease name such as \"OutQuad\"");
    out = e;
    return true;
  }
  static void Write(JsonValue& out, const Ease& v) { out = std::string(EaseName(v)); }
};

template <>
struct JsonCodec<AnimationCurve> {
  static bool Read(const JsonReader& r, AnimationCurve& out) {
    const JsonValue& v = r.Value();
    if (!v.is_array()) return r.Expected("a list of keys [time, value(, inTangent, outTangent)]");
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < v.size(); ++i) {
      JsonReader k = r.Element(i, v[i]);
      const JsonValue& kv = v[i];
      if (!kv.is_array() || (kv.size() != 2 && kv.size() != 4)) return k.Expected("[time, value] or [time, value, in, out]");
      float f[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < kv.size(); ++j)
        if (!k.Element(j, kv[j]).Read(f[j])) return false;
      keys.push_back(Keyframe{f[0], f[1], f[2], f[3]});
    }
    out.SetKeys(keys);
    return true;
  }
  static void Write(JsonValue& out, const AnimationCurve& c) {
    out = JsonValue::array();
    for (const Keyframe& k : c.Keys()) {
      JsonValue key = JsonValue::array();
      for (float f : {k.time, k.value, k.inTangent, k.outTangent}) {
        JsonValue x;
        WriteJsonValue(x, f);
        key.push_back(x);
      }
      out.push_back(key);
    }
  }
};

bool CheckFieldRange(const JsonReader& r, const AnimationCurve& curve, const FieldRange& range);
// The same for the curve's values times `scale`; messages name the factor by `scaleName`.
bool CheckCurveRange(const JsonReader& r, const AnimationCurve& curve, const FieldRange& range, float scale,
                     std::string_view scaleName);

}  // namespace engine
