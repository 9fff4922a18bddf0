// The analytics log as the real program writes it: a malformed limits file, the default place
// beside the store, a place that cannot be written, the trace lines, and nothing lost when a
// quit signal ends the run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/ProgramRunner.h"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;
using tilefall::testing::ReadText;
using tilefall::testing::RunResult;
using tilefall::testing::StartedTilefall;
using tilefall::testing::Tilefall;

// Runs the program itself with altered data, odd log paths and signals, and judges it by its exit
// code, its printed output and the log it leaves. Lines splits both output and log, so tests can
// count messages or compare the trace with the file entry by entry. Tests that change settings
// edit a copy of the data directory inside the scratch directory. A refused setting is expected to
// exit with 2, an ordinary run with 0.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsRunTest : public tilefall::testing::ScratchDirTest {
 protected:
  AnalyticsRunTest() : ScratchDirTest("tilefall-analytics-run") {}
  // The store lies directly in dir, which is why the default log is looked for at dir /
  // "analytics.jsonl". Runs within one test share this store.
  std::string Prefs() const { return (dir / "prefs.db").string(); }
};

TEST_F(AnalyticsRunTest, AMalformedLimitsFileIsOneLineNamingFileAndPath) {
  struct Case {
    std::function<void(Json&)> change;
    const char* expect;
  };
  // The two numbers sit just below their lower bounds, 0 under [1, 1000] and -1 under [0, 1000].
  // For the string only the path is pinned, not the wording after it.
  const Case cases[] = {
      {[](Json& j) { j["GameEvents"]["MaxNameLength"] = 0; },
       "sdk/Analytics.json: $.GameEvents.MaxNameLength: expected a value in [1, 1000], got 0"},
      {[](Json& j) { j["EventMetrics"]["MaxParameters"] = -1; },
       "sdk/Analytics.json: $.EventMetrics.MaxParameters: expected a value in [0, 1000], got -1"},
      {[](Json& j) { j["Attribution"]["NameStartsWithLetter"] = "yes"; }, "$.Attribution.NameStartsWithLetter"},
  };
  const fs::path data = dir / "data";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    // Starting from a fresh copy keeps one case's change out of the next; remove_all accepts a
    // directory that is not there yet.
    fs::remove_all(data);
    fs::copy(fs::path(TILEFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    Json j = Json::parse(ReadText(data / "sdk/Analytics.json"));
    c.change(j);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program starts.
    std::ofstream(data / "sdk/Analytics.json") << j.dump(2);
    const RunResult r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + Prefs());
    EXPECT_EQ(r.exitCode, 2) << r.out;
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    EXPECT_NE(r.out.find((data / "sdk/Analytics.json").string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
  }
}

TEST_F(AnalyticsRunTest, TheLogGoesBesideTheStoreUnlessToldOtherwise) {
  ASSERT_EQ(Tilefall("--headless --frames 200 --prefs " + Prefs()).exitCode, 0);
  const std::vector<std::string> lines = Lines(ReadText(dir / "analytics.jsonl"));
  // Calling back() on an empty vector is undefined, so this has to stop the test.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"name\":\"OnApplicationPause:True:None\""), std::string::npos)
      << "the run's last word, its pause, is in the file";
  const fs::path other = dir / "other.jsonl";
  ASSERT_EQ(Tilefall("--headless --frames 10 --prefs " + Prefs() + " --analytics-log " + other.string()).exitCode, 0);
  EXPECT_FALSE(Lines(ReadText(other)).empty());
  EXPECT_EQ(Lines(ReadText(dir / "analytics.jsonl")), lines) << "the first run's file is left alone";
}

TEST_F(AnalyticsRunTest, APlaceThatCannotBeWrittenIsOneLineAndTheGamePlaysOn) {
  { std::ofstream(dir / "plain") << "x"; }
  // In turn: a directory that does not exist, a path beneath an ordinary file, a directory itself,
  // and a device. The last must be turned down as well, though it can be opened for writing.
  const std::string places[] = {(dir / "missing" / "a.jsonl").string(), (dir / "plain" / "a.jsonl").string(),
                                dir.string(), "/dev/null"};
  for (const std::string& place : places) {
    SCOPED_TRACE(place);
    const RunResult r = Tilefall("--headless --trace --frames 300 --prefs " + Prefs() + " --analytics-log " + place);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    size_t said = 0;
    for (const std::string& line : Lines(r.out))
      if (line.find("analytics log") != std::string::npos) {
        ++said;
        EXPECT_NE(line.find(place), std::string::npos) << line;
      }
    // One message for the whole run, not one for each event over the 300 frames.
    EXPECT_EQ(said, 1u) << r.out;
    EXPECT_NE(r.out.find("analytics game-events LogAppLaunchEvent:GameLaunchCount:"), std::string::npos)
        << "the events still go out: " << r.out;
  }
  EXPECT_TRUE(fs::is_directory(dir)) << "nothing in the way is replaced";
}

TEST_F(AnalyticsRunTest, TheTraceShowsEveryEventSentAndTheRateUsPopup) {
  std::string args =
      "--headless --dev --trace --frames 60 --prefs " + Prefs() + " --analytics-log " + (dir / "a.jsonl").string();
  // Five steps, on frames 2 to 6, take a new store from level 1 to level 6, which frame 20 then
  // completes; hence LevelId:06 and "rate-us shown 6" below.
  for (int f = 2; f < 7; ++f) args += " --at " + std::to_string(f) + ":SimulateNextLevel";
  args += " --at 20:SimulateLevelCompleted";
  const RunResult r = Tilefall(args);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The leading bracket and the closing newline pin the whole end of the trace line, so a longer
  // name or number does not match.
  EXPECT_NE(r.out.find("] analytics game-events LevelCompleted:LevelId:06\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] analytics event-metrics level_finish\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] rate-us shown 6\n"), std::string::npos) << r.out;
}

// A quit signal ends the run cleanly: every event the trace showed is a whole line in the file,
// in the same order, and the last one is the pause at the end.
TEST_F(AnalyticsRunTest, AQuitSignalLosesNoLine) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    // Each signal gets its own log, so the second comparison cannot pick up lines from the first
    // run.
    const fs::path log = dir / ("signal" + std::to_string(signal) + ".jsonl");
    // The frame count is far beyond what the test needs, so that the signal and not the limit ends
    // the run.
    StartedTilefall game("--headless --dev --trace --frames 100000000 --at 5:SimulateLevelCompleted --prefs " +
                         Prefs() + " --analytics-log " + log.string());
    // Waiting for this trace line makes sure events have been sent before the signal goes out.
    ASSERT_TRUE(game.WaitFor("analytics event-metrics level_finish")) << game.Out();
    game.Signal(signal);
    const RunResult r = game.Wait();
    // The usual shell convention: SIGTERM is 15 and gives 143, SIGINT is 2 and gives 130.
    EXPECT_EQ(r.exitCode, 128 + signal) << r.out;
    std::vector<std::string> traced, written;
    for (const std::string& line : Lines(r.out)) {
      const size_t at = line.find("] analytics ");
      // "] analytics " is 12 characters long; what remains is the service, a space and the name,
      // the same form that is built from the file below.
      if (at != std::string::npos) traced.push_back(line.substr(at + 12));
    }
    for (const std::string& line : Lines(ReadText(log))) {
      // A line cut short does not parse, and without exceptions it comes back as a non-object that
      // the next check catches.
      const Json j = Json::parse(line, nullptr, false);
      ASSERT_TRUE(j.is_object()) << "a whole line: " << line;
      const std::string call = j["call"];
      // Only these five calls are held against the trace; entries for any other call are passed
      // over.
      if (call == "AddDesignEvent" || call == "AddProgressionEvent" || call == "ReportEvent" || call == "SendEvent" ||
          call == "ActivateApp")
        written.push_back(j["service"].get<std::string>() + " " + j["name"].get<std::string>());
    }
    EXPECT_EQ(written, traced);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), "game-events OnApplicationPause:True:None");
  }
}

}  // namespace

namespace {

// The level base and the store id, checked at start-up.
TEST_F(AnalyticsRunTest, AReportedLevelThatWouldDifferFromTheStoredOneIsRefused) {
  struct Case {
    const char* file;
    std::function<void(Json&)> change;
    const char* expect;
  };
  // The expected texts are complete here, file name included. In the second, '&' and '=' fall
  // outside the letters, digits, '.' and '_' that an id may have.
  const Case cases[] = {
      {"SceneSettings.json", [](Json& j) { j["AnalyticsManager"]["IsCurrentLevelZeroBased"] = true; },
       "SceneSettings.json: $.AnalyticsManager.IsCurrentLevelZeroBased: must be false: levels are stored from "
       "DefaultStartlevel (1), and the reported level must be the stored one"},
      {"GameSettings.json", [](Json& j) { j["General"]["GooglePlayId"] = "com.x&evil=1"; },
       "GameSettings.json: $.General.GooglePlayId: an application id is letters, digits, '.' and '_', starting with "
       "a letter; got \"com.x&evil=1\""},
  };
  const fs::path data = dir / "data";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    fs::remove_all(data);
    fs::copy(fs::path(TILEFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    Json j = Json::parse(ReadText(data / c.file));
    c.change(j);
    std::ofstream(data / c.file) << j.dump(2);
    const RunResult r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + Prefs());
    EXPECT_EQ(r.exitCode, 2) << r.out;
    // Since expect begins with the file name, joining it to data as if it were a path puts the
    // directory in front of the whole message. Equality, not a search, then also rules out any
    // further output.
    EXPECT_EQ(r.out, (data / c.expect).string() + "\n");
  }
}

}  // namespace
