/*
 * Converts decimal text to whole hundredths and back, and adds and subtracts such amounts, in
 * integer arithmetic throughout. Parsing gives no value when a step overflows, while the operators
 * clamp to the end of the range that was passed. The compiler's overflow builtins detect both
 * cases, so no wrapped number reaches a Money.
 */
#include "currency/Money.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr int64_t kMax = INT64_MAX;
constexpr int64_t kMin = INT64_MIN;

bool AddChecked(int64_t a, int64_t b, int64_t& out) { return !__builtin_add_overflow(a, b, &out); }
bool MulChecked(int64_t a, int64_t b, int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }

}  // namespace

std::optional<Money> Money::Parse(std::string_view t) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int64_t whole = 0;
  int wholeDigits = 0, fracDigits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++wholeDigits)
    if (!MulChecked(whole, 10, whole) || !AddChecked(whole, t[i] - '0', whole)) return std::nullopt;
  int cents = 0;
  bool roundUp = false;
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++fracDigits) {
      const int d = t[i] - '0';
      if (fracDigits < 2) cents = cents * 10 + d;
      else if (fracDigits == 2) roundUp = d >= 5;  // the third decimal decides; halves go away from zero
    }
  }
  // Refuses leftovers ("1.2x") and text without a digit ("-", "."), while "5." and ".5" pass.
  if (i != t.size() || wholeDigits + fracDigits == 0) return std::nullopt;
  // A single decimal counts tenths: "0.5" leaves cents at 5, which must become 50.
  if (fracDigits == 1) cents *= 10;
  int64_t h = 0;
  // Rounding may carry into the whole part: "9.995" adds 99 + 1 to 900 and gives 1000. h is never
  // negative, so negating it below cannot overflow.
  if (!MulChecked(whole, 100, h) || !AddChecked(h, cents + (roundUp ? 1 : 0), h)) return std::nullopt;
  return Money(negative ? -h : h);
}

std::string Money::ToString() const {
  const bool negative = m_Hundredths < 0;
  // Through unsigned, so the lowest value prints too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(m_Hundredths) : static_cast<uint64_t>(m_Hundredths);
  const uint64_t cents = magnitude % 100;
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / 100);
  out += '.';
  out += static_cast<char>('0' + cents / 10);
  out += static_cast<char>('0' + cents % 10);
  return out;
}

Money Money::operator+(Money o) const {
  int64_t r;
  if (AddChecked(m_Hundredths, o.m_Hundredths, r)) return Money(r);
  // A sum overflows only when both operands share a sign, so the sign of o tells which end was
  // passed.
  return Money(o.m_Hundredths > 0 ? kMax : kMin);
}

Money Money::operator-(Money o) const {
  int64_t r;
  if (!__builtin_sub_overflow(m_Hundredths, o.m_Hundredths, &r)) return Money(r);
  return Money(o.m_Hundredths < 0 ? kMax : kMin);
}
