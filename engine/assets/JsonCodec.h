// Reading data records from JSON values and writing them back.
// Rules:
//  - A field the JSON omits keeps the value it had (its construction default for a fresh record).
//  - A value of the wrong type, a number its type cannot hold or outside the range its record
//    declares (TF_RANGES, see Reflect.h), an unknown enum name or an unknown field stops the
//    read; the first error wins and names the JSON path ("$.Levels.Bots[2]").
//  - Containers read whole: a vector or map given in JSON replaces the default contents.
//    Elements start from their own construction defaults.
//  - std::array<T, N> wants exactly N elements; std::optional reads null as empty.
//  - Vec2/Vec3/Vec4/Quat: [x, y(, z(, w))] or {"x": .., ...}. Color: [r, g, b(, a)],
//    "#RRGGBB(AA)" or {"r": .., ...}; components in [0, 1].
//  - A record may define public OnAfterDeserialize() (run after a read) and
//    OnBeforeSerialize() (run on a copy before a write), e.g. to keep parallel key/value lists.
//  - Other types plug in by specialising JsonCodec<T> with
//      static bool Read(const JsonReader&, T&);   // false after reader.Fail(...)
//      static void Write(JsonValue&, const T&);
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/EnumNames.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/base/TypeName.h"

namespace engine {

// Objects keep the order of the file (and of the field list when written).
using JsonValue = nlohmann::ordered_json;

struct JsonReadOptions {
  // Off for data assets (a misspelt field is an error); on for texts that may carry more
  // than this build knows, such as remotely served settings.
  bool AllowUnknownFields = false;
  // Off only where a record's own output is read back (a default that data must set may lie
  // outside its range on purpose); data is always read with its ranges.
  bool CheckRanges = true;
};

template <class T>
struct JsonCodec;

// Cursor over one JSON value and its path from the document root. A reader refers to its
// parent, so it must not outlive the reader it came from (pass children straight to Read).
class JsonReader {
 public:
  struct Context {
    JsonReadOptions Options;
    bool Failed = false;
    std::string ErrorPath;
    std::string ErrorMessage;
  };

  JsonReader(const JsonValue& root, Context& context) : m_Value(&root), m_Context(&context) {}

  const JsonValue& Value() const { return *m_Value; }
  const JsonReadOptions& Options() const { return m_Context->Options; }

  JsonReader Field(std::string_view key, const JsonValue& value) const {
    return JsonReader(value, *m_Context, this, key, 0);
  }
  JsonReader Element(std::size_t index, const JsonValue& value) const {
    return JsonReader(value, *m_Context, this, {}, index + 1);
  }

  // "$", "$.Levels", "$.Levels.Bots[2]", "$.Names[\"two words\"]"
  std::string Path() const;

  // Records an error at this value (the first one wins) and returns false.
  bool Fail(std::string_view message) const;
  // Fail("expected <what>, got <the value>").
  bool Expected(std::string_view what) const;
  // The value as an error message shows it: "three" quoted, numbers as written, "an object".
  static std::string Describe(const JsonValue& value);

  template <class T>
  bool Read(T& out) const;

 private:
  JsonReader(const JsonValue& value, Context& context, const JsonReader* parent, std::string_view key,
             std::size_t elementPlusOne)
      : m_Value(&value), m_Context(&context), m_Parent(parent), m_Key(key), m_ElementPlusOne(elementPlusOne) {}
  void appendPath(std::string& out) const;

  const JsonValue* m_Value;
  Context* m_Context;
  const JsonReader* m_Parent = nullptr;
  std::string_view m_Key;
  std::size_t m_ElementPlusOne = 0;  // 0: a field or the root
};

template <class T>
concept JsonReadable = requires(const JsonReader& r, T& t, JsonValue& j, const T& c) {
  { JsonCodec<T>::Read(r, t) } -> std::same_as<bool>;
  JsonCodec<T>::Write(j, c);
};

template <class T>
bool JsonReader::Read(T& out) const {
  static_assert(JsonReadable<T>, "no JSON codec for this type: add TF_FIELDS(...) or specialise engine::JsonCodec");
  return JsonCodec<T>::Read(*this, out);
}

template <class T>
void WriteJsonValue(JsonValue& out, const T& value) {
  JsonCodec<T>::Write(out, value);
}

namespace detail {

const JsonValue* FindMember(const JsonValue& object, std::string_view key);
bool ReadSigned(const JsonReader& r, long long min, long long max, long long& out);
bool ReadUnsigned(const JsonReader& r, unsigned long long max, unsigned long long& out);
bool ReadDouble(const JsonReader& r, double& out);
bool ReadFloat(const JsonReader& r, float& out);
// The float's shortest decimal form as a double, so 0.1f is written as 0.1.
double FloatForJson(float v);
bool ReadEnumName(const JsonReader& r, std::string_view typeName, const std::string_view* names, std::size_t count,
                  std::size_t& index);
void WriteString(JsonValue& out, const std::string& s);

template <class T>
concept HasAfterDeserialize = requires(T& t) { t.OnAfterDeserialize(); };
template <class T>
concept HasBeforeSerialize = requires(T& t) { t.OnBeforeSerialize(); };

// Shortest text that reads back as the same number: 1, 0.25, 1000000, 1e+30 (70.2 for 70.2f).
std::string ShortNumber(double v);
std::string ShortNumber(float v);
// "[1, 64]", "(0, 180)".
std::string RangeText(const FieldRange& range);
// Refuses a value outside the field's declared range: "expected a value in [1, 64], got 100";
// `got` replaces the value as the JSON shows it (a scaled or computed value).
bool OutOfRange(const JsonReader& r, const FieldRange& range, std::string_view got = {});

inline std::array<float, 2> Components(const Vec2& v) { return {v.x, v.y}; }
inline std::array<float, 3> Components(const Vec3& v) { return {v.x, v.y, v.z}; }
inline std::array<float, 4> Components(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
inline std::array<float, 4> Components(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A type that holds numbers in its own way (a curve, a keyed table) takes a containing record's
// range through an overload found by argument-dependent lookup, declared beside the type's codec:
//   bool CheckFieldRange(const JsonReader& r, const T& value, const FieldRange& range);
// It returns false after refusing the first number outside the range at that number's path.
template <class F>
concept HasRangeCheck = requires(const JsonReader& r, const F& f, const FieldRange& range) {
  { CheckFieldRange(r, f, range) } -> std::same_as<bool>;
};

template <class F>
bool CheckRange(const JsonReader& r, const F& field, const FieldRange& range) {
  if constexpr (HasRangeCheck<F>) {
    return CheckFieldRange(r, field, range);
  } else if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
    return range.Contains(field) || OutOfRange(r, range);
  } else if constexpr (std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3> || std::is_same_v<F, Vec4> ||
                       std::is_same_v<F, Color>) {
    constexpr std::string_view kNames = std::is_same_v<F, Color> ? "rgba" : "xyzw";
    const auto components = Components(field);
    const JsonValue& v = r.Value();
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (range.Contains(components[i])) continue;
      // Point at the component as written: [x, y, z] or {"x": .., ...}.
      if (v.is_array() && i < v.size()) return OutOfRange(r.Element(i, v[i]), range);
      const std::string_view name = kNames.substr(i, 1);
      if (const JsonValue* member = v.is_object() ? FindMember(v, name) : nullptr)
        return OutOfRange(r.Field(name, *member), range);
      return OutOfRange(r, range);
    }
    return true;
  } else if constexpr (requires { field.size(); field[0]; }) {
    const JsonValue& v = r.Value();
    for (std::size_t i = 0; i < field.size(); ++i) {
      const JsonReader element = v.is_array() && i < v.size() ? r.Element(i, v[i]) : r;
      if (!CheckRange(element, field[i], range)) return false;
    }
    return true;
  } else {
    return true;  // RangesFitFields refuses such a range at compile time
  }
}

template <class F>
constexpr bool Rangeable() {
  if constexpr (HasRangeCheck<F>) return true;
  else if constexpr (std::is_same_v<F, std::string>) return false;  // a list of chars, but not numbers
  else if constexpr (std::is_arithmetic_v<F>) return !std::is_same_v<F, bool>;
  else if constexpr (std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3> || std::is_same_v<F, Vec4> ||
                     std::is_same_v<F, Color>)
    return true;
  else if constexpr (requires { typename F::value_type; std::declval<const F&>().size(); })
    return Rangeable<typename F::value_type>();
  else return false;
}

// Every field a record gives a range is a number, a vector, a colour, a list of them or a type
// with its own CheckFieldRange.
template <class T>
constexpr bool RangesFitFields() {
  if constexpr (!ReflectAccess::HasOwnRanges<T>) {
    return true;
  } else {
    using Refs = decltype(ReflectAccess::Refs(std::declval<T&>()));
    constexpr auto ranges = ReflectAccess::Ranges<T>();
    auto ranged = [&](std::string_view name) {
      for (const FieldRange& range : ranges)
        if (range.Name == name) return true;
      return false;
    };
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return ((!ranged(FieldInfo<T>::OwnNames[I]) || Rangeable<std::remove_cvref_t<std::tuple_element_t<I, Refs>>>()) &&
              ...);
    }(std::make_index_sequence<FieldInfo<T>::OwnCount>{});
  }
}

// Every range a record declares names one of its own fields.
template <class T>
constexpr bool RangesNameFields() {
  if constexpr (ReflectAccess::HasOwnRanges<T>) {
    for (const FieldRange& range : ReflectAccess::Ranges<T>()) {
      bool found = false;
      for (std::string_view n : FieldInfo<T>::OwnNames) found = found || n == range.Name;
      if (!found) return false;
    }
  }
  return true;
}

// The rules above for T and every base it lists.
template <class T>
constexpr bool RangesNameFieldsUpTheChain() {
  using Base = typename FieldInfo<T>::Base;
  if constexpr (std::is_void_v<Base>) return RangesNameFields<T>();
  else return RangesNameFields<T>() && RangesNameFieldsUpTheChain<Base>();
}
template <class T>
constexpr bool RangesFitFieldsUpTheChain() {
  using Base = typename FieldInfo<T>::Base;
  if constexpr (std::is_void_v<Base>) return RangesFitFields<T>();
  else return RangesFitFields<T>() && RangesFitFieldsUpTheChain<Base>();
}

template <class T>
bool ReadFields(const JsonReader& r, T& out) {
  static_assert(!ReflectAccess::HasStrayRanges<T>, "TF_RANGES needs the record's own TF_FIELDS beside it");
  static_assert(RangesNameFieldsUpTheChain<T>(), "TF_RANGES names a field the record's TF_FIELDS does not list");
  static_assert(RangesFitFieldsUpTheChain<T>(),
                "TF_RANGE applies to numbers, vectors, colours, lists of them and types with a CheckFieldRange");
  const JsonValue& v = r.Value();
  if (!v.is_object()) return r.Expected("an object");
  std::size_t matched = 0;
  bool ok = ForEachField(out, [&](std::string_view name, auto& field) {
    const JsonValue* member = FindMember(v, name);
    if (member == nullptr) return true;
    ++matched;
    const JsonReader reader = r.Field(name, *member);
    if (!reader.Read(field)) return false;
    if (!r.Options().CheckRanges) return true;
    if (const FieldRange* range = FindRange<T>(name)) return CheckRange(reader, field, *range);
    return true;
  });
  if (!ok) return false;
  if (matched != v.size() && !r.Options().AllowUnknownFields) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!HasField<T>(it.key()))
        return r.Field(it.key(), it.value())
            .Fail("unknown field (" + std::string(ShortTypeName<T>()) + " has no member of that name)");
    }
  }
  return true;
}

template <class T>
void WriteFields(JsonValue& out, const T& v) {
  out = JsonValue::object();
  ForEachField(v, [&](std::string_view name, const auto& field) {
    WriteJsonValue(out[std::string(name)], field);
    return true;
  });
}

}  // namespace detail

// Records listed with TF_FIELDS.
template <class T>
struct JsonCodec {
  static bool Read(const JsonReader& r, T& out)
    requires Reflected<T>
  {
    if (!detail::ReadFields(r, out)) return false;
    if constexpr (detail::HasAfterDeserialize<T>) out.OnAfterDeserialize();
    return true;
  }
  static void Write(JsonValue& out, const T& v)
    requires Reflected<T>
  {
    if constexpr (detail::HasBeforeSerialize<T>) {
      T copy = v;
      copy.OnBeforeSerialize();
      detail::WriteFields(out, copy);
    } else {
      detail::WriteFields(out, v);
    }
  }
};

template <>
struct JsonCodec<bool> {
  static bool Read(const JsonReader& r, bool& out) {
    if (!r.Value().is_boolean()) return r.Expected("true or false");
    out = r.Value().get<bool>();
    return true;
  }
  static void Write(JsonValue& out, const bool& v) { out = v; }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct JsonCodec<T> {
  static bool Read(const JsonReader& r, T& out) {
    if constexpr (std::is_signed_v<T>) {
      long long v = 0;
      if (!detail::ReadSigned(r, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v)) return false;
      out = static_cast<T>(v);
    } else {
      unsigned long long v = 0;
      if (!detail::ReadUnsigned(r, std::numeric_limits<T>::max(), v)) return false;
      out = static_cast<T>(v);
    }
    return true;
  }
  static void Write(JsonValue& out, const T& v) { out = v; }
};

template <>
struct JsonCodec<float> {
  static bool Read(const JsonReader& r, float& out) { return detail::ReadFloat(r, out); }
  static void Write(JsonValue& out, const float& v) {
    if (std::isfinite(v)) out = detail::FloatForJson(v);
    else out = nullptr;  // JSON has no NaN or infinity
  }
};

template <>
struct JsonCodec<double> {
  static bool Read(const JsonReader& r, double& out) { return detail::ReadDouble(r, out); }
  static void Write(JsonValue& out, const double& v) {
    if (std::isfinite(v)) out = v;
    else out = nullptr;
  }
};

template <>
struct JsonCodec<std::string> {
  static bool Read(const JsonReader& r, std::string& out) {
    if (!r.Value().is_string()) return r.Expected("a string");
    out = r.Value().get_ref<const std::string&>();
    return true;
  }
  static void Write(JsonValue& out, const std::string& v) { detail::WriteString(out, v); }
};

template <NamedEnum E>
struct JsonCodec<E> {
  static bool Read(const JsonReader& r, E& out) {
    std::size_t index = 0;
    const auto& names = EnumNames<E>();
    if (!detail::ReadEnumName(r, ShortTypeName<E>(), names.data(), names.size(), index)) return false;
    out = EnumValues<E>()[index];
    return true;
  }
  static void Write(JsonValue& out, const E& v) {
    std::string_view name = EnumName(v);
    if (!name.empty()) out = std::string(name);
    else out = static_cast<long long>(static_cast<std::underlying_type_t<E>>(v));
  }
};

template <class T, class A>
struct JsonCodec<std::vector<T, A>> {
  static bool Read(const JsonReader& r, std::vector<T, A>& out) {
    const JsonValue& v = r.Value();
    if (!v.is_array()) return r.Expected("an array");
    std::vector<T, A> items;
    items.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      T item{};
      if (!r.Element(i, v[i]).Read(item)) return false;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  }
  static void Write(JsonValue& out, const std::vector<T, A>& v) {
    out = JsonValue::array();
    for (const auto& item : v) {
      JsonValue j;
      WriteJsonValue<T>(j, item);
      out.push_back(std::move(j));
    }
  }
};

template <class T, std::size_t N>
struct JsonCodec<std::array<T, N>> {
  static bool Read(const JsonReader& r, std::array<T, N>& out) {
    const JsonValue& v = r.Value();
    if (!v.is_array() || v.size() != N) return r.Expected("an array of " + std::to_string(N) + " elements");
    std::array<T, N> items = out;
    for (std::size_t i = 0; i < N; ++i)
      if (!r.Element(i, v[i]).Read(items[i])) return false;
    out = std::move(items);
    return true;
  }
  static void Write(JsonValue& out, const std::array<T, N>& v) {
    out = JsonValue::array();
    for (const auto& item : v) {
      JsonValue j;
      WriteJsonValue<T>(j, item);
      out.push_back(std::move(j));
    }
  }
};

namespace detail {
template <class K>
struct MapKey;
template <>
struct MapKey<std::string> {
  static bool From(const JsonReader&, const std::string& text, std::string& key) {
    key = text;
    return true;
  }
  static std::string To(const std::string& key) { return key; }
};
template <NamedEnum E>
struct MapKey<E> {
  static bool From(const JsonReader& r, const std::string& text, E& key) {
    if (auto v = EnumFromName<E>(text)) {
      key = *v;
      return true;
    }
    return r.Fail("unknown " + std::string(ShortTypeName<E>()) + " name \"" + text + "\" used as a key");
  }
  static std::string To(const E& key) { return EnumToString(key); }
};
}  // namespace detail

// Maps are JSON objects; keys are strings or enum member names.
template <class K, class T, class C, class A>
  requires requires { detail::MapKey<K>::To(std::declval<const K&>()); }
struct JsonCodec<std::map<K, T, C, A>> {
  static bool Read(const JsonReader& r, std::map<K, T, C, A>& out) {
    const JsonValue& v = r.Value();
    if (!v.is_object()) return r.Expected("an object");
    std::map<K, T, C, A> items;
    for (auto it = v.begin(); it != v.end(); ++it) {
      JsonReader child = r.Field(it.key(), it.value());
      K key{};
      if (!detail::MapKey<K>::From(child, it.key(), key)) return false;
      T item{};
      if (!child.Read(item)) return false;
      items.insert_or_assign(std::move(key), std::move(item));
    }
    out = std::move(items);
    return true;
  }
  static void Write(JsonValue& out, const std::map<K, T, C, A>& v) {
    out = JsonValue::object();
    for (const auto& [key, item] : v) WriteJsonValue<T>(out[detail::MapKey<K>::To(key)], item);
  }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static bool Read(const JsonReader& r, std::optional<T>& out) {
    if (r.Value().is_null()) {
      out.reset();
      return true;
    }
    T item{};
    if (!r.Read(item)) return false;
    out = std::move(item);
    return true;
  }
  static void Write(JsonValue& out, const std::optional<T>& v) {
    if (v) WriteJsonValue<T>(out, *v);
    else out = nullptr;
  }
};

template <>
struct JsonCodec<Vec2> {
  static bool Read(const JsonReader& r, Vec2& out);
  static void Write(JsonValue& out, const Vec2& v);
};
template <>
struct JsonCodec<Vec3> {
  static bool Read(const JsonReader& r, Vec3& out);
  static void Write(JsonValue& out, const Vec3& v);
};
template <>
struct JsonCodec<Vec4> {
  static bool Read(const JsonReader& r, Vec4& out);
  static void Write(JsonValue& out, const Vec4& v);
};
template <>
struct JsonCodec<Quat> {
  static bool Read(const JsonReader& r, Quat& out);
  static void Write(JsonValue& out, const Quat& v);
};
template <>
struct JsonCodec<Color> {
  static bool Read(const JsonReader& r, Color& out);
  static void Write(JsonValue& out, const Color& v);
};

}  // namespace engine
