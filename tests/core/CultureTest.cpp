/*
 * Starts the game under a German process locale and checks that number text keeps its decimal
 * point and comma grouping.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "engine/platform/Culture.h"
#include "engine/platform/NumberFormat.h"
#include "support/GameFixture.h"

namespace {

// The start-up culture set-up fixes number text to en-US whatever the process locale says.
class CultureTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/test installs it)";
    engine::Culture::FollowProcessLocale();
    // Proves that the comma is in force before the game starts; without it the test would pass
    // with no culture set-up at all.
    ASSERT_EQ(engine::FormatNumber(1234.5, "0.0"), "1234,5") << "the process locale uses a comma";
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
    engine::Culture::FollowProcessLocale();
  }
};

TEST_F(CultureTest, CommaLocaleStillFormatsWithAPoint) {
  EXPECT_EQ(engine::FormatNumber(1234.5, "0.0"), "1234.5");
  EXPECT_EQ(engine::FormatNumber(12345.678, "#,##0.##"), "12,345.68");
  EXPECT_EQ(engine::FormatFloat(0.25f), "0.25");
}

}  // namespace
