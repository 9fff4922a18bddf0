/*
 * Checks number formatting, parsing and rounding against tables of literal results, where
 * separators come from a culture and pattern rounding goes by a value's shortest decimal digits.
 * The current culture is process-wide, so the fixtures go back to the process locale after each
 * test. The locale tests change the C locale itself, to show that it is followed by default and
 * overridden by a chosen culture.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/Culture.h"
#include "engine/platform/NumberFormat.h"

using namespace engine;

namespace {

class EnUs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Culture::SetCurrent("en-US")); }
  void TearDown() override { Culture::FollowProcessLocale(); }
};

TEST_F(EnUs, PatternsOnDoubles) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  // Rounding comes before grouping and trimming: 999.5 under "#,##0" becomes 1000 and then
  // "1,000", and 99.999 under "0.##" carries up to "100" with no decimals left. A pattern without
  // a digit before the point still prints a non-zero whole part, so ".##" gives ".5" for 0.5 but
  // "12.5" for 12.5.
  const Case cases[] = {
      {7, "000", "007"},
      {455, "000", "455"},
      {7, "00", "07"},
      {105, "00", "105"},
      {12.345, "0.##", "12.35"},  // the double is just below 12.345; its shortest digits decide
      {1.005, "0.##", "1.01"},
      {99.999, "0.##", "100"},
      {12, "0.##", "12"},
      {12.3, "0.00", "12.30"},
      {0.05, "0.#", "0.1"},
      {2.5, "0", "3"},  // halves go away from zero, not to even
      {-2.5, "0", "-3"},
      {-0.004, "0.##", "0"},  // no "-0"
      {0.4, "0", "0"},
      {1234567.891, "#,##0", "1,234,568"},
      {-1234.5, "#,##0", "-1,235"},
      {999.5, "#,##0", "1,000"},
      {12, "#,##0", "12"},
      {0, "#,##0", "0"},
      {1234.5, "#,##0.00", "1,234.50"},
      {0.256, "0%", "26%"},
      {1500000, "0,,", "2"},  // each comma before the point divides by 1000
      {5, "'#'0", "#5"},
      {5, "\\#0", "#5"},
      {0.5, ".##", ".5"},
      {12.5, ".##", "12.5"},
      {0, "#", ""},
      {12340 / 1000.0, "0.##k", "12.34k"},
      {123456 / 1000.0, "0.#k", "123.5k"},
      {99999 / 1000.0, "0.##k", "100k"},
      {10000 / 1000.0, "0.##k", "10k"},
      {1234567 / 1e6, "0.##M", "1.23M"},
      {250000000 / 1e6, "0.#M", "250M"},
      {1e20, "0", "100000000000000000000"},
      {2.5, "", "2.5"},
      {std::numeric_limits<double>::quiet_NaN(), "0.00", "NaN"},
      {-std::numeric_limits<double>::infinity(), "0", "-Infinity"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.pattern) + " of " + std::to_string(k.value));
    EXPECT_EQ(FormatNumber(k.value, k.pattern), k.expected);
  }
}

TEST_F(EnUs, PatternsOnFloatsAndIntegers) {
  // A float rounds by its own shortest digits: 2.675f is "2.675", while double(2.675f) is 2.67499995...
  EXPECT_EQ(FormatNumber(2.675f, "0.##"), "2.68");
  EXPECT_EQ(FormatNumber(static_cast<double>(2.675f), "0.##"), "2.67");
  EXPECT_EQ(FormatNumber(0.1f, ""), "0.1");
  EXPECT_EQ(FormatNumber(1234567, "#,##0"), "1,234,567");
  EXPECT_EQ(FormatNumber(7, "000"), "007");
  // The magnitude of the lowest value is one more than long long can hold, so negating it first
  // would overflow.
  EXPECT_EQ(FormatNumber(std::numeric_limits<long long>::min(), "#,##0"), "-9,223,372,036,854,775,808");
  // A detour through double would lose this one, as the nearest double is 18446744073709551616.
  EXPECT_EQ(FormatNumber(std::numeric_limits<unsigned long long>::max(), "0"), "18446744073709551615");
  EXPECT_EQ(FormatNumber(1500, "0,"), "2");
}

TEST_F(EnUs, GeneralFormatIsShortestRoundTrip) {
  struct Case {
    double value;
    const char* expected;
  };
  // Doubles turn to exponent form between 1e14 and 1e15, and between 0.0001 and 0.00001, with at
  // least two exponent digits. Negative zero keeps its sign here, unlike a value that a pattern
  // rounds to zero.
  const Case cases[] = {
      {2.5, "2.5"},
      {100, "100"},
      {-60, "-60"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {1e-7, "1E-07"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.5e-10, "1.5E-10"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123456789012345678.0, "1.2345678901234568E+17"},
      {1e300, "1E+300"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    EXPECT_EQ(FormatFloat(k.value), k.expected);
  }
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  // Magnitude alone does not decide for floats: 1e7f takes an exponent while the larger 16777216
  // is written in full.
  EXPECT_EQ(FormatFloat(1e7f), "1E+07");
  EXPECT_EQ(FormatFloat(1234567.0f), "1234567");
  EXPECT_EQ(FormatFloat(16777216.0f), "16777216") << "more digits than 7 stay plain";
  EXPECT_EQ(FormatFloat(42), "42");
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatBool(true), "True");
  EXPECT_EQ(FormatBool(false), "False");
}

TEST(ParseIntTest, AcceptsDecimalIntegersOnly) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  };
  const Case cases[] = {
      {"42", true, 42},          {"  -17\t", true, -17},      {"+7", true, 7},
      {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX}, {"2147483648", false, 0},
      {"-2147483649", false, 0}, {"", false, 0},              {"-", false, 0},
      {"4x", false, 0},          {"1.0", false, 0},           {"1 2", false, 0},
      {"0x10", false, 0},        {"--1", false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // No row expects 99, so an output left untouched on failure is caught.
    int out = 99;
    EXPECT_EQ(ParseInt(k.text, out), k.ok);
    EXPECT_EQ(out, k.value) << "a failure sets 0";
  }
  // The output type sets the range: 2147483648 fails for int above, while long long takes values
  // down to its own minimum and refuses one past its maximum.
  long long big = 0;
  EXPECT_TRUE(ParseInt("-9223372036854775808", big));
  EXPECT_EQ(big, std::numeric_limits<long long>::min());
  EXPECT_FALSE(ParseInt("9223372036854775808", big));
}

TEST(ParseFloatTest, FollowsTheCultureSeparators) {
  struct Case {
    const char* culture;
    const char* text;
    bool ok;
    double value;
  };
  // Groups are dropped without regard to their size, so "1234,5" is 12345 in en-US and "1234.5" is
  // 12345 in de-DE. A leading separator, as in ",5", is refused.
  const Case cases[] = {
      {"en-US", "1234.5", true, 1234.5},
      {"en-US", " 1,234.5 ", true, 1234.5},
      {"en-US", "-.5", true, -0.5},
      {"en-US", "1.5E-3", true, 0.0015},
      {"en-US", "2e+2", true, 200},
      {"en-US", "1234,5", true, 12345},  // a comma groups in en-US
      {"en-US", "1.2.3", false, 0},
      {"en-US", "1.5,0", false, 0},  // no group separator after the point
      {"en-US", "1e", false, 0},
      {"en-US", "e5", false, 0},
      {"en-US", ",5", false, 0},
      {"en-US", "1e400", false, 0},
      {"en-US", "abc", false, 0},
      {"en-US", "", false, 0},
      {"de-DE", "1.234,5", true, 1234.5},
      {"de-DE", "1234.5", true, 12345},
      {"invariant", "0.25", true, 0.25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.culture) + " " + k.text);
    double out = 99;
    // A new row must name a culture that Find knows, because the result is dereferenced at once.
    EXPECT_EQ(ParseFloat(k.text, out, *Culture::Find(k.culture)), k.ok);
    EXPECT_DOUBLE_EQ(out, k.value);
  }
  double nan = 0;
  EXPECT_TRUE(ParseFloat("NaN", nan, Culture::Invariant()));
  EXPECT_TRUE(std::isnan(nan));
  float f = 0;
  EXPECT_TRUE(ParseFloat("-Infinity", f, Culture::Invariant()));
  EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
  EXPECT_FALSE(ParseFloat("1e39", f, Culture::Invariant())) << "beyond float range";
}

TEST(Rounding, HalvesToEven) {
  struct Case {
    double value;
    long long expected;
  };
  // 4503599627370497 is 2^52 + 1, where doubles lie 1 apart: adding 0.5 and flooring would give
  // 4503599627370498, so it must come back unchanged. Values outside long long stop at its ends,
  // and NaN becomes 0.
  const Case cases[] = {
      {0.5, 0},  {1.5, 2}, {2.5, 2},    {3.5, 4},
      {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3},
      {-0.2, 0}, {4503599627370497.0, 4503599627370497}, {1e300, std::numeric_limits<long long>::max()},
      {-1e300, std::numeric_limits<long long>::min()}, {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(RoundToEven(k.value), k.expected);
  }
}

TEST(Rounding, AwayFromZeroOnDecimalDigits) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  // 1.005 is stored as a double just below it, so rounding the exact value would give 1; going by
  // the shortest digits gives 1.01. Negative decimals count as 0, so 123.456 with -1 gives 123 and
  // not 120.
  const Case cases[] = {
      {2.345, 2, 2.35},  {-2.345, 2, -2.35}, {2.165333, 2, 2.17}, {1.005, 2, 1.01}, {0.5, 0, 1},
      {-0.5, 0, -1},     {99.995, 2, 100},   {1.25, 1, 1.3},      {1.24, 1, 1.2},   {0.0004, 3, 0},
      {123.456, -1, 123}, {7, 2, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.value) + " to " + std::to_string(k.decimals));
    EXPECT_EQ(RoundAwayFromZero(k.value, k.decimals), k.expected);
  }
}

// A comma-decimal process locale must not leak into formatting once en-US is set.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // The text must be copied before the next setlocale, which may overwrite the buffer behind
    // this pointer. It is also saved before the possible skip, since TearDown runs after a skipped
    // SetUp too.
    m_Saved = current ? current : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
      GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (the test set-up script installs it)";
    Culture::FollowProcessLocale();
  }
  void TearDown() override {
    // The C locale goes back first, so that the culture follows the restored one.
    std::setlocale(LC_ALL, m_Saved.c_str());
    Culture::FollowProcessLocale();
  }
  std::string m_Saved;
};

TEST_F(CommaLocale, DefaultFollowsTheProcessLocale) {
  EXPECT_EQ(Culture::Current().Name(), "process");
  EXPECT_EQ(Culture::Current().DecimalSeparator(), ",");
  EXPECT_EQ(FormatFloat(1234.5), "1234,5");
  EXPECT_EQ(FormatNumber(1234.5, "#,##0.0"), "1.234,5");
}

TEST_F(CommaLocale, EnUsFormatsWithAPoint) {
  // The process locale stays de_DE here, so text built with printf or read with strtod would use a
  // comma.
  ASSERT_TRUE(Culture::SetCurrent("en-US"));
  EXPECT_EQ(FormatFloat(1234.5), "1234.5");
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatNumber(1234.5, "#,##0"), "1,235");
  EXPECT_EQ(FormatNumber(0.5, "0.00"), "0.50");
  EXPECT_EQ(FormatNumber(12340 / 1000.0, "0.##k"), "12.34k");
  double v = 0;
  EXPECT_TRUE(ParseFloat("1234.5", v));
  EXPECT_EQ(v, 1234.5);
}

TEST(CultureTest, UnknownNamesChangeNothing) {
  // Names match without regard to case, and Name still gives "en-US".
  ASSERT_TRUE(Culture::SetCurrent("EN-us"));
  EXPECT_EQ(Culture::Current().Name(), "en-US");
  EXPECT_FALSE(Culture::SetCurrent("xx-YY"));
  EXPECT_EQ(Culture::Current().Name(), "en-US");
  ASSERT_TRUE(Culture::SetCurrent("invariant"));
  EXPECT_EQ(Culture::Current().DecimalSeparator(), ".");
  Culture::FollowProcessLocale();
}

}  // namespace
