// Compile-time splitting of a stringised macro argument list ("A, B,\n C") into names.
// Shared by the field-list and enum-name macros, which stringise their arguments once so
// that a name is never written twice.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace engine::detail {

constexpr bool IsNameSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (!(alpha || (digit && i > 0))) return false;
  }
  return true;
}

constexpr std::size_t CountNames(std::string_view list) {
  if (list.empty()) return 0;
  std::size_t n = 1;
  for (char c : list) n += c == ',' ? 1 : 0;
  return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
  std::array<std::string_view, N> out{};
  std::size_t index = 0, start = 0;
  for (std::size_t i = 0; i <= list.size() && index < N; ++i) {
    if (i == list.size() || list[i] == ',') {
      std::size_t b = start, e = i;
      while (b < e && IsNameSpace(list[b])) ++b;
      while (e > b && IsNameSpace(list[e - 1])) --e;
      out[index++] = list.substr(b, e - b);
      start = i + 1;
    }
  }
  return out;
}

// True when `list` holds exactly `n` plain identifiers.
constexpr bool IsNameList(std::string_view list, std::size_t n) {
  if (n == 0) {  // TF_FIELDS() of a record that has no fields yet
    for (char c : list)
      if (!IsNameSpace(c)) return false;
    return true;
  }
  if (CountNames(list) != n) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ',') {
      std::size_t b = start, e = i;
      while (b < e && IsNameSpace(list[b])) ++b;
      while (e > b && IsNameSpace(list[e - 1])) --e;
      if (!IsIdentifier(list.substr(b, e - b))) return false;
      start = i + 1;
    }
  }
  return true;
}

}  // namespace engine::detail
