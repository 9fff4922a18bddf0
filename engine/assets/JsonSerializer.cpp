#include "engine/assets/JsonSerializer.h"

#include <cstdlib>

namespace engine::detail {

namespace {

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 3, column 7: <what>".
bool SplitParseMessage(const std::string& what, int& line, int& column, std::string& message) {
  auto l = what.find(" line ");
  auto c = what.find(", column ", l == std::string::npos ? 0 : l);
  if (l == std::string::npos || c == std::string::npos) return false;
  line = std::atoi(what.c_str() + l + 6);
  column = std::atoi(what.c_str() + c + 9);
  auto colon = what.find(": ", c);
  message = colon == std::string::npos ? std::string("syntax error") : what.substr(colon + 2);
  return line > 0;
}

}  // namespace

bool ParseJsonText(std::string_view text, std::string_view source, JsonValue& out, AssetError& error) {
  try {
    out = JsonValue::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    return true;
  } catch (const JsonValue::parse_error& e) {
    error = AssetError{};
    error.File = std::string(source);
    std::string what = e.what();
    if (!SplitParseMessage(what, error.Line, error.Column, error.Message)) error.Message = what;
    return false;
  } catch (const std::exception& e) {
    error = AssetError{};
    error.File = std::string(source);
    error.Message = e.what();
    return false;
  }
}

AssetError ReadError(std::string_view source, const JsonReader::Context& context) {
  AssetError error;
  error.File = std::string(source);
  error.Path = context.ErrorPath;
  error.Message = context.ErrorMessage;
  return error;
}

std::string DumpJson(const JsonValue& value, bool indented) {
  // replace: a string holding broken UTF-8 must not turn a tool's save into an exception.
  return value.dump(indented ? 2 : -1, ' ', false, JsonValue::error_handler_t::replace);
}

}  // namespace engine::detail
