/*
 * Fills numbered placeholders by one left-to-right scan that hands literal runs and argument
 * indexes to callbacks. The formatting functions append those pieces to a string, while the
 * placeholder test only notes that an index turned up. A malformed piece is noticed only when the
 * scan reaches it, so callers must discard what they gathered before it.
 */
#include "engine/platform/TextFormat.h"

namespace engine {
namespace {

// Walks the format; calls emit(text) for literal runs and arg(index) for placeholders.
// Returns false on the first malformed piece (nothing is emitted after it).
template <class Literal, class Arg>
bool Walk(std::string_view f, size_t argCount, Literal literal, Arg arg) {
  size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '}') {
      if (i + 1 < f.size() && f[i + 1] == '}') {
        literal(std::string_view("}"));
        i += 2;
        continue;
      }
      return false;
    }
    if (c != '{') {
      size_t j = i;
      while (j < f.size() && f[j] != '{' && f[j] != '}') ++j;
      literal(f.substr(i, j - i));
      i = j;
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == '{') {
      literal(std::string_view("{"));
      i += 2;
      continue;
    }
    size_t j = i + 1;
    size_t index = 0;
    int digits = 0;
    // The six-digit cap keeps index from overflowing; a seventh digit then fails the '}' test
    // below, so "{0000001}" is refused.
    while (j < f.size() && f[j] >= '0' && f[j] <= '9' && digits < 6) {
      index = index * 10 + static_cast<size_t>(f[j] - '0');
      ++j;
      ++digits;
    }
    if (digits == 0 || j >= f.size() || f[j] != '}' || index >= argCount) return false;
    arg(index);
    i = j + 1;
  }
  return true;
}

}  // namespace

bool FormatCompositeInto(std::string& out, std::string_view format, std::initializer_list<std::string_view> args) {
  // Neither format nor args may view out's own characters, which are overwritten from here on.
  out.clear();
  const std::string_view* a = args.begin();
  const bool ok = Walk(
      format, args.size(), [&](std::string_view s) { out.append(s); }, [&](size_t n) { out.append(a[n]); });
  // "{0} {" with argument "7" has already left "7 " in out.
  if (!ok) out.assign(format);
  return ok;
}

std::string FormatComposite(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  FormatCompositeInto(out, format, args);
  return out;
}

bool HasPlaceholder(std::string_view format, size_t argCount) {
  bool any = false;
  const bool ok = Walk(
      format, argCount, [](std::string_view) {}, [&](size_t) { any = true; });
  return ok && any;
}

}  // namespace engine
