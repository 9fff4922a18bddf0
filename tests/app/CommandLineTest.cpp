#include <gtest/gtest.h>

#include "app/CommandLine.h"

using tilefall::ParseCommandLine;

namespace {

TEST(CommandLine, GoodOptions) {
  auto r = ParseCommandLine({"--headless", "--frames", "300", "--trace", "--dev", "--seed", "7", "--prefs", "/tmp/p.db",
                             "--data", "d", "--at", "10:StartGame", "--at", "20:SimulateLevelCompleted"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.Headless);
  EXPECT_EQ(*r.options.Frames, 300u);
  EXPECT_EQ(*r.options.Seed, 7u);
  ASSERT_EQ(r.options.At.size(), 2u);
  EXPECT_EQ(r.options.At[1].Frame, 20u);
  EXPECT_EQ(r.options.At[1].Operation, "SimulateLevelCompleted");
}

TEST(CommandLine, BadOptionsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--frames"}, "--frames"},
      {{"--frames", "abc"}, "abc"},
      {{"--frames", "0"}, "positive"},
      {{"--frames", "-5"}, "-5"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--at", "10:StartGame"}, "--dev"},
      {{"--dev", "--at", "StartGame"}, "FRAME:OPERATION"},
      {{"--dev", "--at", "x:StartGame"}, "FRAME:OPERATION"},
      {{"--dev", "--at", "5:DropTables"}, "DropTables"},
      {{"--prefs"}, "--prefs"},
      {{"--screenshot"}, "--screenshot"},
      {{"--headless", "--screenshot", "a.png"}, "--headless"},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.error.empty()) << c.args[0];
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST(CommandLine, HelpListsEveryOption) {
  std::string usage = tilefall::UsageText();
  for (const char* opt : {"--headless", "--frames", "--trace", "--dev", "--at", "--seed", "--prefs", "--data", "--screenshot", "--help"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
  for (const auto& op : tilefall::AtOperations()) EXPECT_NE(usage.find(op), std::string::npos) << op;
}

}  // namespace
