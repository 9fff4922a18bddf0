#pragma once
#include <string_view>

namespace VantrelSDKSlim {

// Booleans in the preference store: 1 is true, anything else false.
class PrefsBool {
 public:
  static bool GetBool(std::string_view key, bool i_Default);
  static void SetBool(std::string_view key, bool state);
};

}  // namespace VantrelSDKSlim
