// --remote-config PATH, run as the real program: the values it serves, the one line a file that
// cannot serve gives (the game then plays exactly as without it), and the same run per seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/ProgramRunner.h"

namespace fs = std::filesystem;

namespace {

using tilefall::testing::ReadText;
using tilefall::testing::Tilefall;

// Inputs and reports go into the scratch directory `dir` as full paths, so the runs of one test
// can be compared file by file.
class RemoteConfigRunTest : public tilefall::testing::ScratchDirTest {
 protected:
  RemoteConfigRunTest() : ScratchDirTest("tilefall-remote-run") {}
  // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the end
  // of its statement, so the text is on disk before the path is returned and a run can read it.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  // One autoplayed level with --trace; `extra` adds options.
  tilefall::testing::RunResult Batch(const std::string& report, const std::string& extra) {
    // Level count and seed are fixed, so two runs differ only in the report's name and in `extra`.
    // `extra` is appended as it stands, so a caller quotes its own paths.
    return Tilefall("--headless --autoplay --levels 1 --seed 3 --trace --report " + (dir / report).string() + " " +
                    extra);
  }
};

// Returns the lines that contain `part`, in order and without their newline. A last line with no
// newline still counts: for "a\nb" and "b", the second pass starts at 2, finds no newline and
// takes the rest. Empty output gives an empty list.
std::vector<std::string> LinesWith(const std::string& out, const std::string& part) {
  std::vector<std::string> found;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.find(part) != std::string::npos) found.push_back(line);
    // Without this exit `end + 1` would wrap from npos to 0 and the scan would start over for
    // ever.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return found;
}

TEST_F(RemoteConfigRunTest, TheServedValuesAreInForceWhenTheUpdateIsRaisedAndTheRunIsTheSamePerSeed) {
  const std::string file =
      Write("remote.json",
            R"({"IsInterstitialEnabled": true, "InterstitialLevelCompleteCounter": 1, "ConfigVersion": "0.3"})");
  const auto first = Batch("a.json", "--remote-config " + file);
  const auto second = Batch("b.json", "--remote-config " + file);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_EQ(first.out, second.out) << "the same trace, frame for frame";
  EXPECT_EQ(ReadText(dir / "a.json"), ReadText(dir / "b.json"));
  const auto updates = LinesWith(first.out, "remote config ");
  // Must be fatal, since `updates[0]` is read below.
  ASSERT_EQ(updates.size(), 1u) << first.out;
  // The spaces around a piece pin the whole field, so a counter of 10 would not pass for 1. The
  // last two fields are not in the file, so they show that a partial file leaves other settings
  // on.
  for (const char* shown : {"remote config updated ConfigVersion=\"0.3\" ", " IsInterstitialEnabled=true ",
                            " InterstitialLevelCompleteCounter=1 ", " IsAdsEnabled=true ", " IsRateUsEnabled=true"})
    EXPECT_NE(updates[0].find(shown), std::string::npos) << shown << " in " << updates[0];
}

TEST_F(RemoteConfigRunTest, AFileThatCannotServeIsOneLineAndTheGamePlaysOnItsDefaults) {
  const auto plain = Batch("plain.json", "");
  ASSERT_EQ(plain.exitCode, 0) << plain.out;
  const auto timedOut = LinesWith(plain.out, "remote config not updated");
  ASSERT_EQ(timedOut.size(), 1u) << "without a file the time-out settles it: " << plain.out;

  std::string deep;
  // The brackets are never closed, yet the expected message is about depth, so the limit has to
  // stop the parser before it reaches the end of the text.
  for (int i = 0; i < 100; ++i) deep += "[";
  struct Case {
    const char* name;
    std::string path;
    const char* said;
  };
  fs::create_directories(dir / "folder.json");
  // The files are written while this array is filled, so all of them exist before the first run.
  const Case cases[] = {
      {"missing", (dir / "absent.json").string(), "no such file"},
      {"a folder", (dir / "folder.json").string(), "not a regular file"},
      {"not JSON", Write("text.json", "IsInterstitialEnabled=1"), "syntax error"},
      {"wrong-typed", Write("typed.json", R"({"IsInterstitialEnabled": "sometimes"})"), "expected true or false"},
      {"nested too deep", Write("deep.json", "{\"IsAdsEnabled\": " + deep + "}"), "nested deeper than"},
      {"a huge number", Write("huge.json", R"({"InterstitialCoolDown": 1e400})"), "number overflow"},
      {"a huge integer", Write("int.json", R"({"InterstitialCoolDown": 99999999999})"), "expected a whole number"},
  };
  for (const Case& c : cases) {
    const auto r = Batch("r.json", "--remote-config '" + c.path + "'");
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.out;
    // The colon keeps this search apart from the "remote config not updated" line, which is
    // counted separately below.
    const auto said = LinesWith(r.out, "remote config: ");
    ASSERT_EQ(said.size(), 1u) << c.name << ": " << r.out;
    EXPECT_NE(said[0].find(c.said), std::string::npos) << c.name << ": " << said[0];
    const auto settled = LinesWith(r.out, "remote config not updated");
    // The comparison that follows starts at the first `]`, so whatever stands before it may differ
    // between the runs.
    ASSERT_EQ(settled.size(), 1u) << c.name;
    // The values in force are the defaults, so the level plays as it does without the option.
    EXPECT_EQ(settled[0].substr(settled[0].find(']')), timedOut[0].substr(timedOut[0].find(']'))) << c.name;
    EXPECT_EQ(ReadText(dir / "r.json"), ReadText(dir / "plain.json")) << c.name;
  }
}

}  // namespace
