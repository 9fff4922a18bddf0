// An advertising network's error as a plain value: a numeric code and a text. Nothing throws.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace VantrelSDKSlim {

class IAdNetworkError {
 public:
  IAdNetworkError() = default;
  // The code as text, in decimal (surrounding spaces and a leading '+' allowed); anything else,
  // an overflow included, gives 0.
  IAdNetworkError(std::string_view errorCode, std::string errorDescription);
  IAdNetworkError(int32_t errorCode, std::string errorDescription);

  int32_t getErrorCode() const { return code; }
  int32_t getCode() const { return code; }
  const std::string& getDescription() const { return description; }
  // "<code> : <description>"
  std::string ToString() const;

  static int32_t ParseCode(std::string_view text);

  std::string description;
  int32_t code = 0;
};

}  // namespace VantrelSDKSlim
