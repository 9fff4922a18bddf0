// tilefall --headless --autoplay --levels N --seed S --report PATH, run as the real program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRunner.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using tilefall::testing::Tilefall;

using tilefall::testing::ReadText;

// Runs the built program as a child process and judges it by its exit code, its printed text and
// the JSON report it leaves in a scratch folder. The tests lean on one property, which the first
// of them checks: the same seed and level count play out the same way. That lets a later test
// compare the trace of one run with the report of another. The rest cover the coin sums, refused
// arguments and a batch cut short by its frame limit.
class AutoplayBatchTest : public tilefall::testing::ScratchDirTest {
 protected:
  AutoplayBatchTest() : ScratchDirTest("tilefall-batch") {}
};

TEST_F(AutoplayBatchTest, ASeedGivesTheSameReportAndEveryLevelAResult) {
  // The two runs differ only in the report's path, so any difference in output comes from the play
  // itself.
  const std::string args = "--headless --autoplay --levels 3 --seed 7 --report ";
  auto first = Tilefall(args + (dir / "a.json").string());
  auto second = Tilefall(args + (dir / "b.json").string());
  // Exit codes are asserted before the reports are read, so a crashed run shows its own output
  // instead of a parse error.
  ASSERT_EQ(first.exitCode, 0) << first.out;
  ASSERT_EQ(second.exitCode, 0) << second.out;
  const std::string a = ReadText(dir / "a.json"), b = ReadText(dir / "b.json");
  // Compared as text, not as parsed JSON, so key order and number formatting must repeat as well.
  EXPECT_EQ(a, b) << "byte-identical for the same seed";
  EXPECT_EQ(first.out, second.out) << "and the same summary lines";
  const auto report = nlohmann::json::parse(a);
  EXPECT_EQ(report["seed"], 7);
  ASSERT_EQ(report["levels"].size(), 3u);
  EXPECT_EQ(report["levels"][0]["level"], 1);
  EXPECT_EQ(report["levels"][0]["grid"], 3);
  EXPECT_EQ(report["levels"][0]["bots"], 2) << "the tutorial's two bots";
  for (const auto& level : report["levels"]) {
    for (const char* key : {"level", "theme", "grid", "bots", "rounds", "result", "duration", "kicks", "bots_fallen",
                            "grid_in_view_min", "camera_under_water_frames", "revived"})
      EXPECT_TRUE(level.contains(key)) << key;
    EXPECT_GE(level["grid_in_view_min"].get<double>(), 0.98) << "the play camera frames the board";
    EXPECT_EQ(level["camera_under_water_frames"], 0);
    EXPECT_TRUE(level["result"] == "won" || level["result"] == "lost");
    EXPECT_GT(level["duration"].get<double>(), 0);
    if (level["result"] == "won") {
      // Checked for wins only; a lost level may have any number of fallen bots.
      EXPECT_EQ(level["bots_fallen"], level["bots"]) << "a win needs every bot in the water";
    }
  }
  EXPECT_NE(first.out.find("level 1 (Theme1, 3x3, 2 bots): "), std::string::npos) << first.out;
  // No temporary file may stay beside the finished report.
  EXPECT_FALSE(fs::exists(dir / "a.json.tmp"));
}

// Each won level's screen pays through its buttons (its last one too), nothing is spent, and the
// coins paid per level add up to the store's balance at the end.
TEST_F(AutoplayBatchTest, TheCoinsPaidOnTheEndScreensAreTheBalance) {
  const fs::path path = dir / "coins.json";
  auto run = Tilefall("--headless --autoplay --levels 4 --seed 1 --report " + path.string());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto report = nlohmann::json::parse(ReadText(path));
  long long sum = 0;
  int wins = 0;
  for (const auto& level : report["levels"]) {
    // Asserted first because the next line reads the key and needs it to be there.
    ASSERT_TRUE(level.contains("coins"));
    const int coins = level["coins"];
    sum += coins;
    if (level["result"] == "won") {
      ++wins;
      // One way out: "Lose Skin" nothing, "No Thanks" 90, the skin 180, the claim 180 to 360.
      EXPECT_TRUE(coins == 0 || coins == 90 || coins == 180 || coins == 270 || coins == 360) << coins;
    } else {
      EXPECT_EQ(coins, 0);
    }
  }
  // Without a win the sum would be zero and the balance check below would prove little.
  ASSERT_GT(wins, 0);
  EXPECT_EQ(report["coins_paid"], sum);
  // The agent may spend in the shop between levels; what it paid there is the only other move.
  const long long spent = report["spent"];
  // A negative amount would let the equation below hold with a balance larger than what was paid.
  EXPECT_GE(spent, 0);
  EXPECT_EQ(report["balance"], sum - spent);
  EXPECT_GT(sum, 0);

  // The trace names each payout once, when it is decided, with what decided it.
  auto traced = Tilefall("--headless --autoplay --levels 4 --seed 1 --trace");
  ASSERT_EQ(traced.exitCode, 0);
  long long tracedSum = 0;
  // Searching on from one past the last hit moves to the next payout and ends when none is left.
  for (size_t at = traced.out.find("coins +"); at != std::string::npos; at = traced.out.find("coins +", at + 1)) {
    // If the last line has no line break, the length becomes huge and substr stops at the end of
    // the text.
    const size_t end = traced.out.find('\n', at);
    const std::string line = traced.out.substr(at, end - at);
    // The marker is 7 characters long, so parsing starts at the digits and stops at the first
    // character after them: "coins +180 ..." adds 180.
    tracedSum += std::stoll(line.substr(7));
    EXPECT_TRUE(line.find(" No Thanks Button") != std::string::npos || line.find(" Get Skin Button") != std::string::npos ||
                line.find(" LevelCompleted_ClaimRV") != std::string::npos)
        << line;
  }
  // The sum comes from the earlier run with a report; equal seed and level count make the two
  // comparable.
  EXPECT_EQ(tracedSum, sum);
}

// Each case holds a command line and a piece of the message it must print. The limits in the
// messages are the largest int, 2^31 - 1, and the largest unsigned 64-bit number, 2^64 - 1. The
// cases cover numbers just outside the range, report paths that cannot be written and options
// given without the ones they depend on.
TEST_F(AutoplayBatchTest, BadBatchesAreRefusedWithExitCodeTwo) {
  struct Case {
    std::string args;
    const char* expect;
  } cases[] = {
      {"--headless --autoplay --levels 0 --seed 1", "--levels needs a number from 1 to 2147483647, got \"0\""},
      {"--headless --autoplay --levels 2 --seed -1",
       "--seed needs a number from 0 to 18446744073709551615, got \"-1\""},
      // Once an int's worth of levels went round to a negative count and played one level.
      {"--headless --autoplay --levels 2147483648 --seed 1", "--levels needs a number from 1 to 2147483647"},
      {"--headless --autoplay --levels 2 --seed 1 --report " + (dir / "missing" / "r.json").string(), "--report: cannot write"},
      {"--headless --autoplay --levels 2 --seed 1 --report " + dir.string(), "is a folder"},
      {"--autoplay --levels 2", "needs --headless --autoplay"},
      {"--headless --report r.json", "needs --levels"},
  };
  for (const Case& c : cases) {
    auto r = Tilefall(c.args);
    // Both the code and the text are checked, so a run that fails for another reason does not pass
    // as a refusal.
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST_F(AutoplayBatchTest, FramesThatRunOutBeforeTheLevelsSaySoAndReportWhatWasPlayed) {
  const fs::path report = dir / "r.json";
  auto r = Tilefall("--headless --autoplay --levels 3 --seed 7 --frames 200 --report " + report.string());
  EXPECT_EQ(r.exitCode, 0) << "the run did stop where it was told to\n" << r.out;
  // The whole output must equal the warning: 200 frames finish no level, so no summary line is
  // printed.
  EXPECT_EQ(r.out, "tilefall: warning: --frames 200 stopped the batch after 0 of 3 levels\n");
  // The report is still written and parses, with an empty list of levels.
  EXPECT_EQ(nlohmann::json::parse(ReadText(report))["levels"].size(), 0u);
  // The counterpart: one level fits well within 100000 frames, so setting a limit does not by
  // itself cause the warning.
  auto enough = Tilefall("--headless --autoplay --levels 1 --seed 7 --frames 100000");
  EXPECT_EQ(enough.exitCode, 0) << enough.out;
  EXPECT_EQ(enough.out.find("warning"), std::string::npos) << enough.out;
}

}  // namespace
