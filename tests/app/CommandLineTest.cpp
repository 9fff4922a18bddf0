#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/DebugOperations.h"

using tilefall::DebugOperation;
using tilefall::DebugOperations;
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
}

// The help's line of an operation: the one that starts with its name and the gap after it
// (names may hold single spaces).
std::string HelpLineOf(const std::string& usage, const std::string& shown) {
  size_t at = 0;
  while ((at = usage.find("\n  " + shown + "  ", at)) != std::string::npos) {
    const size_t begin = at + 3, end = usage.find('\n', begin);
    std::string line = usage.substr(begin, end - begin);
    if (!line.starts_with("--")) return line;
    at = end;
  }
  return "";
}

TEST(CommandLine, HelpListsEveryDebugOperationWithItsKeyAndDescription) {
  const std::string usage = tilefall::UsageText();
  for (const DebugOperation& op : DebugOperations::Table()) {
    const std::string shown = std::string(op.Name) + std::string(op.Argument);
    const std::string line = HelpLineOf(usage, shown);
    ASSERT_FALSE(line.empty()) << shown << " is missing from:\n" << usage;
    EXPECT_TRUE(line.ends_with("  " + std::string(op.Description))) << line;
    // What lies between the name and the description is the key column: the key or blanks.
    std::string between = line.substr(shown.size(), line.size() - shown.size() - op.Description.size());
    std::erase(between, ' ');
    const std::string key =
        op.Key ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(op.Key)))) : "";
    EXPECT_EQ(between, key) << line;
  }
}

TEST(CommandLine, AtTakesEveryDebugOperation) {
  for (const DebugOperation& op : DebugOperations::Table()) {
    const std::string name = std::string(op.Name) + (op.TakesArgument() ? "Some Name" : "");
    auto r = ParseCommandLine({"--dev", "--at", "3:" + name});
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.options.At.size(), 1u);
    EXPECT_EQ(r.options.At[0].Operation, name);
  }
}

TEST(CommandLine, AtRefusesAnUnknownOperationByName) {
  for (const char* op : {"DropTables", "startgame", "StartGame ", " StartGame", "Level complete", "Tap:", "Open:",
                         "Close:", "Open", "Tap", "GameOver(true)"}) {
    auto r = ParseCommandLine({"--dev", "--at", std::string("5:") + op});
    EXPECT_EQ(r.error, std::string("tilefall: --at: unknown operation \"") + op + "\" (see --help)") << op;
  }
}

// Input delivers letters in lower case and digits only, so any other key would never fire;
// a name or key used twice would leave one row unreachable.
TEST(CommandLine, DebugOperationNamesAndKeysAreUniqueAndTypeable) {
  std::set<std::string_view> names;
  std::set<char> keys;
  for (const DebugOperation& op : DebugOperations::Table()) {
    EXPECT_TRUE(names.insert(op.Name).second) << "twice: " << op.Name;
    EXPECT_FALSE(op.Description.empty()) << op.Name;
    EXPECT_NE(op.Action, nullptr) << op.Name;
    if (!op.Key) continue;
    EXPECT_TRUE((op.Key >= 'a' && op.Key <= 'z') || (op.Key >= '0' && op.Key <= '9')) << op.Name;
    EXPECT_TRUE(keys.insert(op.Key).second) << "key used twice: " << op.Key;
    EXPECT_EQ(DebugOperations::ForKey(op.Key), &op);
  }
}

}  // namespace
