// Money from decimal text: rounding on the decimal digits, refusals, sums at the ends.
#include <gtest/gtest.h>

#include <climits>

#include "currency/Money.h"

namespace {

TEST(Money, TextRoundsHalvesAwayFromZeroOnItsDecimalDigits) {
  struct Case {
    const char* text;
    long long hundredths;
    const char* written;
  } cases[] = {
      {"2.345", 235, "2.35"},   // the double nearest 2.345 is below the half; the text is not
      {"2.344", 234, "2.34"},
      {"-2.345", -235, "-2.35"},
      {"2.3449999", 234, "2.34"},
      {"0.005", 1, "0.01"},
      {"-0.005", -1, "-0.01"},
      {"0.004", 0, "0.00"},
      {"12", 1200, "12.00"},
      {"12.5", 1250, "12.50"},
      {"+7.1", 710, "7.10"},
      {".5", 50, "0.50"},
      {"3.", 300, "3.00"},
      {"1.995", 200, "2.00"},
      {"-0.50", -50, "-0.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto m = Money::Parse(c.text);
    // A refused text ends the test here, before m is dereferenced.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Hundredths(), c.hundredths);
    EXPECT_EQ(m->ToString(), c.written);
  }
}

TEST(Money, RefusesWhatIsNotAPlainDecimal) {
  // The last text is 9223372036854775808 hundredths, one more than a 64-bit long long holds; the
  // twenty nines do not fit even as whole units.
  for (const char* bad : {"", "-", ".", "1,5", "1e3", " 1", "1 ", "abc", "1.2.3", "--1", "0x10",
                          "99999999999999999999", "92233720368547758.08"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Money::Parse(bad));
  }
}

TEST(Money, IntegerHundredthsAndSumsStayExact) {
  const Money a = Money::FromHundredths(10), b = Money::FromHundredths(20);
  EXPECT_EQ((a + b).Hundredths(), 30);  // 0.1 + 0.2 is 0.3 here
  EXPECT_EQ(Money::FromWhole(5).ToString(), "5.00");
  // The whole part of -10 hundredths is 0 and carries no sign, so the minus has to be written on
  // its own.
  EXPECT_EQ((a - b).ToString(), "-0.10");
  // Sums stop at the ends of the range: adding 10 to LLONG_MAX, or taking 10 from LLONG_MIN below,
  // leaves the end value instead of wrapping.
  EXPECT_EQ((Money::FromHundredths(LLONG_MAX) + a).Hundredths(), LLONG_MAX);
  EXPECT_EQ((Money::FromHundredths(LLONG_MIN) - a).Hundredths(), LLONG_MIN);
  // LLONG_MIN has no positive counterpart, so its text cannot come from plain negation.
  EXPECT_EQ(Money::FromHundredths(LLONG_MIN).ToString(), "-92233720368547758.08");
  EXPECT_LT(a, b);
  // Whole units are cut toward zero: -1.99 gives -1, where rounding down would give -2.
  EXPECT_EQ(Money::FromHundredths(-199).WholeUnits(), -1);
}

}  // namespace
