/*
 * Decodes and encodes Base64 with one alphabet string and a reverse table built from it at compile
 * time. DecodeBase64 walks the text twice: the first pass classifies the characters and checks the
 * shape, and the second turns symbols into bytes, relying on those checks. A failure comes back
 * through Fail as a new result, so half-decoded bytes are dropped.
 */
#include "engine/platform/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// All three markers are negative, so the second pass skips them with one test, v < 0.
constexpr int8_t kSkip = -2, kBad = -1, kPad = -3;

constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> t{};
  // Zero is the value of 'A', so characters outside the alphabet need an explicit kBad.
  for (auto& v : t) v = kBad;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  t['='] = kPad;
  for (char c : {' ', '\t', '\r', '\n'}) t[static_cast<unsigned char>(c)] = kSkip;
  return t;
}
constexpr std::array<int8_t, 256> kTable = MakeTable();

Base64Result Fail(std::string why) {
  Base64Result r;
  r.Error = std::move(why);
  return r;
}

}  // namespace

Base64Result DecodeBase64(std::string_view text, const Base64Limits& limits) {
  if (text.size() > limits.MaxText)
    return Fail("the Base64 text is " + std::to_string(text.size()) + " characters, over the limit of " +
                std::to_string(limits.MaxText));
  // Counted first, so the output is sized once and the cap holds before anything is allocated.
  size_t symbols = 0, pads = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int8_t v = kTable[static_cast<unsigned char>(text[i])];
    if (v == kSkip) continue;
    if (v == kBad) return Fail("not Base64: character " + std::to_string(i) + " is outside the alphabet");
    if (v == kPad) {
      ++pads;
    } else {
      if (pads > 0) return Fail("not Base64: data after the padding");
      ++symbols;
    }
  }
  const size_t total = symbols + pads;
  if (total % 4 != 0) return Fail("not Base64: the length is not a whole number of quads");
  if (pads > 2 || (pads > 0 && symbols % 4 < 2) || (pads == 0 && symbols % 4 != 0) ||
      (pads > 0 && symbols % 4 + pads != 4))
    return Fail("not Base64: misplaced padding");
  // A tail of 2 symbols gives 1 byte and a tail of 3 gives 2, so 7 symbols are 3 + 2 = 5 bytes.
  const size_t decoded = symbols / 4 * 3 + (symbols % 4 == 0 ? 0 : symbols % 4 - 1);
  if (decoded > limits.MaxDecoded)
    return Fail("the Base64 text decodes to " + std::to_string(decoded) + " bytes, over the limit of " +
                std::to_string(limits.MaxDecoded));

  Base64Result r;
  r.Bytes.reserve(decoded);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int8_t v = kTable[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    // Older bits fall off the top of acc, which does no harm: only its low `bits` bits are still
    // unread.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      r.Bytes.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // "QQ==" leaves four zero bits and gives 0x41; "QR==" leaves 0001 and is refused.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return Fail("not Base64: stray bits in the last character");
  r.Ok = true;
  return r;
}

std::string EncodeBase64(const uint8_t* bytes, size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Missing bytes count as zero, so the leftover bits are zero, as DecodeBase64 demands.
    const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 | (i + 1 < size ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < size ? bytes[i + 2] : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kAlphabet[n & 63] : '=';
  }
  return out;
}

}  // namespace engine
