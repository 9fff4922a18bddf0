// Composite text formats as authored in data: "{0}", "+{0}", "LEVEL {0}", "{1} of {0}".
// Rules:
//  - "{n}" (n a decimal index) is replaced by argument n; "{{" and "}}" print one brace.
//  - A format that cannot be applied as a whole (a stray "{" or "}", an index with no argument,
//    anything inside the braces other than the index) prints as it stands: authored text is
//    never lost and nothing throws.
//  - The Into form reuses the output string's capacity, so a widget that formats every change
//    allocates only while its text grows.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// False (and `out` = the format unchanged) when the format cannot be applied.
bool FormatCompositeInto(std::string& out, std::string_view format, std::initializer_list<std::string_view> args);
std::string FormatComposite(std::string_view format, std::initializer_list<std::string_view> args);
// True when the format has at least one placeholder it can fill with `argCount` arguments.
bool HasPlaceholder(std::string_view format, size_t argCount = 1);

}  // namespace engine
