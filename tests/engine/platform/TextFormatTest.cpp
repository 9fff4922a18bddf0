// Authored formats: placeholders filled, escaped braces, and every malformed text kept as written.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TextFormat.h"

using namespace engine;

namespace {

TEST(TextFormat, FillsOrKeepsTheAuthoredText) {
  // `applied` tells whether the whole text could be used as a format, not whether anything was
  // filled, so "no placeholder" counts as applied.
  struct Case {
    const char* format;
    const char* expected;
    bool applied;
  } cases[] = {
      {"{0}", "25k", true},
      {"+{0}", "+25k", true},
      {"LEVEL {0}", "LEVEL 25k", true},
      {"{1} of {0}", "7 of 25k", true},
      {"{0}{0}", "25k25k", true},
      {"{{0}} is {0}", "{0} is 25k", true},
      {"no placeholder", "no placeholder", true},
      {"", "", true},
      {"{", "{", false},
      {"coins {", "coins {", false},
      {"}", "}", false},
      {"{2}", "{2}", false},            // no third argument
      {"a {0} b {9}", "a {0} b {9}", false},  // one bad index keeps the whole text
      {"{x}", "{x}", false},
      {"{0:N0}", "{0:N0}", false},  // format items are not read
      {"{-1}", "{-1}", false},
      {"{}", "{}", false},
      {"{0", "{0", false},
      {"{99999999999}", "{99999999999}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Old text must be gone in both outcomes, since the output is replaced, not appended to.
    std::string out = "left over";
    EXPECT_EQ(FormatCompositeInto(out, c.format, {"25k", "7"}), c.applied);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(FormatComposite(c.format, {"25k", "7"}), c.expected);
  }
}

TEST(TextFormat, KnowsWhetherATextHasAPlaceholderItCanFill) {
  EXPECT_TRUE(HasPlaceholder("+{0}"));
  EXPECT_FALSE(HasPlaceholder("0"));
  // Escaped braces print {0} as text and leave nothing to fill.
  EXPECT_FALSE(HasPlaceholder("{{0}}"));
  // Without a count only {0} can be filled; with 2, index 1 can be as well.
  EXPECT_FALSE(HasPlaceholder("{1}"));
  EXPECT_TRUE(HasPlaceholder("{1}", 2));
  EXPECT_FALSE(HasPlaceholder("{0"));
}

TEST(TextFormat, ReusesTheOutputsStorage) {
  std::string out;
  out.reserve(64);
  const char* before = out.data();
  for (int i = 0; i < 10; ++i) FormatCompositeInto(out, "+{0} coins", {"1234"});
  EXPECT_EQ(out, "+1234 coins");
  // "+1234 coins" is 11 characters and fits the 64 reserved, so an unchanged address means that
  // the calls kept the caller's buffer.
  EXPECT_EQ(out.data(), before);
}

}  // namespace
