// Whole-text JSON reading and writing for records (see JsonCodec.h for the per-type rules).
// Rules:
//  - FromJson overwrites the fields the text names; the others keep their values.
//  - On any error `out` is left as it was (for copyable records) and the error names the source
//    label, the JSON path, or the line and column of a syntax error.
//  - Comments (// and /* */) are allowed in data files.
//  - Nesting deeper than kMaxJsonDepth objects and arrays is refused before the document is
//    built, with the line, column and path of the first value too deep; so is a number too
//    large for a double. Text echoed in an error is cut short.
//  - ToJson writes fields in declaration order; indented output uses two spaces.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonCodec.h"

namespace engine {

inline constexpr int kMaxJsonDepth = 64;

namespace detail {
// Parses `text`; on failure fills `error` (File = source, Line/Column set) and returns false.
bool ParseJsonText(std::string_view text, std::string_view source, JsonValue& out, AssetError& error);
AssetError ReadError(std::string_view source, const JsonReader::Context& context);
std::string DumpJson(const JsonValue& value, bool indented);
}  // namespace detail

template <class T>
std::optional<AssetError> FromJsonValue(const JsonValue& value, T& out, const JsonReadOptions& options = {},
                                        std::string_view source = "<json>") {
  JsonReader::Context context;
  context.Options = options;
  JsonReader reader(value, context);
  if constexpr (std::is_copy_assignable_v<T> && std::is_copy_constructible_v<T>) {
    T staged = out;
    if (!reader.Read(staged)) return detail::ReadError(source, context);
    out = std::move(staged);
  } else {
    if (!reader.Read(out)) return detail::ReadError(source, context);
  }
  return std::nullopt;
}

template <class T>
std::optional<AssetError> FromJson(std::string_view text, T& out, const JsonReadOptions& options = {},
                                   std::string_view source = "<json>") {
  JsonValue value;
  AssetError error;
  if (!detail::ParseJsonText(text, source, value, error)) return error;
  return FromJsonValue(value, out, options, source);
}

template <class T>
JsonValue ToJsonValue(const T& value) {
  JsonValue out;
  WriteJsonValue(out, value);
  return out;
}

template <class T>
std::string ToJson(const T& value, bool indented = true) {
  return detail::DumpJson(ToJsonValue(value), indented);
}

}  // namespace engine
