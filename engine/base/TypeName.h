// Compile-time type names: the full, namespace-qualified name and the short class name.
#pragma once
#include <string_view>

namespace engine {

template <class T>
constexpr std::string_view FullTypeName() {
  std::string_view p = __PRETTY_FUNCTION__;
  // "constexpr std::string_view engine::FullTypeName() [with T = X; std::string_view = ...]"
  auto start = p.find("T = ") + 4;
  auto end = p.find_first_of(";]", start);
  return p.substr(start, end - start);
}

constexpr std::string_view ShortTypeName(std::string_view full) {
  // Strip template arguments, then namespaces.
  auto lt = full.find('<');
  std::string_view base = lt == std::string_view::npos ? full : full.substr(0, lt);
  auto colon = base.rfind("::");
  return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

template <class T>
constexpr std::string_view ShortTypeName() {
  return ShortTypeName(FullTypeName<T>());
}

}  // namespace engine
