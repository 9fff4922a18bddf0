/*
 * Turns a network's error code, numeric or text, into a plain value and prints it.
 */
#include "ads/IAdNetworkError.h"

#include <charconv>
#include <utility>

namespace VantrelSDKSlim {

IAdNetworkError::IAdNetworkError(std::string_view errorCode, std::string errorDescription)
    : description(std::move(errorDescription)), code(ParseCode(errorCode)) {}

IAdNetworkError::IAdNetworkError(int32_t errorCode, std::string errorDescription)
    : description(std::move(errorDescription)), code(errorCode) {}

std::string IAdNetworkError::ToString() const { return std::to_string(code) + " : " + description; }

// Trims both ends, drops one leading plus and parses the rest: " +42 " gives 42, while "+-5" keeps
// its plus and so gives 0.
int32_t IAdNetworkError::ParseCode(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value, 10);
  // Parsing must consume the whole text: "12a" stops at the letter and gives 0, as empty text and
  // overflow do.
  if (error != std::errc() || at != end) return 0;
  return value;
}

}  // namespace VantrelSDKSlim
