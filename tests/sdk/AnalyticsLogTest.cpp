// The analytics log: limits, the fixed line shape, bad text, development errors, the file with
// its rotation and its flush, and a place that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/DevError.h"
#include "engine/platform/Log.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/AnalyticsServices.h"

namespace sdk::analytics {
namespace {

namespace fs = std::filesystem;

// Reads a file as lines without their line ends. A file that is missing or cannot be opened gives
// an empty list, not an error, so callers check the size or the content.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A fresh directory for one test, removed with everything in it at the end. Declare it before any
// log that writes there: locals are destroyed in reverse order, so the log finishes its file
// before the directory goes.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tf_analytics_XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    m_Path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code reports a failed removal instead of throwing it out of a
    // destructor.
    fs::remove_all(m_Path, ec);
  }
  fs::path operator/(const char* name) const { return m_Path / name; }

 private:
  fs::path m_Path;
};

// Error lines of the log go nowhere, so a test that expects one stays quiet.
class QuietErrors {
 public:
  // While this object lives it takes the place of the log's sink: error lines are kept in the list
  // and lines of other levels are dropped. The sink holds a pointer to this object, so the
  // destructor must put the old one back.
  QuietErrors() {
    m_Old = engine::Log::SetSink([this](engine::eLogLevel level, std::string_view line) {
      if (level == engine::eLogLevel::Error) errors.emplace_back(line);
    });
  }
  ~QuietErrors() { engine::Log::SetSink(m_Old); }
  std::vector<std::string> errors;

 private:
  engine::Log::Sink m_Old;
};

// Limits low enough for short literals to reach: a name of 10, two parameters, parameter names of
// 5 and values of 6.
ServiceLimits Small() {
  ServiceLimits l;
  l.MaxNameLength = 10;
  l.MaxParameters = 2;
  l.MaxParameterNameLength = 5;
  l.MaxParameterValueLength = 6;
  return l;
}

TEST(AnalyticsLimits, AnEventOverAnyLimitIsRejectedWithItsReason) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<Param> params;
    std::string reason;  // empty: accepted
  };
  const std::string tenChars = "abcdefghij";
  // Values are measured as text. 123456 has six characters and fits, 1234567 has seven and does
  // not, and 0.125 and false have five each. The accented name is one plain letter and nine
  // two-byte ones: 10 code points in 19 bytes.
  const std::vector<Case> cases = {
      {"at every limit", tenChars, {Param::Str("k1234", "v12345"), Param::Int("k", 123456)}, ""},
      {"name one too long", tenChars + "k", {}, "name longer than 10"},
      // Code points, not bytes: ten two-byte letters fit.
      {"name of ten code points in more bytes",
       "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       {},
       ""},
      {"name starts with a digit", "1abc", {}, "name does not start with a letter"},
      {"name starts with a colon", ":abc", {}, "name does not start with a letter"},
      {"empty name", "", {}, "empty name"},
      {"too many parameters",
       "a",
       {Param::Int("a", 1), Param::Int("b", 2), Param::Int("c", 3)},
       "more than 2 parameters"},
      {"parameter name too long", "a", {Param::Int("abcdef", 1)}, "parameter name \"abcdef\" longer than 5"},
      {"empty parameter name", "a", {Param::Int("", 1)}, "empty parameter name"},
      {"string value too long", "a", {Param::Str("k", "1234567")}, "value of \"k\" longer than 6"},
      {"number too long as text", "a", {Param::Int("k", 1234567)}, "value of \"k\" longer than 6"},
      {"double as text", "a", {Param::Real("k", 0.125)}, ""},
      {"bool as text", "a", {Param::Flag("k", false)}, ""},
  };
  for (const Case& c : cases) {
    // Starts empty for each case, because an accepted event is recognised by a reason that is
    // still empty after the call.
    std::string reason;
    CheckEvent(Small(), c.name, c.params, reason);
    EXPECT_EQ(reason, c.reason) << c.what;
  }
  ServiceLimits anyStart = Small();
  // Only this switch differs from the table's limits, so the same name "1abc" that was rejected
  // above now passes.
  anyStart.NameStartsWithLetter = false;
  std::string reason;
  CheckEvent(anyStart, "1abc", {}, reason);
  EXPECT_EQ(reason, "") << "the letter rule is the service's choice";
}

TEST(AnalyticsLog, EveryLineHasTheFixedShapeAndOnlyARejectedOneSaysWhy) {
  AnalyticsLimits limits;
  limits.EventMetrics = Small();
  AnalyticsLog log(limits, {});
  // The first value needs JSON escaping and sits exactly at the limit: a, quote, b, backslash, c
  // and newline make six characters. The first call passes two of the three parameters and is
  // accepted; the second passes all three and breaks the limit of two.
  const std::array params{Param::Str("s", "a\"b\\c\n"), Param::Int("n", -3), Param::Real("d", 0.5)};
  log.Record(service::kEventMetrics, "ReportEvent", "ok", std::span(params).subspan(0, 2), true);
  log.Record(service::kEventMetrics, "ReportEvent", "ok", params, true);  // three: over the limit
  log.Record(service::kEventMetrics, "SendEventsBuffer", "", {}, false);  // not an event: never checked
  log.Record("no-such-service", "ReportEvent", "ok", {}, true);
  const std::vector<std::string> lines = log.Lines();
  // A rejected event still leaves its line, so four calls give four lines.
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::string> rejected = {"", "more than 2 parameters", "", "unknown service"};
  for (size_t i = 0; i < lines.size(); ++i) {
    // ordered_json keeps the keys in the order they were written. The plain json type sorts them,
    // which would hide a change in the order this test fixes.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(lines[i]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    std::vector<std::string> expected = {"frame", "service", "call", "name", "params"};
    // The reason comes last, and an accepted line has no such key at all, not an empty one.
    if (!rejected[i].empty()) expected.push_back("rejected");
    EXPECT_EQ(keys, expected) << lines[i];
    EXPECT_TRUE(j["params"].is_object());
    if (!rejected[i].empty()) {
      EXPECT_EQ(j["rejected"], rejected[i]);
    }
  }
  const auto first = nlohmann::json::parse(lines[0]);
  // Parsing gives back the original text, so the quote, the backslash and the newline were escaped
  // without loss.
  EXPECT_EQ(first["params"]["s"], "a\"b\\c\n");
  EXPECT_EQ(first["params"]["n"], -3);
}

TEST(AnalyticsLog, TextThatIsNotUtf8IsReplacedNeverThrown) {
  // The last two entries are valid UTF-8 but hold control characters, which JSON allows only in
  // escaped form. The text with a NUL is built with its length of 6, since a plain literal would
  // end at the NUL.
  const std::vector<std::string> bad = {"\xFF",
                                        "a\xC3",
                                        "\xC0\xAF" /* overlong */,
                                        "\xED\xA0\x80" /* surrogate */,
                                        "\xF4\x90\x80\x80" /* past U+10FFFF */,
                                        std::string("nul\0in", 6),
                                        "\x01\x1F"};
  AnalyticsLog log({}, {});
  for (const std::string& text : bad) {
    // Each bad text is used twice, as a parameter value here and as the event name in the call
    // below, so both ways into the line are covered.
    const Param p = Param::Str("placement", text);
    log.Record(service::kEventMetrics, "ReportEvent", text, {&p, 1}, true);
    const std::string line = log.Lines().back();
    nlohmann::json j;
    ASSERT_NO_THROW(j = nlohmann::json::parse(line)) << line;
    // With its default settings dump throws on a string that is not UTF-8, so this checks the
    // stored strings as well as the syntax of the line.
    ASSERT_NO_THROW((void)j.dump()) << "what was written is valid UTF-8";
  }
  // Holds sequences of two, three and four bytes, so replacement must not touch valid text of any
  // of these lengths.
  const Param kept = Param::Str("p", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2");
  log.Record(service::kEventMetrics, "ReportEvent", "good", {&kept, 1}, true);
  EXPECT_EQ(nlohmann::json::parse(log.Lines().back())["params"]["p"], "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2")
      << "valid text passes untouched";
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape. The single bad byte must become one U+FFFD, the bytes EF BF BD, with both neighbours
  // kept.
  const Param replaced = Param::Str("p",
                                    "a\xFF"
                                    "b");
  log.Record(service::kEventMetrics, "ReportEvent", "good", {&replaced, 1}, true);
  EXPECT_EQ(nlohmann::json::parse(log.Lines().back())["params"]["p"],
            "a\xEF\xBF\xBD"
            "b");
}

TEST(AnalyticsLog, ARejectedEventIsADevelopmentErrorOnlyInADevelopmentBuild) {
  AnalyticsLimits limits;
  limits.GameEvents = Small();
  for (bool development : {true, false}) {
    engine::Application::SetDevelopmentBuild(development);
    std::vector<std::string> reported;
    // The handler writes into a list that is local to this pass of the loop, so it must be
    // replaced before the list goes.
    auto old = engine::DevError::SetHandler([&](std::string_view line) { reported.emplace_back(line); });
    QuietErrors quiet;
    AnalyticsLog log(limits, {});
    log.Record(service::kGameEvents, "AddDesignEvent", "a_name_far_too_long", {}, true);
    log.Record(service::kGameEvents, "AddDesignEvent", "fine", {}, true);
    // Put back before the ASSERT below, which returns from the test at once when it fails and
    // would leave a handler pointing at a dead list.
    engine::DevError::SetHandler(old);
    // Two events were recorded, so a count of one also shows that the accepted event reported
    // nothing.
    ASSERT_EQ(reported.size(), development ? 1u : 0u);
    if (development) {
      EXPECT_EQ(reported[0], "analytics: game-events event \"a_name_far_too_long\" rejected: name longer than 10");
    }
    EXPECT_NE(log.Lines()[0].find("\"rejected\":\"name longer than 10\""), std::string::npos)
        << "written with its reason in either build";
  }
  // The build setting is shared by the whole process, so later tests need it back at its default.
  engine::Application::ResetSettings();
}

TEST(AnalyticsLog, TheFileHoldsEveryLineOnceTheLogIsGoneAndAStartMovesTheLastRunAside) {
  TempDir dir;
  const fs::path file = dir / "analytics.jsonl";
  std::vector<std::string> recorded;
  for (int run = 0; run < 2; ++run) {
    AnalyticsLog log({}, {file});
    for (int i = 0; i < 500; ++i) {
      const Param p = Param::Int("i", i + run * 1000);
      log.Record(service::kEventMetrics, "ReportEvent", "e", {&p, 1}, true);
    }
    // Taken while the log still exists, as the expected content of the older file. The comparison
    // needs all 500 lines to be in memory still.
    if (run == 0) recorded = log.Lines();
  }  // no Flush: the destructor must write them all
  const std::vector<std::string> last = ReadLines(file);
  ASSERT_EQ(last.size(), 500u);
  EXPECT_NE(last.front().find("\"i\":1000"), std::string::npos);
  EXPECT_EQ(ReadLines(dir / "analytics.jsonl.1"), recorded) << "the run before, whole";
}

TEST(AnalyticsLog, AFileAtItsCapMovesAsideAndOnlyTheCurrentAndOneOldFileAreKept) {
  TempDir dir;
  const fs::path file = dir / "a.jsonl";
  // The file may grow to 1000 bytes, and memory holds 100 lines, more than the 60 recorded here.
  AnalyticsLog::Options options{file, 1000, 100};
  std::vector<std::string> all;
  {
    AnalyticsLog log({}, options);
    for (int i = 0; i < 60; ++i) {
      const Param p = Param::Int("i", i);
      log.Record(service::kEventMetrics, "ReportEvent", "e", {&p, 1}, true);
      // Copied right after each call, so this list is complete whatever the files have dropped by
      // the end.
      all.push_back(log.Lines().back());
      if (i % 7 == 0) log.Flush();  // bursts of several sizes
    }
  }
  std::vector<std::string> current = ReadLines(file), old = ReadLines(dir / "a.jsonl.1");
  EXPECT_FALSE(fs::exists(dir / "a.jsonl.2"));
  EXPECT_LE(fs::file_size(file), 1000u);
  EXPECT_LE(fs::file_size(dir / "a.jsonl.1"), 1000u);
  // An older file with content proves that the cap was reached; without it the size checks would
  // pass on a log that never rotated.
  ASSERT_FALSE(old.empty());
  // Whole lines, in order, and the newest lines are the tail of everything recorded.
  std::vector<std::string> kept = old;
  // The older file holds the earlier lines, so it goes first to give the order of recording.
  kept.insert(kept.end(), current.begin(), current.end());
  // Must hold before the next line, which steps back by this count from the end of the full list.
  ASSERT_LE(kept.size(), all.size());
  EXPECT_EQ(kept, std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(kept.size()), all.end()));
}

TEST(AnalyticsLog, APlaceThatCannotBeWrittenIsOneLineAndTheLinesStayInMemory) {
  TempDir dir;
  { std::ofstream(dir / "plain") << "x"; }
  fs::create_directory(dir / "folder");
  // Three ways to fail: the parent is a plain file, the parent does not exist, and the path itself
  // is a folder. The second also shows that the log does not create missing directories.
  const std::vector<fs::path> places = {dir / "plain" / "under-a-file.jsonl", dir / "missing" / "a.jsonl",
                                        dir / "folder"};
  for (const fs::path& place : places) {
    // Declared before the log so that it is destroyed after it, and an error line from the log's
    // own destructor would still land here.
    QuietErrors quiet;
    AnalyticsLog log({}, {place});
    log.Record(service::kSocial, "Init", "", {}, false);
    log.Flush();
    EXPECT_FALSE(log.Writing()) << place;
    ASSERT_EQ(quiet.errors.size(), 1u) << place;
    EXPECT_NE(quiet.errors[0].find(place.string()), std::string::npos);
    EXPECT_NE(quiet.errors[0].find("kept in memory"), std::string::npos);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder")) << "a folder in the way is never replaced";
}

TEST(AnalyticsLog, MemoryKeepsTheNewestLinesInOrder) {
  AnalyticsLog log({}, {{}, 0, 3});
  for (int i = 0; i < 7; ++i) {
    const Param p = Param::Int("i", i);
    log.Record(service::kSocial, "Init", "", {&p, 1}, false);
  }
  std::vector<int> seen;
  for (const std::string& line : log.Lines()) seen.push_back(nlohmann::json::parse(line)["params"]["i"]);
  EXPECT_EQ(seen, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(log.LineCount(), 7u);
}

TEST(AttributionService, ConversionTextThatIsNotAnObjectGivesNothing) {
  struct Case {
    std::string text;
    std::map<std::string, std::string> parsed;
  };
  // Only a whole JSON object gives entries, and a number in it becomes text, so 3 reads as "3".
  // The 70000 open brackets check that very deep nesting ends in an empty result and not in an
  // exhausted stack.
  const std::vector<Case> cases = {
      {R"({"af_status":"Organic","n":3})", {{"af_status", "Organic"}, {"n", "3"}}},
      {"", {}},
      {"not json", {}},
      {"[1,2]", {}},
      {R"({"a":)", {}},
      {std::string(70000, '['), {}},
      {"{\"a\":\"\xFF\"}", {}},  // the parser refuses bad UTF-8 in strings
  };
  // A failure prints at most 20 characters of the text, because one case is 70000 long.
  for (const Case& c : cases)
    EXPECT_EQ(AttributionService::ParseConversionData(c.text), c.parsed) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace sdk::analytics
