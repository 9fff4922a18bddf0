// Money: a currency amount exact to the cent, held as whole hundredths.
// Rules:
//  - Made from decimal text ("2.345", "-0.5", "12") or from an integer count of hundredths;
//    text with more than two decimals is rounded half away from zero on its decimal digits, so
//    "2.345" holds 2.35 and "-2.345" holds -2.35. There is no constructor from a binary double:
//    the double nearest 2.345 lies below the half and would round the wrong way.
//  - Text that is not a plain decimal number, or beyond about 9.2e16, is refused (no value).
//  - Sums and differences saturate at the ends of the range instead of wrapping.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Money {
 public:
  constexpr Money() = default;
  static constexpr Money FromHundredths(int64_t hundredths) { return Money(hundredths); }
  static constexpr Money FromWhole(int64_t units) { return Money(units * 100); }
  static std::optional<Money> Parse(std::string_view text);

  constexpr int64_t Hundredths() const { return m_Hundredths; }
  // The amount as written back: "2.35", "-0.50", "12.00".
  std::string ToString() const;
  // Whole units, the cents dropped toward zero.
  constexpr int64_t WholeUnits() const { return m_Hundredths / 100; }

  Money operator+(Money o) const;
  Money operator-(Money o) const;
  constexpr auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(int64_t h) : m_Hundredths(h) {}
  int64_t m_Hundredths = 0;
};
