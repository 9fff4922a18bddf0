/*
 * Converts JSON values to numbers, enum names, vectors, quaternions and colours, and writes such
 * values back. A read checks the JSON type and range through its JsonReader and assigns its output
 * only once the whole value is accepted. On a mismatch it goes through Fail, which records the
 * error in the context the readers share and returns false for callers to pass up. Readers link to
 * their parents, so the path in an error is put together by walking that chain.
 */
#include "engine/assets/JsonCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

bool IsPlainKey(std::string_view key) { return detail::IsIdentifier(key); }

// `limit` counts source bytes before escaping: with 60, a 60-byte string is shown whole and a
// 61-byte one is cut to 60 followed by "...".
std::string Quote(std::string_view s, std::size_t limit) {
  std::string out = "\"";
  std::size_t n = 0;
  for (char c : s) {
    if (n++ == limit) {
      out += "...";
      break;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The cast in the test above keeps bytes from 0x80 up, negative where char is signed, out of
      // this branch, so UTF-8 text passes through unescaped.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string NumberText(long long v) { return std::to_string(v); }
std::string NumberText(unsigned long long v) { return std::to_string(v); }

// The bounds differ in type so that one message can show a negative minimum as well as the largest
// unsigned maximum.
bool RangeError(const JsonReader& r, long long min, unsigned long long max) {
  return r.Expected("an integer in [" + NumberText(min) + ", " + NumberText(max) + "]");
}

// Reads {"x": .., "y": ..} or [x, y, ...] into the float components named by `names`.
// An array needs between `minCount` and names.size() elements; an object may name any subset.
bool ReadComponents(const JsonReader& r, std::initializer_list<std::string_view> names, std::size_t minCount,
                    float* const* fields, std::string_view what) {
  const JsonValue& v = r.Value();
  const std::size_t count = names.size();
  if (v.is_array()) {
    if (v.size() < minCount || v.size() > count) return r.Expected(what);
    // Elements are collected here first, so a bad third element does not leave the first two
    // already assigned. The size of four is also the limit on names.size().
    float tmp[4] = {};
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!detail::ReadFloat(r.Element(i, v[i]), tmp[i])) return false;
    for (std::size_t i = 0; i < v.size(); ++i) *fields[i] = tmp[i];
    return true;
  }
  if (v.is_object()) {
    float tmp[4] = {};
    // Marks the components the object named; the rest keep their current values, so {"y": 2} read
    // over (1, 1, 1) gives (1, 2, 1).
    bool seen[4] = {};
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::size_t i = 0;
      for (auto n : names) {
        if (n == it.key()) break;
        ++i;
      }
      if (i == count) {
        if (r.Options().AllowUnknownFields) continue;
        // Failing on the child reader makes the error path end in the unknown key itself.
        return r.Field(it.key(), it.value()).Fail("unknown field (expected one of " + [&] {
          std::string list;
          for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
          return list;
        }() + ")");
      }
      if (!detail::ReadFloat(r.Field(it.key(), it.value()), tmp[i])) return false;
      seen[i] = true;
    }
    for (std::size_t i = 0; i < count; ++i)
      if (seen[i]) *fields[i] = tmp[i];
    return true;
  }
  return r.Expected(what);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

JsonValue FloatArray(std::initializer_list<float> values) {
  JsonValue out = JsonValue::array();
  for (float f : values) {
    JsonValue j;
    // Goes through the float codec so that a component is written just like a lone float.
    JsonCodec<float>::Write(j, f);
    out.push_back(std::move(j));
  }
  return out;
}

}  // namespace

std::string JsonReader::Path() const {
  std::string out;
  appendPath(out);
  return out;
}

void JsonReader::appendPath(std::string& out) const {
  if (m_Parent == nullptr) {
    out += '$';
    return;
  }
  // The parent writes first, so the text grows from "$" outwards: "$", "$.Levels",
  // "$.Levels.Bots", "$.Levels.Bots[2]".
  m_Parent->appendPath(out);
  // Stored one too high so that 0 can mean "not an array element"; index 2 is held as 3.
  if (m_ElementPlusOne > 0) {
    out += '[' + std::to_string(m_ElementPlusOne - 1) + ']';
  } else if (IsPlainKey(m_Key)) {
    out += '.';
    out += m_Key;
  } else {
    // A key that is no identifier is quoted, as in $["my key"], to keep dots or spaces in it from
    // blurring the path.
    out += '[' + Quote(m_Key, 1000) + ']';
  }
}

// Only the first error is kept, so the innermost cause survives when outer readers fail in turn.
// The result is always false, which lets callers write `return r.Fail(...)`.
bool JsonReader::Fail(std::string_view message) const {
  if (!m_Context->Failed) {
    m_Context->Failed = true;
    m_Context->ErrorPath = Path();
    m_Context->ErrorMessage = std::string(message);
  }
  return false;
}

bool JsonReader::Expected(std::string_view what) const {
  return Fail("expected " + std::string(what) + ", got " + Describe(*m_Value));
}

std::string JsonReader::Describe(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::string: return Quote(value.get_ref<const std::string&>(), 60);
    // Containers are named by kind only, which keeps a large value from flooding the one-line
    // message.
    case JsonValue::value_t::object: return "an object";
    case JsonValue::value_t::array: return "an array";
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::boolean: return value.get<bool>() ? "true" : "false";
    default: return value.dump();
  }
}

namespace detail {

// nullptr means the key is absent; a member holding JSON null still gives a valid pointer.
const JsonValue* FindMember(const JsonValue& object, std::string_view key) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.key() == key) return &it.value();
  return nullptr;
}

bool ReadSigned(const JsonReader& r, long long min, long long max, long long& out) {
  const JsonValue& v = r.Value();
  // Must come before is_number_integer, which is true for unsigned values too; a value above the
  // long long range would otherwise wrap to a negative one.
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(max)) return RangeError(r, min, static_cast<unsigned long long>(max));
    out = static_cast<long long>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto i = v.get<long long>();
    if (i < min || i > max) return RangeError(r, min, static_cast<unsigned long long>(max));
    out = i;
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Whole numbers in float notation are accepted: 1e3 reads as 1000, while 2.5 is refused.
    if (d != std::floor(d)) return r.Expected("an integer");
    // -min is a power of two, so this bound is exact where max itself may not be.
    if (d < static_cast<double>(min) || d >= -static_cast<double>(min))
      return RangeError(r, min, static_cast<unsigned long long>(max));
    out = static_cast<long long>(d);
    return true;
  }
  return r.Expected("an integer");
}

bool ReadUnsigned(const JsonReader& r, unsigned long long max, unsigned long long& out) {
  const JsonValue& v = r.Value();
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    if (u > max) return RangeError(r, 0, max);
    out = u;
    return true;
  }
  if (v.is_number_integer()) return RangeError(r, 0, max);  // negative
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (d != std::floor(d)) return r.Expected("an integer");
    // The literal is 2^64. Testing against it first matters because converting a double outside
    // the target range is undefined; `max` is then compared as an integer, free of rounding.
    if (d < 0 || d >= 18446744073709551616.0 || static_cast<unsigned long long>(d) > max) return RangeError(r, 0, max);
    out = static_cast<unsigned long long>(d);
    return true;
  }
  return r.Expected("an integer");
}

bool ReadDouble(const JsonReader& r, double& out) {
  if (!r.Value().is_number()) return r.Expected("a number");
  out = r.Value().get<double>();
  return true;
}

bool ReadFloat(const JsonReader& r, float& out) {
  double d = 0;
  if (!ReadDouble(r, d)) return false;
  // Tested as a double, before narrowing: 1e39 is a valid double but too large for a float.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return r.Expected("a number in float range");
  out = static_cast<float>(d);
  return true;
}

double FloatForJson(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  double d = v;
  std::from_chars(buf, res.ptr, d);
  return d;
}

bool ReadEnumName(const JsonReader& r, std::string_view typeName, const std::string_view* names, std::size_t count,
                  std::size_t& index) {
  const JsonValue& v = r.Value();
  std::string list;
  // Built up front because both error messages list the accepted names.
  for (std::size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
  if (!v.is_string()) return r.Expected("a name of " + std::string(typeName) + " (" + list + ")");
  const std::string& text = v.get_ref<const std::string&>();
  for (std::size_t i = 0; i < count; ++i) {
    if (names[i] == text) {
      // A position in `names`, not the enum's numeric value; the two differ when members have
      // explicit values.
      index = i;
      return true;
    }
  }
  return r.Fail("unknown " + std::string(typeName) + " name " + Quote(text, 60) + " (expected one of: " + list + ")");
}

void WriteString(JsonValue& out, const std::string& s) { out = s; }

}  // namespace detail

bool JsonCodec<Vec2>::Read(const JsonReader& r, Vec2& out) {
  // Pointer order must match the name order below, since array element i and the i-th name both go
  // to f[i].
  float* f[] = {&out.x, &out.y};
  return ReadComponents(r, {"x", "y"}, 2, f, "[x, y] or {\"x\": .., \"y\": ..}");
}
void JsonCodec<Vec2>::Write(JsonValue& out, const Vec2& v) { out = FloatArray({v.x, v.y}); }

bool JsonCodec<Vec3>::Read(const JsonReader& r, Vec3& out) {
  float* f[] = {&out.x, &out.y, &out.z};
  return ReadComponents(r, {"x", "y", "z"}, 3, f, "[x, y, z] or {\"x\": .., \"y\": .., \"z\": ..}");
}
void JsonCodec<Vec3>::Write(JsonValue& out, const Vec3& v) { out = FloatArray({v.x, v.y, v.z}); }

bool JsonCodec<Vec4>::Read(const JsonReader& r, Vec4& out) {
  float* f[] = {&out.x, &out.y, &out.z, &out.w};
  return ReadComponents(r, {"x", "y", "z", "w"}, 4, f, "[x, y, z, w] or {\"x\": .., ...}");
}
void JsonCodec<Vec4>::Write(JsonValue& out, const Vec4& v) { out = FloatArray({v.x, v.y, v.z, v.w}); }

bool JsonCodec<Quat>::Read(const JsonReader& r, Quat& out) {
  float* f[] = {&out.x, &out.y, &out.z, &out.w};
  return ReadComponents(r, {"x", "y", "z", "w"}, 4, f, "[x, y, z, w] or {\"x\": .., ...}");
}
void JsonCodec<Quat>::Write(JsonValue& out, const Quat& v) { out = FloatArray({v.x, v.y, v.z, v.w}); }

namespace detail {
// to_chars: the process locale never changes it. Whole numbers keep all their digits, as a
// designer writes them (1000000 rather than 1e+06).
template <class V>
std::string ShortText(V v) {
  char buf[48];
  // Other values get the shortest form that reads back the same, such as 0.25 or 1e+20.
  const bool whole = std::abs(v) < V(1e15) && v == std::trunc(v);
  auto written = whole ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0)
                       : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, written.ptr);
}
std::string ShortNumber(double v) { return ShortText(v); }
// Formatting at float precision gives "0.1" for 0.1f, where a widened double would show its extra
// digits.
std::string ShortNumber(float v) { return ShortText(v); }
std::string RangeText(const FieldRange& range) {
  // A round bracket marks an excluded bound: 0 to 1 with MinOpen set prints as "(0, 1]".
  return (range.MinOpen ? "(" : "[") + ShortNumber(range.Min) + ", " + ShortNumber(range.Max) +
         (range.MaxOpen ? ")" : "]");
}
bool OutOfRange(const JsonReader& r, const FieldRange& range, std::string_view got) {
  // Without text from the caller, the JSON value itself is described as what was got.
  if (got.empty()) return r.Expected("a value in " + RangeText(range));
  return r.Fail("expected a value in " + RangeText(range) + ", got " + std::string(got));
}
}  // namespace detail

bool JsonCodec<Color>::Read(const JsonReader& r, Color& out) {
  const JsonValue& v = r.Value();
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {0, 0, 0, 1};
      bool ok = true;
      // Takes one pair of digits per turn, three for "#RRGGBB" and four with alpha. "#FF8000"
      // gives 1, 128/255 and 0, and alpha stays at the 1 set above.
      for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) ok = false;
        else c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
      }
    }
    return r.Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  }
  // Three array elements are enough here, alpha being optional. An object without "a" keeps the
  // alpha already in `out`.
  float* f[] = {&out.r, &out.g, &out.b, &out.a};
  if (!ReadComponents(r, {"r", "g", "b", "a"}, 3, f, "[r, g, b(, a)], \"#RRGGBB(AA)\" or {\"r\": .., ...}"))
    return false;
  if (v.is_array() && v.size() == 3) out.a = 1.0f;  // [r, g, b] is opaque, whatever the default alpha
  return true;
}
// Writes all four components, so alpha survives a save and reload; the "#" form is only read.
void JsonCodec<Color>::Write(JsonValue& out, const Color& v) { out = FloatArray({v.r, v.g, v.b, v.a}); }

}  // namespace engine
