// The target curve the balance tool measures against: a bad value is refused at its field, and
// the blocks must cover the levels from 1 on without gaps or overlaps.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/BalanceTargets.h"
#include "engine/assets/JsonSerializer.h"
#include "support/Paths.h"

namespace tilefall {
namespace {

constexpr const char* kFile = "data/Balance.json";

// Reads a text as start-up does: the reader's ranges, then the check across blocks.
std::optional<engine::AssetError> Read(const std::string& text) {
  BalanceTargets targets;
  if (auto e = engine::FromJson(text, targets, {}, kFile)) return e;
  return CheckBalanceTargets(targets, kFile);
}

std::string Blocks(const std::string& blocks) { return R"({"Tolerance": 0.1, "Blocks": [)" + blocks + "]}"; }

TEST(BalanceTargets, ABadValueIsRefusedAtItsField) {
  const std::string one = R"({"FirstLevel": 1, "LastLevel": 5, "PassRate": 0.9, "MedianSeconds": 22})";
  struct Case {
    std::string json;
    const char* path;  // null: accepted
  } cases[] = {
      {Blocks(one), nullptr},
      {Blocks(one + R"(, {"FirstLevel": 6, "LastLevel": 6, "PassRate": 0, "MedianSeconds": 600})"), nullptr},
      {Blocks(R"({"FirstLevel": 1, "LastLevel": 5, "PassRate": 1.2, "MedianSeconds": 22})"), "$.Blocks[0].PassRate"},
      {Blocks(R"({"FirstLevel": 1, "LastLevel": 5, "PassRate": -0.1, "MedianSeconds": 22})"), "$.Blocks[0].PassRate"},
      {Blocks(R"({"FirstLevel": 1, "LastLevel": 5, "PassRate": "high", "MedianSeconds": 22})"), "$.Blocks[0].PassRate"},
      {Blocks(R"({"FirstLevel": 1, "LastLevel": 5, "PassRate": 0.9, "MedianSeconds": 0})"), "$.Blocks[0].MedianSeconds"},
      {Blocks(R"({"FirstLevel": 0, "LastLevel": 5, "PassRate": 0.9, "MedianSeconds": 22})"), "$.Blocks[0].FirstLevel"},
      {Blocks(R"({"FirstLevel": 1, "LastLevel": 2.5, "PassRate": 0.9, "MedianSeconds": 22})"), "$.Blocks[0].LastLevel"},
      {R"({"Tolerance": 1.5, "Blocks": [)" + one + "]}", "$.Tolerance"},
      // Across blocks: level 1 first, no gap, no overlap, no block ending before it starts.
      {Blocks(R"({"FirstLevel": 2, "LastLevel": 5, "PassRate": 0.9, "MedianSeconds": 22})"), "$.Blocks[0].FirstLevel"},
      {Blocks(one + R"(, {"FirstLevel": 7, "LastLevel": 9, "PassRate": 0.8, "MedianSeconds": 22})"),
       "$.Blocks[1].FirstLevel"},
      {Blocks(one + R"(, {"FirstLevel": 5, "LastLevel": 9, "PassRate": 0.8, "MedianSeconds": 22})"),
       "$.Blocks[1].FirstLevel"},
      {Blocks(one + R"(, {"FirstLevel": 6, "LastLevel": 4, "PassRate": 0.8, "MedianSeconds": 22})"),
       "$.Blocks[1].LastLevel"},
      {Blocks(""), "$.Blocks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto error = Read(c.json);
    if (!c.path) {
      EXPECT_FALSE(error) << error->What();
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->File, kFile);
    EXPECT_EQ(error->Path, c.path) << error->What();
  }
}

TEST(BalanceTargets, TheShippedCurveIsAcceptedAndCoversFortyLevels) {
  std::ifstream in(std::string(TILEFALL_SOURCE_DIR) + "/data/Balance.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  BalanceTargets targets;
  ASSERT_FALSE(engine::FromJson(text.str(), targets, {}, kFile));
  ASSERT_FALSE(CheckBalanceTargets(targets, kFile));
  EXPECT_GE(targets.Blocks.back().LastLevel, 40);
}

}  // namespace
}  // namespace tilefall
