// Base64 text to bytes, for downloads that arrive as text.
// Rules:
//  - The standard alphabet (A-Z a-z 0-9 + /) with '=' padding; line breaks, spaces and tabs
//    between characters are skipped. Anything else (the URL-safe "-" and "_" included), a
//    stray '=', data after the padding, or a length that is not whole quads is refused.
//  - The text is refused before any work when longer than MaxText, and the result when it would
//    exceed MaxDecoded, so a hostile download cannot make it allocate more than the caller allows.
//  - Bits left over in the last character (non-canonical text) are refused too: two texts never
//    decode to the same bytes.
//  - Reasons are fixed English text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Base64Limits {
  size_t MaxText = 8u << 20;     // characters, whitespace included
  size_t MaxDecoded = 6u << 20;  // bytes
};

struct Base64Result {
  bool Ok = false;
  std::vector<uint8_t> Bytes;  // empty unless Ok
  std::string Error;           // why not, when !Ok
};

Base64Result DecodeBase64(std::string_view text, const Base64Limits& limits = {});
std::string EncodeBase64(const uint8_t* bytes, size_t size);

}  // namespace engine
