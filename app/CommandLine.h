// The tilefall command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tilefall {

struct ScheduledOperation {
  uint64_t Frame = 0;
  std::string Operation;
};

struct Options {
  bool Headless = false;
  std::optional<uint64_t> Frames;
  bool Trace = false;
  bool Dev = false;
  std::optional<uint64_t> Seed;
  std::string PrefsPath;  // empty: the user's data folder
  std::string DataDir;    // empty: found next to the program
  std::string ScreenshotPath;  // write a PNG of the frame after --frames frames, then stop
  std::vector<ScheduledOperation> At;
  bool CatalogueCheck = false;  // validate the shop catalogue and stop
  bool CatalogueFix = false;    // rebuild the catalogue's derived fields in place and stop
  bool Help = false;
  bool Autoplay = false;             // the autoplay agent plays through touches
  std::optional<uint64_t> Levels;    // with --autoplay --headless: levels to play, then stop
  std::string ReportPath;            // with --levels: where the JSON report goes
  std::optional<float> AgentSkill;   // with --autoplay: how well the agent plays, 0 to 1
  std::optional<uint64_t> LastLevel; // with --levels: the batch also ends once this level is won
  std::string RemoteConfigPath;      // what the simulated remote-config service serves; empty: none
  std::string AnalyticsLogPath;      // the analytics lines' file; empty: the default place
  std::optional<std::pair<int, int>> Screen;  // --screen WxH: the window's or the headless screen's size
};

// Frames a run without --frames plays: headless, and up to a screenshot.
inline constexpr uint64_t kHeadlessFrames = 600;
inline constexpr uint64_t kScreenshotFrames = 60;
// Where the run stops by frames, if it does (a window and a batch run until they are done).
std::optional<uint64_t> FrameLimit(const Options& options);

struct ParseResult {
  Options options;
  std::string error;                  // empty when the command line is good
  std::vector<std::string> warnings;  // whole "tilefall: ..." lines about a good command line
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// The files a run writes (--report, --screenshot, --prefs), checked before it starts: the first
// refusal as a whole "tilefall: ..." line, or empty.
std::string CheckOutputPaths(const Options& options);
// The options, then every debug operation with its key.
std::string UsageText();

}  // namespace tilefall
