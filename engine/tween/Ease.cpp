/*
 * Converts Ease values to names and back through one table indexed by the enumerator's number.
 */
#include "engine/tween/Ease.h"

#include <array>

namespace engine {
namespace {
// The order must match the enum, or both directions silently pair names with the wrong ease. A
// missing entry still compiles and leaves a null pointer at the end, which ParseEase would then
// compare with.
constexpr std::array<const char*, kEaseCount> kNames = {
    "Unset",      "Linear",     "InSine",       "OutSine",   "InOutSine",  "InQuad",     "OutQuad",
    "InOutQuad",  "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",   "InOutQuart",
    "InQuint",    "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",
    "OutCirc",    "InOutCirc",  "InElastic",    "OutElastic", "InOutElastic", "InBack",  "OutBack",
    "InOutBack",  "InBounce",   "OutBounce",    "InOutBounce"};
}  // namespace

const char* EaseName(Ease e) {
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kNames[static_cast<size_t>(i)] : "";
}

bool ParseEase(std::string_view name, Ease& out) {
  for (int i = 0; i < kEaseCount; ++i)
    if (name == kNames[static_cast<size_t>(i)]) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

}  // namespace engine
