// Number formatting, parsing and rounding by the current Culture, never by the C locale.
// Rules:
//  - Custom patterns: '0' a digit that always shows, '#' a digit that shows when significant,
//    '.' the decimal separator, ',' between integer digits groups by three, ',' right before the
//    '.' (or the end) divides by 1000, '%' multiplies by 100; "..." / '...' and \x are literal,
//    any other character is copied. Examples: "0", "000", "0.##", "0.00", "#,##0", "0.#M".
//    An empty pattern is the general format.
//  - Rounding to the pattern's decimals works on the decimal digits of the value's shortest
//    round-trip form and takes halves away from zero: 12.345 with "0.##" is "12.35" even though
//    the double is slightly below 12.345. A float is read by its own shortest form (0.1f is 0.1).
//  - A value that rounds to zero prints without a minus sign ("0", not "-0").
//  - General format (FormatFloat): shortest round-trip digits, as a boxed float prints. It turns
//    scientific ("1E-07", "1.5E+20") below 1E-04, and when the integer part needs more than
//    15 digits (7 for float) and more than the value's own digit count: 2.5 -> "2.5",
//    1e14 -> "100000000000000", 1e15 -> "1E+15", 1e7f -> "1E+07". -0.0 prints "-0".
//  - NaN prints "NaN", infinities "Infinity" / "-Infinity".
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/Culture.h"

namespace engine {

template <class T>
concept FormattableNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

namespace detail {
std::string FormatPatternDouble(double v, std::string_view pattern, const Culture& culture);
std::string FormatPatternFloat(float v, std::string_view pattern, const Culture& culture);
std::string FormatPatternInteger(long long v, std::string_view pattern, const Culture& culture);
std::string FormatPatternUnsigned(unsigned long long v, std::string_view pattern, const Culture& culture);
std::string FormatGeneralDouble(double v, const Culture& culture);
std::string FormatGeneralFloat(float v, const Culture& culture);
}  // namespace detail

// Plain decimal integer: "-42".
std::string FormatInt(long long v);
// "True" / "False", as a boxed bool prints.
std::string FormatBool(bool v);

template <FormattableNumber T>
std::string FormatNumber(T v, std::string_view pattern, const Culture& culture = Culture::Current()) {
  if constexpr (std::is_same_v<T, float>) return detail::FormatPatternFloat(v, pattern, culture);
  else if constexpr (std::is_floating_point_v<T>) return detail::FormatPatternDouble(static_cast<double>(v), pattern, culture);
  else if constexpr (std::is_signed_v<T>) return detail::FormatPatternInteger(static_cast<long long>(v), pattern, culture);
  else return detail::FormatPatternUnsigned(static_cast<unsigned long long>(v), pattern, culture);
}

template <FormattableNumber T>
std::string FormatFloat(T v, const Culture& culture = Culture::Current()) {
  if constexpr (std::is_same_v<T, float>) return detail::FormatGeneralFloat(v, culture);
  else if constexpr (std::is_floating_point_v<T>) return detail::FormatGeneralDouble(static_cast<double>(v), culture);
  else if constexpr (std::is_signed_v<T>) return FormatInt(static_cast<long long>(v));
  else return std::to_string(static_cast<unsigned long long>(v));
}

// Decimal integer with optional surrounding white space and sign. On failure (empty, junk,
// overflow) returns false and sets out to 0.
bool ParseInt(std::string_view text, int& out);
bool ParseInt(std::string_view text, long long& out);

// Decimal number in the culture: sign, group separators in the integer part, decimal separator,
// exponent ("1.5E-3"), "NaN", "Infinity". Out-of-range values fail. On failure out is 0.
bool ParseFloat(std::string_view text, double& out, const Culture& culture = Culture::Current());
bool ParseFloat(std::string_view text, float& out, const Culture& culture = Culture::Current());

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN gives 0; values
// beyond the long long range clamp to it.
long long RoundToEven(double v);
// Rounds to `decimals` places (0..15) on the shortest decimal digits, halves away from zero:
// 2.345 -> 2.35, -2.345 -> -2.35, 2.165333 -> 2.17.
double RoundAwayFromZero(double v, int decimals);

}  // namespace engine
