// Enum member names as text, and the number of members.
// Rules:
//  - Declare the names once, beside the enum:
//      enum class eTheme { Theme1, Theme2 = 5 };
//      TF_ENUM_NAMES(eTheme, Theme1, Theme2)
//    The list gives the member names in declaration order; explicit values are fine.
//  - EnumName(v) is "" for a value that is no listed member; EnumToString(v) falls back to the
//    decimal value, the way a boxed enum prints.
//  - Names compare exactly (case-sensitive).
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/NameList.h"

// Found by argument-dependent lookup, so use it in the enum's own namespace; for an enum
// declared inside a class, TF_ENUM_NAMES_IN_CLASS inside that class (after the enum).
#define TF_ENUM_NAMES(E, ...) TF_DETAIL_ENUM_NAMES(, E, __VA_ARGS__)
#define TF_ENUM_NAMES_IN_CLASS(E, ...) TF_DETAIL_ENUM_NAMES(friend, E, __VA_ARGS__)

#define TF_DETAIL_ENUM_NAMES(PREFIX, E, ...)                                     \
  PREFIX constexpr auto TfEnumValues(E*) {                                       \
    using enum E;                                                                \
    return std::array<E, ::engine::detail::CountNames(#__VA_ARGS__)>{__VA_ARGS__}; \
  }                                                                              \
  PREFIX constexpr std::string_view TfEnumNameList(E*) { return #__VA_ARGS__; }

namespace engine {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* p) {
  TfEnumValues(p);
  TfEnumNameList(p);
};

template <NamedEnum E>
struct EnumInfo {
  static constexpr auto Values = TfEnumValues(static_cast<E*>(nullptr));
  static constexpr std::size_t Count = Values.size();
  static constexpr std::string_view List = TfEnumNameList(static_cast<E*>(nullptr));
  static_assert(detail::IsNameList(List, Count), "TF_ENUM_NAMES takes plain member names");
  static constexpr std::array<std::string_view, Count> Names = detail::SplitNames<Count>(List);
};

template <NamedEnum E>
constexpr std::size_t EnumCount() {
  return EnumInfo<E>::Count;
}

template <NamedEnum E>
constexpr const auto& EnumValues() {
  return EnumInfo<E>::Values;
}

template <NamedEnum E>
constexpr const auto& EnumNames() {
  return EnumInfo<E>::Names;
}

template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
  for (std::size_t i = 0; i < EnumInfo<E>::Count; ++i)
    if (EnumInfo<E>::Values[i] == value) return EnumInfo<E>::Names[i];
  return {};
}

template <NamedEnum E>
std::string EnumToString(E value) {
  std::string_view name = EnumName(value);
  if (!name.empty()) return std::string(name);
  using U = std::underlying_type_t<E>;
  if constexpr (std::is_signed_v<U>) return std::to_string(static_cast<long long>(static_cast<U>(value)));
  else return std::to_string(static_cast<unsigned long long>(static_cast<U>(value)));
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  for (std::size_t i = 0; i < EnumInfo<E>::Count; ++i)
    if (EnumInfo<E>::Names[i] == name) return EnumInfo<E>::Values[i];
  return std::nullopt;
}

}  // namespace engine
