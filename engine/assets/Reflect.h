// Field lists for data records: a struct names its serialised fields once and the JSON codec,
// tools and tests walk them by name.
//   struct LevelsConfig {
//     int MaxLevel = 50;
//     std::vector<int> Bots;
//     TF_FIELDS(MaxLevel, Bots)
//   };
// Rules:
//  - The name in data is exactly the member's name ("m_Speed" stays "m_Speed").
//  - Fields may be private: the macro befriends the walker and leaves access as it was.
//  - A derived record lists only its own fields and names its base:
//    TF_FIELDS_WITH_BASE(GameConfigBase, Extra). Base fields are walked first.
//  - A record that declares no list of its own inherits its base's list unchanged.
//  - Numeric fields declare their valid range beside the list, and the JSON reader refuses a
//    value outside it with the path and the range:
//      TF_RANGES(TF_RANGE(MaxLevel, 1, 10000), TF_RANGE_OPEN(FieldOfView, 0, 180))
//    A range applies to a number, to each component of a vector or colour, to each element
//    of a list of numbers, and to the numbers inside types that say how (a curve, a keyed
//    table: see CheckFieldRange in JsonCodec.h). A record lists the ranges of its own fields
//    only, beside its own TF_FIELDS; a derived record's fields and its base's keep their own.
//    Only values the JSON gives are checked: a field left out keeps its default.
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/assets/NameList.h"

namespace engine {
// The valid values of one field: [Min, Max], either end open when its flag says so.
struct FieldRange {
  std::string_view Name;
  double Min;
  double Max;
  bool MinOpen = false;
  bool MaxOpen = false;
  // A float field compares with the bounds as floats, so a bound written in data is inside.
  template <class V>
  constexpr bool Contains(V value) const {
    using C = std::conditional_t<std::is_floating_point_v<V>, V, double>;
    const C v = static_cast<C>(value), lo = static_cast<C>(Min), hi = static_cast<C>(Max);
    return (MinOpen ? v > lo : v >= lo) && (MaxOpen ? v < hi : v <= hi);
  }
};
namespace detail {
struct ReflectAccess;
}
}  // namespace engine

#define TF_RANGE(field, min, max) ::engine::FieldRange{#field, (min), (max), false, false}
#define TF_RANGE_OPEN(field, min, max) ::engine::FieldRange{#field, (min), (max), true, true}
// TfRangesOwner and TfFieldsOwner name the class that wrote each list, so a derived record
// that inherits its base's ranges does not take them for its own.
#define TF_RANGES(...)                                                                                        \
  auto TfRangesOwner() const { return this; }                                                                 \
  static constexpr auto TfFieldRanges() {                                                                     \
    return std::array<::engine::FieldRange, std::initializer_list<::engine::FieldRange>{__VA_ARGS__}.size()>{ \
        __VA_ARGS__};                                                                                         \
  }

#define TF_FIELDS(...) TF_FIELDS_WITH_BASE(void, __VA_ARGS__)

#define TF_FIELDS_WITH_BASE(Base, ...)                                     \
  friend struct ::engine::detail::ReflectAccess;                          \
  using TfReflectBase = Base;                                             \
  static constexpr std::string_view TfFieldList() { return #__VA_ARGS__; } \
  auto TfFieldsOwner() const { return this; }                             \
  auto TfFieldRefs() { return std::tie(__VA_ARGS__); }                    \
  auto TfFieldRefs() const { return std::tie(__VA_ARGS__); }

namespace engine {
namespace detail {

struct ReflectAccess {
  template <class T>
  static constexpr bool Has = requires(T& t) {
    typename T::TfReflectBase;
    T::TfFieldList();
    t.TfFieldRefs();
  };
  // A member struct rather than an alias: some compilers check an alias template's access
  // outside the befriended class.
  template <class T>
  struct BaseOf {
    using Type = typename T::TfReflectBase;
  };
  template <class T>
  static constexpr std::string_view List() { return T::TfFieldList(); }
  template <class T>
  static auto Refs(T& t) { return t.TfFieldRefs(); }
  template <class T>
  static constexpr bool HasRanges = requires { T::TfFieldRanges(); };
  template <class T>
  static constexpr auto Ranges() { return T::TfFieldRanges(); }
  template <class T>
  using RangesOwner = decltype(std::declval<const T&>().TfRangesOwner());
  template <class T>
  using FieldsOwner = decltype(std::declval<const T&>().TfFieldsOwner());
  // T's ranges were written beside T's own field list (they are not only a base's).
  template <class T>
  static constexpr bool HasOwnRanges = [] {
    if constexpr (HasRanges<T>) return std::is_same_v<RangesOwner<T>, FieldsOwner<T>>;
    else return false;
  }();
  // TF_RANGES in a class that has no TF_FIELDS of its own: the ranges would apply to nothing.
  template <class T>
  static constexpr bool HasStrayRanges = [] {
    if constexpr (HasRanges<T>) return std::is_same_v<RangesOwner<T>, const T*> && !HasOwnRanges<T>;
    else return false;
  }();
};

}  // namespace detail

template <class T>
concept Reflected = detail::ReflectAccess::Has<std::remove_const_t<T>>;

template <Reflected T>
struct FieldInfo {
  using Base = typename detail::ReflectAccess::BaseOf<T>::Type;
  static constexpr std::size_t OwnCount =
      std::tuple_size_v<decltype(detail::ReflectAccess::Refs(std::declval<T&>()))>;
  static constexpr std::string_view List = detail::ReflectAccess::List<T>();
  static_assert(detail::IsNameList(List, OwnCount), "TF_FIELDS takes plain member names");
  static constexpr auto OwnNames = detail::SplitNames<OwnCount>(List);
};

// Calls f(name, field) for every field, base fields first, until f returns false.
// Returns false when f stopped the walk.
template <class T, class F>
  requires Reflected<T>
bool ForEachField(T& object, F&& f) {
  using Raw = std::remove_const_t<T>;
  using Info = FieldInfo<Raw>;
  if constexpr (!std::is_void_v<typename Info::Base>) {
    using BaseRef = std::conditional_t<std::is_const_v<T>, const typename Info::Base&, typename Info::Base&>;
    if (!ForEachField(static_cast<BaseRef>(object), f)) return false;
  }
  auto refs = detail::ReflectAccess::Refs(object);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (f(Info::OwnNames[I], std::get<I>(refs)) && ...);
  }(std::make_index_sequence<Info::OwnCount>{});
}

// The range declared for T's field `name` (its own or a listed base's), or nullptr.
namespace detail {
template <class T>
inline constexpr auto kRangesOf = ReflectAccess::Ranges<T>();
}
template <Reflected T>
const FieldRange* FindRange(std::string_view name) {
  if constexpr (detail::ReflectAccess::HasOwnRanges<T>) {
    for (const FieldRange& r : detail::kRangesOf<T>)
      if (r.Name == name) return &r;
  }
  using Base = typename FieldInfo<T>::Base;
  if constexpr (!std::is_void_v<Base>) return FindRange<Base>(name);
  else return nullptr;
}

// True when T (or one of its listed bases) has a field called `name`.
template <Reflected T>
constexpr bool HasField(std::string_view name) {
  using Info = FieldInfo<T>;
  if constexpr (!std::is_void_v<typename Info::Base>)
    if (HasField<typename Info::Base>(name)) return true;
  for (std::string_view n : Info::OwnNames)
    if (n == name) return true;
  return false;
}

}  // namespace engine
