/*
 * Feeds argument lists to the command line parser and checks the options, the refusal text and the
 * warnings it returns, without running the game. An empty refusal text means that the arguments
 * were taken; warnings leave them taken. Tables of cases pin the edges of the number ranges and
 * the wording of the refusals. Other tests walk the table of debug operations and hold it against
 * the help text, --at and the key lookup, so a row added there is tested without a change here.
 * The tests keep no state between them and can run in any order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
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
  // --dev is needed for --at to be accepted. --at may be given more than once, and the operations
  // are kept in the order given.
  auto r = ParseCommandLine({"--headless", "--frames", "300", "--trace", "--dev", "--seed", "7", "--prefs", "/tmp/p.db",
                             "--data", "d", "--at", "10:StartGame", "--at", "20:SimulateLevelCompleted",
                             "--remote-config", "r.json"});
  // Stops here on a refusal, as the optionals read below may then be empty and must not be
  // dereferenced.
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.Headless);
  EXPECT_EQ(*r.options.Frames, 300u);
  EXPECT_EQ(*r.options.Seed, 7u);
  ASSERT_EQ(r.options.At.size(), 2u);
  EXPECT_EQ(r.options.At[1].Frame, 20u);
  EXPECT_EQ(r.options.At[1].Operation, "SimulateLevelCompleted");
  EXPECT_EQ(r.options.RemoteConfigPath, "r.json");
}

TEST(CommandLine, BadOptionsAreRefusedWithAReason) {
  struct Case {
    // The cases about the form of --at include --dev, so that its absence cannot be the reason for
    // the refusal.
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--frames"}, "--frames"},
      {{"--frames", "abc"}, "abc"},
      {{"--frames", "0"}, "from 1"},
      {{"--frames", "-5"}, "-5"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--at", "10:StartGame"}, "--dev"},
      {{"--dev", "--at", "StartGame"}, "FRAME:OPERATION"},
      {{"--dev", "--at", "x:StartGame"}, "FRAME:OPERATION"},
      {{"--dev", "--at", "5:DropTables"}, "DropTables"},
      {{"--prefs"}, "--prefs"},
      {{"--screenshot"}, "--screenshot"},
      {{"--remote-config"}, "--remote-config needs a file path"},
      {{"--remote-config", ""}, "--remote-config needs a file path"},
      {{"--headless", "--screenshot", "a.png"}, "--headless"},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.error.empty()) << c.args[0];
    // Only a fragment is looked for here, enough to show that the message concerns the right
    // argument.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

// The counts behind each number: frames and the seed are 64-bit, the batch counts levels in an
// int. The edges are taken; one past them is refused with the range, never wrapped.
TEST(CommandLine, NumbersAreTakenUpToTheEdgesOfTheirRangesAndRefusedPastThem) {
  using tilefall::Options;
  // The largest 64-bit value, 2^64 - 1. The cases that end in 616 are one more than this.
  const std::string u64 = "18446744073709551615";
  const std::string frames = "--frames needs a number from 1 to " + u64 + ", got ";
  const std::string seed = "--seed needs a number from 0 to " + u64 + ", got ";
  const std::string levels = "--levels needs a number from 1 to 2147483647, got ";
  const std::string at = "--at needs FRAME:OPERATION with FRAME a number from 1 to " + u64 + ", got ";
  const std::string screen = "--screen needs WIDTHxHEIGHT in pixels, each a number from 16 to 8192, got ";
  // Width and height in one number, so that either one read wrongly shows.
  auto screenOf = [](const Options& o) {
    // The height is at most 8192 and so stays below the factor 10000, which keeps the two apart:
    // 540x1170 gives 540 * 10000 + 1170 = 5401170. 0 stands for no screen size.
    return o.Screen ? static_cast<uint64_t>(o.Screen->first) * 10000 + static_cast<uint64_t>(o.Screen->second) : 0;
  };
  auto framesOf = [](const Options& o) { return o.Frames.value_or(0); };
  auto seedOf = [](const Options& o) { return o.Seed.value_or(0); };
  auto levelsOf = [](const Options& o) { return o.Levels.value_or(0); };
  auto atOf = [](const Options& o) { return o.At.empty() ? 0 : o.At[0].Frame; };
  // The two --levels values past the edge catch different mistakes: 2147483648 is one too many for
  // an int, and 4294967297 is 2^32 + 1, which would turn into a valid-looking 1 if cut to 32 bits.
  struct Case {
    std::vector<std::string> args;
    // A plain function pointer is enough because the readers above capture nothing.
    uint64_t (*read)(const Options&);
    uint64_t value;      // when taken
    std::string error;   // else the refusal, without "tilefall: " and " (see --help)"
  } cases[] = {
      {{"--frames", "1"}, framesOf, 1, ""},
      {{"--frames", u64}, framesOf, UINT64_MAX, ""},
      {{"--frames", "0"}, framesOf, 0, frames + "\"0\""},
      {{"--frames", "18446744073709551616"}, framesOf, 0, frames + "\"18446744073709551616\""},
      {{"--frames", "+5"}, framesOf, 0, frames + "\"+5\""},
      {{"--frames", " 5"}, framesOf, 0, frames + "\" 5\""},
      {{"--frames"}, framesOf, 0, frames + "\"\""},
      {{"--seed", "0"}, seedOf, 0, ""},
      {{"--screen", "540x1170"}, screenOf, 5401170, ""},
      {{"--screen", "16x8192"}, screenOf, 168192, ""},
      {{"--screen", "15x960"}, screenOf, 0, screen + "\"15x960\""},
      {{"--screen", "540x8193"}, screenOf, 0, screen + "\"540x8193\""},
      {{"--screen", "540*960"}, screenOf, 0, screen + "\"540*960\""},
      {{"--screen", "540x"}, screenOf, 0, screen + "\"540x\""},
      {{"--screen"}, screenOf, 0, screen + "\"\""},
      {{"--seed", u64}, seedOf, UINT64_MAX, ""},
      {{"--seed", "18446744073709551616"}, seedOf, 0, seed + "\"18446744073709551616\""},
      {{"--seed", "-1"}, seedOf, 0, seed + "\"-1\""},
      {{"--headless", "--autoplay", "--levels", "2147483647"}, levelsOf, 2147483647, ""},
      {{"--headless", "--autoplay", "--levels", "2147483648"}, levelsOf, 0, levels + "\"2147483648\""},
      {{"--headless", "--autoplay", "--levels", "4294967297"}, levelsOf, 0, levels + "\"4294967297\""},
      {{"--headless", "--autoplay", "--levels", "0"}, levelsOf, 0, levels + "\"0\""},
      {{"--dev", "--at", u64 + ":StartGame"}, atOf, UINT64_MAX, ""},
      {{"--dev", "--at", "18446744073709551616:StartGame"}, atOf, 0, at + "\"18446744073709551616:StartGame\""},
      {{"--dev", "--at", "0:StartGame"}, atOf, 0, at + "\"0:StartGame\""},
      {{"--dev", "--at", "-3:StartGame"}, atOf, 0, at + "\"-3:StartGame\""},
  };
  for (const Case& c : cases) {
    // Names the case in a failure: the last argument, which is the value, or the option itself
    // when it was given without one.
    const std::string shown = c.args.size() > 1 ? c.args[c.args.size() - 1] : c.args[0];
    auto r = ParseCommandLine(c.args);
    if (c.error.empty()) {
      EXPECT_EQ(r.error, "") << shown;
      EXPECT_EQ(c.read(r.options), c.value) << shown;
    } else {
      // The whole text is compared, so the range and the argument quoted as typed both count. An
      // option at the end of the line without a value is quoted as \"\".
      EXPECT_EQ(r.error, "tilefall: " + c.error + " (see --help)") << shown;
    }
  }
}

// An operation past the last frame the run will play is said once when the command line is read;
// the run still goes ahead. A window and a batch have no last frame unless --frames gives one.
TEST(CommandLine, AnOperationPastTheLastFrameIsAWarning) {
  const std::string past = "tilefall: warning: --at ";
  // The last frame itself still runs: with --frames 100 an operation at 100 is fine and one at 101
  // is not. Without --frames the limit is 600 for a headless run and 60 for a screenshot.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"--headless", "--dev", "--frames", "100", "--at", "100:StartGame"}, {}},
      {{"--headless", "--dev", "--frames", "100", "--at", "101:StartGame", "--at", "5:ResetGame", "--at", "900:Tap:X"},
       {past + "101:StartGame will not run: the run stops after frame 100 (--frames)",
        past + "900:Tap:X will not run: the run stops after frame 100 (--frames)"}},
      {{"--headless", "--dev", "--at", "600:StartGame"}, {}},
      {{"--headless", "--dev", "--at", "601:StartGame"},
       {past + "601:StartGame will not run: the run stops after frame 600 (the default of --frames)"}},
      {{"--dev", "--screenshot", "s.png", "--at", "61:StartGame"},
       {past + "61:StartGame will not run: the run stops after frame 60 (the default of --frames)"}},
      {{"--dev", "--at", "100000:StartGame"}, {}},
      {{"--headless", "--autoplay", "--levels", "3", "--dev", "--at", "100000:StartGame"}, {}},
      {{"--headless", "--autoplay", "--levels", "3", "--frames", "50", "--dev", "--at", "51:StartGame"},
       {past + "51:StartGame will not run: the run stops after frame 50 (--frames)"}},
  };
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_EQ(r.error, "") << c.args.back();
    // Compares the whole list: one warning for each operation that is too late, in command line
    // order, and none for those in time. In the second case 101 and 900 are named and 5 is not.
    EXPECT_EQ(r.warnings, c.warnings) << c.args.back();
  }
}

TEST(CommandLine, HelpListsEveryOption) {
  std::string usage = tilefall::UsageText();
  // This list is kept by hand, unlike the debug operations below, which come from their table.
  for (const char* opt : {"--headless", "--frames", "--trace", "--dev", "--at", "--seed", "--prefs", "--data", "--screenshot", "--remote-config",
                          "--help"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

// The help's line of an operation: the one that starts with its name and the gap after it
// (names may hold single spaces).
std::string HelpLineOf(const std::string& usage, const std::string& shown) {
  size_t at = 0;
  // The two blanks after the name keep a short name from matching a longer one that begins with
  // it. The search starts from a newline, so a match is at the start of a help line.
  while ((at = usage.find("\n  " + shown + "  ", at)) != std::string::npos) {
    // Adding 3 skips the newline and the two blanks of indent, so the line begins with the name.
    // On the last line end may be npos; substr then takes what is left.
    const size_t begin = at + 3, end = usage.find('\n', begin);
    std::string line = usage.substr(begin, end - begin);
    if (!line.starts_with("--")) return line;
    at = end;
  }
  // Empty means not found; the caller has to check for it before cutting the line up.
  return "";
}

TEST(CommandLine, HelpListsEveryDebugOperationWithItsKeyAndDescription) {
  const std::string usage = tilefall::UsageText();
  for (const DebugOperation& op : DebugOperations::Table()) {
    const std::string shown = std::string(op.Name) + std::string(op.Argument);
    const std::string line = HelpLineOf(usage, shown);
    // Has to stop the test: the lengths subtracted below would wrap around on an empty line.
    ASSERT_FALSE(line.empty()) << shown << " is missing from:\n" << usage;
    EXPECT_TRUE(line.ends_with("  " + std::string(op.Description))) << line;
    // What lies between the name and the description is the key column: the key or blanks.
    std::string between = line.substr(shown.size(), line.size() - shown.size() - op.Description.size());
    std::erase(between, ' ');
    // The table holds letters in lower case and the help shows them in upper case. The cast to
    // unsigned char is there because toupper is undefined for negative values. An operation
    // without a key must leave the column blank.
    const std::string key =
        op.Key ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(op.Key)))) : "";
    EXPECT_EQ(between, key) << line;
  }
}

TEST(CommandLine, AtTakesEveryDebugOperation) {
  for (const DebugOperation& op : DebugOperations::Table()) {
    // The argument is joined straight onto the name, and its blank shows that it is taken whole
    // and not cut at the first space.
    const std::string name = std::string(op.Name) + (op.TakesArgument() ? "Some Name" : "");
    auto r = ParseCommandLine({"--dev", "--at", "3:" + name});
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.options.At.size(), 1u);
    // Only the frame and its colon are split off; the argument stays part of the operation's text.
    EXPECT_EQ(r.options.At[0].Operation, name);
  }
}

TEST(CommandLine, AtRefusesAnUnknownOperationByName) {
  // Names must match exactly: other case and stray blanks are refused, not corrected. An operation
  // that takes an argument is refused both without its colon and with nothing after it.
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
  // insert reports in second whether the value was new, so a repeat fails at the row that brings
  // it.
  std::set<char> keys;
  for (const DebugOperation& op : DebugOperations::Table()) {
    EXPECT_TRUE(names.insert(op.Name).second) << "twice: " << op.Name;
    EXPECT_FALSE(op.Description.empty()) << op.Name;
    EXPECT_NE(op.Action, nullptr) << op.Name;
    // A zero key means that the operation has none. Any number of rows may be like that, so they
    // must not reach the uniqueness check.
    if (!op.Key) continue;
    EXPECT_TRUE((op.Key >= 'a' && op.Key <= 'z') || (op.Key >= '0' && op.Key <= '9')) << op.Name;
    EXPECT_TRUE(keys.insert(op.Key).second) << "key used twice: " << op.Key;
    // Compares addresses, so the lookup has to return this very row of the table. That works only
    // while op is a reference and not a copy.
    EXPECT_EQ(DebugOperations::ForKey(op.Key), &op);
  }
}

}  // namespace

// The agent's skill is a plain fraction from 0 to 1: the edges are taken, anything past them or
// not a plain decimal is refused with the range, and the option only means something to the agent.
TEST(CommandLine, TheAgentSkillIsAFractionFromZeroToOne) {
  const std::string range = "--agent-skill needs a number from 0 to 1, got ";
  // A plain decimal has digits on both sides of its point, if it has one: 1.0 is taken, .5 and 0.
  // are not. Forms that the C library's conversions would read, such as 5e-1, nan, inf or a
  // leading blank, are refused too.
  struct Case {
    std::string value;
    float skill;        // when taken
    std::string error;  // else the refusal, without "tilefall: " and " (see --help)"
  } cases[] = {
      {"0", 0, ""},
      {"1", 1, ""},
      {"0.35", 0.35f, ""},
      {"1.0", 1, ""},
      {"1.01", 0, range + "\"1.01\""},
      {"-0.1", 0, range + "\"-0.1\""},
      {"+0.5", 0, range + "\"+0.5\""},
      {".5", 0, range + "\".5\""},
      {"0.", 0, range + "\"0.\""},
      {"0.5.1", 0, range + "\"0.5.1\""},
      {"5e-1", 0, range + "\"5e-1\""},
      {"nan", 0, range + "\"nan\""},
      {"inf", 0, range + "\"inf\""},
      {" 0.5", 0, range + "\" 0.5\""},
      {"", 0, range + "\"\""},
  };
  for (const Case& c : cases) {
    // The quotes make an empty value and a leading blank visible in a failure message.
    SCOPED_TRACE("\"" + c.value + "\"");
    // --autoplay is always given here, since the skill is refused without it and that would hide
    // the check of the value.
    auto r = ParseCommandLine({"--headless", "--autoplay", "--agent-skill", c.value});
    if (c.error.empty()) {
      EXPECT_EQ(r.error, "");
      // Guards the dereference below, and tells a skill of 0 that was set from one that was never
      // stored.
      ASSERT_TRUE(r.options.AgentSkill);
      EXPECT_FLOAT_EQ(*r.options.AgentSkill, c.skill);
    } else {
      EXPECT_EQ(r.error, "tilefall: " + c.error + " (see --help)");
    }
  }
  // Left without a value, the option is refused as if the value were empty. --autoplay is missing
  // here as well, but the bad value is what gets reported.
  EXPECT_EQ(ParseCommandLine({"--agent-skill"}).error, "tilefall: " + range + "\"\" (see --help)");
  EXPECT_NE(ParseCommandLine({"--headless", "--agent-skill", "0.5"}).error.find("needs --autoplay"), std::string::npos);
}

TEST(CommandLine, TheLastLevelEndsABatchAndNeedsOne) {
  // --last-level goes together with --levels: the batch has a number of levels to play, and the
  // last level is a second limit on it.
  auto r = ParseCommandLine({"--headless", "--autoplay", "--levels", "90", "--last-level", "40"});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.options.LastLevel.value_or(0), 40u);
  EXPECT_NE(ParseCommandLine({"--headless", "--autoplay", "--last-level", "40"}).error.find("needs --levels"),
            std::string::npos);
  // --levels is present this time, so the value 0 is the only thing left to refuse.
  EXPECT_NE(ParseCommandLine({"--headless", "--autoplay", "--levels", "9", "--last-level", "0"}).error.find("from 1"),
            std::string::npos);
}
