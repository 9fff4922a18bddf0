/*
 * Turns JSON text into a JsonValue, a failed parse into an AssetError, and values back into text.
 * ParseJsonText drives nlohmann's SAX parser with PathTrackingBuilder, which passes events on to
 * the DOM builder and mirrors the open containers in a stack of frames. When the parse stops, the
 * builder's state decides how the place is found: from the parser's message, by rescanning the
 * text for the bracket that went too deep, or from a saved offset.
 */
#include "engine/assets/JsonSerializer.h"

#include <cstdlib>
#include <string>
#include <vector>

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

// Builds the document through nlohmann's own DOM builder while keeping the JSON path of the
// value being read and refusing nesting deeper than kMaxJsonDepth before it is built: copying
// or destroying a very deep value would overflow the stack.
class PathTrackingBuilder {
 public:
  using number_integer_t = JsonValue::number_integer_t;
  using number_unsigned_t = JsonValue::number_unsigned_t;
  using number_float_t = JsonValue::number_float_t;
  using string_t = JsonValue::string_t;
  using binary_t = JsonValue::binary_t;

  // The DOM builder writes straight into root, so root must outlive this object and may hold half
  // a document after a failed parse.
  explicit PathTrackingBuilder(JsonValue& root) : m_Dom(root, /*allow_exceptions=*/false) {}

  bool null() { return scalar(m_Dom.null()); }
  bool boolean(bool v) { return scalar(m_Dom.boolean(v)); }
  bool number_integer(number_integer_t v) { return scalar(m_Dom.number_integer(v)); }
  bool number_unsigned(number_unsigned_t v) { return scalar(m_Dom.number_unsigned(v)); }
  bool number_float(number_float_t v, const string_t& text) { return scalar(m_Dom.number_float(v, text)); }
  bool string(string_t& v) { return scalar(m_Dom.string(v)); }
  bool binary(binary_t& v) { return scalar(m_Dom.binary(v)); }
  bool start_object(std::size_t n) { return open(false) && m_Dom.start_object(n); }
  bool key(string_t& k) {
    m_Frames.back().Key = k;
    return m_Dom.key(k);
  }
  bool end_object() { return close() && m_Dom.end_object(); }
  bool start_array(std::size_t n) { return open(true) && m_Dom.start_array(n); }
  bool end_array() { return close() && m_Dom.end_array(); }
  // The parser also calls this for a number too large for a double, whose message has no line or
  // column. In [1e999] six characters have been read and the token has five, so the offset kept is
  // 1. The path is saved while the frames still describe the failing value.
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    m_Failed = true;
    m_Position = position >= token.size() ? position - token.size() : 0;  // where the token starts
    m_Message = e.what();
    m_Path = Path();
    return false;
  }

  bool TooDeep() const { return m_TooDeep; }
  bool Failed() const { return m_Failed; }
  std::size_t Position() const { return m_Position; }
  const std::string& Message() const { return m_Message; }
  const std::string& ErrorPath() const { return m_Path; }

  std::string Path() const {
    std::string out = "$";
    for (const Frame& f : m_Frames) {
      if (f.IsArray) {
        out += '[' + std::to_string(f.Index) + ']';
      } else if (!f.Key.empty()) {
        if (IsIdentifier(f.Key)) out += '.' + f.Key;
        else out += "[\"" + f.Key.substr(0, 60) + (f.Key.size() > 60 ? "...\"]" : "\"]");
      } else {
        // An object whose first key has not been read yet ends the path at the object itself.
        break;
      }
    }
    return out;
  }

 private:
  struct Frame {
    bool IsArray = false;
    std::size_t Index = 0;
    std::string Key;
  };
  bool scalar(bool ok) {
    advance();
    return ok;
  }
  bool open(bool isArray) {
    // There is one frame per open container, so with 64 open the 65th bracket is refused. The
    // callers test open() first, so the DOM builder never sees that bracket. Returning false ends
    // the parse without a parse_error call, hence the separate flag and path.
    if (m_Frames.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      m_TooDeep = true;
      m_Path = Path();
      return false;
    }
    m_Frames.push_back({isArray, 0, {}});
    return true;
  }
  bool close() {
    // Pop before advancing: the finished container counts as one element of its parent, so after
    // [[1], the outer index is 1.
    m_Frames.pop_back();
    advance();
    return true;
  }
  void advance() {
    if (!m_Frames.empty() && m_Frames.back().IsArray) ++m_Frames.back().Index;
  }

  nlohmann::detail::json_sax_dom_parser<JsonValue> m_Dom;
  std::vector<Frame> m_Frames;
  bool m_TooDeep = false;
  bool m_Failed = false;
  std::size_t m_Position = 0;
  std::string m_Message;
  std::string m_Path;
};

// Line and column (1-based) of the first bracket that opens nesting level `depth`, skipping
// strings and comments.
void FindDepth(std::string_view text, int depth, int& line, int& column) {
  int level = 0;
  line = 1;
  column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    } else if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        ++column;
        // Skips the escaped character, so \" does not end the string and expose its brackets to
        // the level count.
        if (text[i] == '\\') ++i, ++column;
      }
      ++column;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2, column += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
        ++column;
        if (text[i] == '\n') ++line, column = 0;
      }
      ++i, ++column;
    } else if (c == '{' || c == '[') {
      if (++level == depth) return;
    } else if (c == '}' || c == ']') {
      --level;
    }
  }
}

// 1-based line and column of the character at a 1-based position.
void LineAndColumn(std::string_view text, std::size_t position, int& line, int& column) {
  line = 1;
  column = 0;
  for (std::size_t i = 0; i < text.size() && i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
}

// nlohmann's messages start with "[json.exception.<kind>.<id>] ".
std::string WithoutPrefix(const std::string& what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    auto end = what.find("] ");
    if (end != std::string::npos) return what.substr(end + 2);
  }
  return what;
}

// A token echoed from the text is cut short: a huge value must not flood the error line.
std::string CutEcho(std::string message) {
  constexpr std::size_t kShown = 60;
  auto at = message.find("last read: '");
  if (at != std::string::npos) {
    const std::size_t start = at + 12;
    auto end = message.rfind('\'');
    // A quoted token of 100 characters keeps its first 60, then dots and a closing quote.
    if (end != std::string::npos && end > start && end - start > kShown)
      message = message.substr(0, start + kShown) + "...'" + message.substr(end + 1);
  }
  return message;
}

}  // namespace

bool ParseJsonText(std::string_view text, std::string_view source, JsonValue& out, AssetError& error) {
  error = AssetError{};
  error.File = std::string(source);
  // Parsing into a local keeps out untouched on failure; it is moved over only once the whole text
  // is accepted.
  JsonValue parsed;
  PathTrackingBuilder builder(parsed);
  bool ok = false;
  try {
    ok = JsonValue::sax_parse(text.begin(), text.end(), &builder, JsonValue::input_format_t::json,
                              /*strict=*/true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    error.Message = CutEcho(WithoutPrefix(e.what()));
    return false;
  }
  if (ok) {
    out = std::move(parsed);
    return true;
  }
  if (builder.TooDeep()) {
    // The refused bracket's offset was not recorded, so the text is scanned again for the one that
    // opens level 65.
    FindDepth(text, kMaxJsonDepth + 1, error.Line, error.Column);
    error.Path = builder.ErrorPath();
    error.Message = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  const std::string what = builder.Message();
  // A syntax error brings its own line and column and is reported without a path.
  if (SplitParseMessage(what, error.Line, error.Column, error.Message)) {
    error.Message = CutEcho(error.Message);
  } else {
    // Not a syntax error (a number too large, say): where it is, and in which value.
    LineAndColumn(text, builder.Position() + 1, error.Line, error.Column);
    error.Path = builder.ErrorPath();
    error.Message = CutEcho(WithoutPrefix(what));
  }
  return false;
}

// A parsed value no longer knows its place in the text, so only the path locates such an error.
AssetError ReadError(std::string_view source, const JsonReader::Context& context) {
  AssetError error;
  error.File = std::string(source);
  error.Path = context.ErrorPath;
  error.Message = context.ErrorMessage;
  return error;
}

// An indent of -1 puts everything on one line; the false argument leaves non-ASCII characters as
// UTF-8 instead of escaping them.
std::string DumpJson(const JsonValue& value, bool indented) {
  // replace: a string holding broken UTF-8 must not turn a tool's save into an exception.
  return value.dump(indented ? 2 : -1, ' ', false, JsonValue::error_handler_t::replace);
}

}  // namespace engine::detail
