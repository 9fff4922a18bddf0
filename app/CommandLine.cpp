/*
 * Turns the argument list into Options in two passes: a loop reads each argument and checks its
 * value alone, then a block of rules checks the options against one another. The first error ends
 * parsing, while a doubtful but legal line yields warnings and still runs. FrameLimit settles
 * where a run stops and also serves the warnings, so both follow the same defaults. Output paths
 * are checked by a separate function, because that looks at the file system and parsing does not.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <utility>

#include "app/DebugOperations.h"
#include "engine/platform/OutputFile.h"

namespace tilefall {
namespace {

constexpr uint64_t kMaxFrame = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kMaxSeed = std::numeric_limits<uint64_t>::max();  // the random source takes 64 bits
// Holding the count to int's range here lets the 64-bit option be narrowed to int without loss.
constexpr uint64_t kMaxLevels = std::numeric_limits<int>::max();     // the batch counts levels in an int
constexpr uint64_t kMinScreen = 16, kMaxScreen = 8192;

// Digits only (no sign, no spaces), within [min, max].
bool ParseInRange(const std::string& s, uint64_t min, uint64_t max, uint64_t& out) {
  if (s.empty()) return false;
  // For an unsigned type from_chars takes no sign and skips no spaces, and a number too big for 64
  // bits comes back as an error in ec. It stops quietly at the first other character, so the test
  // of p is what refuses "12x". A value outside min and max has already been written to out, so
  // callers must not use out after a false.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= min && out <= max;
}

std::string Range(uint64_t min, uint64_t max) {
  return "a number from " + std::to_string(min) + " to " + std::to_string(max);
}

// A plain decimal (digits with at most one point, no sign or exponent) within [min, max].
bool ParseFraction(const std::string& s, double min, double max, double& out) {
  // A digit is needed on both sides of a point: "0.5", "0" and "1" pass, ".5" and "5." do not.
  if (s.empty() || s.size() > 32 || s.front() == '.' || s.back() == '.') return false;
  if (std::count(s.begin(), s.end(), '.') > 1) return false;
  // from_chars for a double would also accept "-1", "1e-3", "inf" and "nan"; this test keeps those
  // spellings out before it runs.
  if (!std::all_of(s.begin(), s.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= min && out <= max;
}

// One line per debug operation: name, key, what it does, in columns.
std::string DebugOperationsText() {
  // A first pass finds the longest name with its argument, so that the second can pad the rest to
  // that width and line the columns up.
  size_t width = 0;
  for (const DebugOperation& op : DebugOperations::Table())
    width = std::max(width, op.Name.size() + op.Argument.size());
  std::string text;
  for (const DebugOperation& op : DebugOperations::Table()) {
    std::string name = std::string(op.Name) + std::string(op.Argument);
    name.resize(width, ' ');
    // An operation without a key gets a blank, which keeps its description in the column. The cast
    // to unsigned char is needed because toupper is undefined for negative char values.
    const char key = op.Key ? static_cast<char>(std::toupper(static_cast<unsigned char>(op.Key))) : ' ';
    text += "  " + name + "  " + key + "  " + std::string(op.Description) + "\n";
  }
  return text;
}

}  // namespace

std::string UsageText() {
  // Numbers joined in with to_string follow their constants. The screen bounds 16 to 8192 are
  // typed out, so a change to kMinScreen or kMaxScreen needs one here too.
  return "usage: tilefall [options]\n"
         "  --headless           run without a window, on a virtual clock (60 frames per game second)\n"
         "  --frames N           stop after N frames, 1 to " + std::to_string(kMaxFrame) + " (headless default: " +
         std::to_string(kHeadlessFrames) + ")\n"
         "  --trace              print one line per game-loop event and state change\n"
         "  --dev                development build: the debug operations below (by --at, or by their\n"
         "                       keys in the window) and the developer overlays are allowed\n"
         "  --at FRAME:OP        run the debug operation OP at that frame (repeatable; needs --dev)\n"
         "  --seed S             seed of the random source, 0 to " + std::to_string(kMaxSeed) +
         ", for repeatable runs\n"
         "  --prefs PATH         preference store file (default: $XDG_DATA_HOME/tilefall/prefs.db)\n"
         "  --data DIR           data folder (default: the game's data/ folder)\n"
         "  --screen WxH         screen size in pixels, 16 to 8192 each (default 540x960): the window's,\n"
         "                       or the one a headless run lays out and frames its camera for\n"
         "  --screenshot PATH    write a PNG of the last frame (after --frames N, default " +
         std::to_string(kScreenshotFrames) + ") and stop;\n"
         "                       with SDL_VIDEODRIVER=offscreen it needs no display\n"
         "  --catalogue-check    check the shop catalogue (Shop.json under --data) and that every released\n"
         "                       identifier (ShopReleased.json) still names its item, print a summary, stop\n"
         "  --catalogue-fix      rebuild the catalogue's derived fields (indexes, orders, rarity table,\n"
         "                       tab labels) and rewrite Shop.json in place, add its new identifiers to\n"
         "                       ShopReleased.json, then stop; refused if a released identifier would move\n"
         "  --autoplay           the autoplay agent plays, through the same touches a person makes\n"
         "  --levels N           with --headless --autoplay: play N attempts in a row (1 to " +
         std::to_string(kMaxLevels) + "; a lost\n"
         "                       level played again is one more), print one line each, then stop\n"
         "  --report PATH        with --levels: write the batch's JSON report to PATH\n"
         "  --agent-skill X      with --autoplay: how well the agent plays, a number from 0 to 1 (default 0.6):\n"
         "                       lower reacts later to the target, misjudges the nearest tile more often\n"
         "                       and charges the bots less\n"
         "  --last-level N       with --levels: also stop once level N is won (1 to " + std::to_string(kMaxLevels) + ")\n"
         "  --remote-config PATH a JSON object of remote values (\"IsInterstitialEnabled\": true, ...) that\n"
         "                       the simulated remote-config service serves after its fetch latency;\n"
         "                       without it the fetch never answers and the defaults stay\n"
         "  --analytics-log PATH the analytics services' JSON lines, one per call (default: analytics.jsonl\n"
         "                       beside the preference store; a batch without --prefs keeps them in memory);\n"
         "                       each run starts it afresh and a full one (5 MB) starts over, the old file\n"
         "                       kept as PATH.1; a place that cannot be written is one line, and the lines\n"
         "                       stay in memory\n"
         "  --help               show this text\n"
         "\n"
         "--report, --screenshot and --prefs create a new file or replace a regular file; anything else\n"
         "there (a folder, a device, a FIFO, a socket, a symbolic link) is refused.\n"
         "\n"
         "debug operations (OP of --at FRAME:OP; in a --dev window the key beside one runs it):\n" +
         DebugOperationsText();
}

std::optional<uint64_t> FrameLimit(const Options& o) {
  // A batch, or a window without a screenshot, has no default limit: it stops by frames just when
  // --frames was given, and otherwise the result is empty.
  if (o.Levels || (!o.Headless && o.ScreenshotPath.empty())) return o.Frames;
  // What remains is a headless run or a screenshot. An explicit --frames wins; without it a
  // headless run gets 600 frames and a screenshot 60.
  return o.Frames.value_or(o.Headless ? kHeadlessFrames : kScreenshotFrames);
}

std::string CheckOutputPaths(const Options& o) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--report", &o.ReportPath},
                                                                  {"--screenshot", &o.ScreenshotPath}};
  // An empty path means the option was not given and is skipped. The order fixes which refusal is
  // reported when several paths are bad: report, screenshot, then preferences.
  for (const auto& [option, path] : outputs)
    if (!path->empty())
      if (std::optional<std::string> why = engine::CheckOutputTarget(*path))
        return "tilefall: " + std::string(option) + ": " + *why;
  // The store writes in place, and where it cannot write it plays on in memory.
  if (!o.PrefsPath.empty())
    if (std::optional<std::string> why = engine::CheckStoreTarget(o.PrefsPath)) return "tilefall: --prefs: " + *why;
  return "";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Fills in the error and hands back a copy of the result, so a caller can fail in one statement.
  // The options read up to then are still in it, so the error must be tested before they are used.
  auto fail = [&](std::string msg) {
    r.error = "tilefall: " + msg + " (see --help)";
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read it again as an option: "--report --trace" makes "--trace" the path. At the end of the
    // list it returns false and leaves out as it was, which is why the messages then show an empty
    // value.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.Headless = true;
    } else if (a == "--trace") {
      o.Trace = true;
    } else if (a == "--dev") {
      o.Dev = true;
    } else if (a == "--catalogue-check") {
      o.CatalogueCheck = true;
    } else if (a == "--catalogue-fix") {
      o.CatalogueFix = true;
    } else if (a == "--autoplay") {
      o.Autoplay = true;
    } else if (a == "--levels") {
      uint64_t n = 0;
      // The value must be fetched before it is parsed, and the || keeps that order. An option
      // given twice keeps its last value, here and in the other single-value options.
      if (!value(v) || !ParseInRange(v, 1, kMaxLevels, n))
        return fail("--levels needs " + Range(1, kMaxLevels) + ", got \"" + v + "\"");
      o.Levels = n;
    } else if (a == "--report") {
      if (!value(v) || v.empty()) return fail("--report needs a file path");
      o.ReportPath = v;
    } else if (a == "--agent-skill") {
      double x = 0;
      if (!value(v) || !ParseFraction(v, 0, 1, x))
        return fail("--agent-skill needs a number from 0 to 1, got \"" + v + "\"");
      o.AgentSkill = static_cast<float>(x);
    } else if (a == "--last-level") {
      uint64_t n = 0;
      if (!value(v) || !ParseInRange(v, 1, kMaxLevels, n))
        return fail("--last-level needs " + Range(1, kMaxLevels) + ", got \"" + v + "\"");
      o.LastLevel = n;
    } else if (a == "--remote-config") {
      // A file that is missing or broken is said at run time; the game runs on its defaults.
      if (!value(v) || v.empty()) return fail("--remote-config needs a file path");
      o.RemoteConfigPath = v;
    } else if (a == "--analytics-log") {
      // A place that cannot be written is said at run time; the game runs and keeps the lines in memory.
      if (!value(v) || v.empty()) return fail("--analytics-log needs a file path");
      o.AnalyticsLogPath = v;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so an unknown option behind it is still an error.
      o.Help = true;
    } else if (a == "--frames") {
      uint64_t n = 0;
      if (!value(v) || !ParseInRange(v, 1, kMaxFrame, n))
        return fail("--frames needs " + Range(1, kMaxFrame) + ", got \"" + v + "\"");
      o.Frames = n;
    } else if (a == "--seed") {
      uint64_t n = 0;
      // 0 is a valid seed, so whether one was given is told by the optional and not by the number.
      if (!value(v) || !ParseInRange(v, 0, kMaxSeed, n))
        return fail("--seed needs " + Range(0, kMaxSeed) + ", got \"" + v + "\"");
      o.Seed = n;
    } else if (a == "--prefs") {
      if (!value(v) || v.empty()) return fail("--prefs needs a file path");
      o.PrefsPath = v;
    } else if (a == "--data") {
      if (!value(v) || v.empty()) return fail("--data needs a folder");
      o.DataDir = v;
    } else if (a == "--screen") {
      // Splits at the first lowercase x: "540x960" gives 540 and 960, while "540x960x2" leaves
      // "960x2" for the height, which is refused. A missing value is treated like a missing x, and
      // that test must come first because the positions below rely on x being found.
      const auto x = value(v) ? v.find('x') : std::string::npos;
      uint64_t w = 0, h = 0;
      if (x == std::string::npos || !ParseInRange(v.substr(0, x), kMinScreen, kMaxScreen, w) ||
          !ParseInRange(v.substr(x + 1), kMinScreen, kMaxScreen, h))
        return fail("--screen needs WIDTHxHEIGHT in pixels, each " + Range(kMinScreen, kMaxScreen) + ", got \"" + v + "\"");
      // The range check has held both sides to 8192 at most, so the narrowing to int loses
      // nothing.
      o.Screen = std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file path");
      o.ScreenshotPath = v;
    } else if (a == "--at") {
      if (!value(v)) return fail("--at needs FRAME:OPERATION");
      // The first colon splits the value, so anything after it, further colons included, belongs
      // to the operation. Frames count from 1, and frame 0 is refused.
      auto colon = v.find(':');
      uint64_t frame = 0;
      if (colon == std::string::npos || !ParseInRange(v.substr(0, colon), 1, kMaxFrame, frame))
        return fail("--at needs FRAME:OPERATION with FRAME " + Range(1, kMaxFrame) + ", got \"" + v + "\"");
      std::string op = v.substr(colon + 1);
      // Looking the name up now stops a misspelt operation before the run starts, not at its
      // frame.
      if (!DebugOperations::Find(op)) return fail("--at: unknown operation \"" + op + "\"");
      // Entries stay in the order they were typed, not sorted by frame, and repeats are kept.
      o.At.push_back({frame, op});
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  // These rules wait until the loop is over, so the order of options does not matter: "--levels 5
  // --headless --autoplay" is accepted. They also build on one another: --last-level and --report
  // ask just for --levels, which has by then been shown to come with --headless and --autoplay.
  if (o.Levels && !(o.Autoplay && o.Headless)) return fail("--levels plays a batch: it needs --headless --autoplay");
  if (o.AgentSkill && !o.Autoplay) return fail("--agent-skill sets the autoplay agent's play: it needs --autoplay");
  if (o.LastLevel && !o.Levels) return fail("--last-level ends a batch: it needs --levels");
  if (!o.ReportPath.empty() && !o.Levels) return fail("--report writes a batch's report: it needs --levels");
  if (o.CatalogueCheck && o.CatalogueFix) return fail("--catalogue-check and --catalogue-fix are separate commands; give one");
  if (!o.At.empty() && !o.Dev) return fail("--at is a development-build option; add --dev");
  // This also means FrameLimit never has to choose between the headless and the screenshot default
  // for an accepted command line.
  if (!o.ScreenshotPath.empty() && o.Headless) return fail("--screenshot renders a frame, so it cannot be used with --headless");
  // Legal, but not what anyone means: said once, and the run goes on.
  if (const std::optional<uint64_t> last = FrameLimit(o))
    for (const ScheduledOperation& op : o.At)
      if (op.Frame > *last)
        r.warnings.push_back("tilefall: warning: --at " + std::to_string(op.Frame) + ":" + op.Operation +
                             " will not run: the run stops after frame " + std::to_string(*last) +
                             (o.Frames ? " (--frames)" : " (the default of --frames)"));
  // Warnings leave the error empty, so the line still counts as good. For example, a headless run
  // without --frames stops after 600, so an operation at frame 700 is warned about and one at 600
  // is not. A batch without --frames has no limit to compare with and gets no such warning.
  return r;
}

}  // namespace tilefall
