// A real batch's analytics log against its report: every line of the fixed shape, none rejected,
// one start per attempt and one completion or failure per result, at the report's levels; and a
// second run of the same seed writes the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/ProgramRunner.h"

namespace tilefall::testing {
namespace {

namespace fs = std::filesystem;

// Plays thirty levels headless and checks that the analytics log tells the same story as the
// report the run wrote. CheckLog does the comparing and returns its findings as text instead of
// asserting, so one test can feed it damaged logs and expect complaints, while the other expects
// none from real runs. The batch test also keeps both logs in memory to compare them byte for byte
// at the end.
std::string ReadAll(const fs::path& p) { return ReadText(p); }

// The faults of a log against its report, one line each; empty when it is sound.
std::vector<std::string> CheckLog(const std::string& log, const nlohmann::json& report) {
  // One pass over the log gathers the event-metrics level events and the game-events progression
  // names into separate lists, and the report then yields the lists they must equal. How the two
  // services interleave is not compared.
  std::vector<std::string> faults;
  std::vector<std::string> levelEvents, progression;
  std::istringstream in(log);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    // With exceptions off, a line that does not parse gives a value that is no object, so keys
    // stays empty and the shape check reports it. The ordered type keeps the keys as written;
    // plain json would sort them and hide a wrong order.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
    std::vector<std::string> keys;
    if (j.is_object())
      for (const auto& [key, value] : j.items()) keys.push_back(key);
    // The key list is compared first, so the lookups after it run only when all five keys exist. A
    // sixth key such as "rejected" fails here too.
    if (keys != std::vector<std::string>{"frame", "service", "call", "name", "params"} ||
        !j["frame"].is_number_unsigned() || !j["service"].is_string() || !j["call"].is_string() ||
        !j["name"].is_string() || !j["params"].is_object()) {
      faults.push_back("line " + std::to_string(n) + " is not of the fixed shape: " + line.substr(0, 200));
      // A skipped line adds no event, so one bad line can cause two faults: a malformed Start:01
      // is reported here and also leaves the progression list one short.
      continue;
    }
    const std::string service = j["service"], call = j["call"], name = j["name"];
    if (service != "game-events" && service != "attribution" && service != "event-metrics" && service != "social")
      faults.push_back("line " + std::to_string(n) + ": unknown service " + service);
    if (service == "event-metrics" && (name == "level_start" || name == "level_finish")) {
      const auto& p = j["params"];
      // A level that is not an integer becomes "?", which matches no expected entry and so ends as
      // a fault instead of an exception.
      std::string e = name + " " + (p["level"].is_number_integer() ? std::to_string(p["level"].get<int>()) : "?");
      if (name == "level_finish") e += " " + (p["result"].is_string() ? p["result"].get<std::string>() : "?");
      levelEvents.push_back(e);
    }
    if (service == "game-events" && call == "AddProgressionEvent") progression.push_back(name);
  }
  std::vector<std::string> expected, expectedProgression;
  // Each attempt gives two entries to each list. Level 2 lost becomes "level_start 2" and
  // "level_finish 2 lose" in one, "Start:02" and "Fail:02" in the other. Any result but "won"
  // counts as a loss.
  for (const auto& level : report["levels"]) {
    const int l = level["level"];
    const bool won = level["result"] == "won";
    expected.push_back("level_start " + std::to_string(l));
    expected.push_back("level_finish " + std::to_string(l) + (won ? " win" : " lose"));
    char label[16];
    // The padding is a minimum of two digits, so 6 gives "06" and 30 stays "30"; sixteen bytes
    // hold any 32-bit int.
    std::snprintf(label, sizeof label, "%02d", l);
    expectedProgression.push_back(std::string("Start:") + label);
    expectedProgression.push_back(std::string(won ? "Complete:" : "Fail:") + label);
  }
  // Whole lists are compared, so a missing, extra or swapped event counts, but a list gives one
  // fault however many entries differ.
  if (levelEvents != expected) faults.push_back("the level events differ from the report's attempts");
  if (progression != expectedProgression) faults.push_back("the progression events differ from the report's attempts");
  return faults;
}

TEST(AnalyticsLogCheck, CatchesALogThatDisagreesWithItsReport) {
  const nlohmann::json report = {{"levels", {{{"level", 1}, {"result", "won"}}, {{"level", 2}, {"result", "lost"}}}}};
  const std::string good =
      R"({"frame":1,"service":"event-metrics","call":"ReportEvent","name":"level_start","params":{"level":1}}
{"frame":1,"service":"game-events","call":"AddProgressionEvent","name":"Start:01","params":{}}
{"frame":2,"service":"event-metrics","call":"ReportEvent","name":"level_finish","params":{"level":1,"result":"win"}}
{"frame":2,"service":"game-events","call":"AddProgressionEvent","name":"Complete:01","params":{}}
{"frame":3,"service":"event-metrics","call":"ReportEvent","name":"level_start","params":{"level":2}}
{"frame":3,"service":"game-events","call":"AddProgressionEvent","name":"Start:02","params":{}}
{"frame":4,"service":"event-metrics","call":"ReportEvent","name":"level_finish","params":{"level":2,"result":"lose"}}
{"frame":4,"service":"game-events","call":"AddProgressionEvent","name":"Fail:02","params":{}}
)";
  // The undamaged log has to pass first, or the complaints below would prove nothing about the
  // damage.
  EXPECT_EQ(CheckLog(good, report), std::vector<std::string>{});
  struct Case {
    const char* what;
    std::string from, to;
  };
  // Each case makes one small change to a fresh copy of the good log. The first turns the last
  // finish into "level_finish 3 lose" where the report calls for "level_finish 2 lose".
  const Case cases[] = {
      {"a level off by one", R"("level":2,"result":"lose")", R"("level":3,"result":"lose")"},
      {"a win reported as a loss", R"("result":"win")", R"("result":"lose")"},
      {"a rejected line", R"("name":"Start:01","params":{})", R"("name":"Start:01","params":{},"rejected":"x")"},
      {"a line that is not JSON", R"({"frame":3,)", R"({"frame":3)"},
      {"keys in another order", R"({"frame":1,"service":"game-events")", R"({"service":"game-events","frame":1)"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    const size_t at = bad.find(c.from);
    // A pattern that no longer occurs in the log must stop the test here, since replace throws
    // when given npos.
    ASSERT_NE(at, std::string::npos) << c.what;
    bad.replace(at, c.from.size(), c.to);
    EXPECT_FALSE(CheckLog(bad, report).empty()) << c.what;
  }
}

class AnalyticsBatch : public ScratchDirTest {
 protected:
  AnalyticsBatch() : ScratchDirTest("tilefall-analytics") {}
};

TEST_F(AnalyticsBatch, ThirtyLevelsWriteASoundLogThatASecondRunRepeats) {
  std::string logs[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path log = dir / ("analytics" + std::to_string(run) + ".jsonl");
    // Both runs write the same report path, so each report is read before the next run replaces
    // it.
    const fs::path report = dir / "report.json";
    const RunResult r = Tilefall("--headless --autoplay --levels 30 --seed 1 --analytics-log " + log.string() +
                                 " --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    logs[run] = ReadAll(log);
    const nlohmann::json parsed = nlohmann::json::parse(ReadAll(report));
    // An empty log would agree with an empty report, so the count is settled before the two are
    // compared.
    ASSERT_EQ(parsed["levels"].size(), 30u);
    EXPECT_EQ(CheckLog(logs[run], parsed), std::vector<std::string>{});
    EXPECT_NE(logs[run].find("\"name\":\"RateUs:Later:None\""), std::string::npos)
        << "the popup at level 6 was answered, and the batch went on";
  }
  // The frame numbers are part of the text, so the second run must send its events on the same
  // frames as well.
  EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
}  // namespace tilefall::testing
