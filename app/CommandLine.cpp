#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace tilefall {
namespace {

bool ParseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const std::vector<std::string>& AtOperations() {
  static const std::vector<std::string> ops{
      "StartGame",           "ResetGame",          "GameOver",
      "GameOver(false)",     "LevelCompleted",     "LevelContinue",
      "SimulateLevelCompleted", "SimulateLevelFailedWithRevive", "SimulateLevelFailed",
      "SimulatePrevLevel",   "SimulateNextLevel",  "SimulateResetLevel",
      "SimulateResetGame",   "KickDemo",           "Open:Screen_GDPR",
      "Open:Screen_Settings"};
  return ops;
}

std::string UsageText() {
  std::string ops;
  for (const auto& o : AtOperations()) ops += "                       " + o + "\n";
  return "usage: tilefall [options]\n"
         "  --headless           run without a window, on a virtual clock (60 frames per game second)\n"
         "  --frames N           stop after N frames (headless default: 600)\n"
         "  --trace              print one line per game-loop event and state change\n"
         "  --dev                development build: debug operations and overlays are allowed; in the\n"
         "                       window the keys S C V F P N L G start, complete, fail with revive, fail,\n"
         "                       go to the previous/next level, reset the level, reset the game, and K\n"
         "                       runs the kick demo (a runner charges a bot on the grid), O opens the\n"
         "                       consent screen\n"
         "  --at FRAME:OP        call a game-manager operation at that frame (repeatable; needs --dev).\n"
         "                       OP is Tap:NAME (a tap on the interface object of that name) or one of:\n" +
         ops +
         "  --seed S             seed of the random source (a number), for repeatable runs\n"
         "  --prefs PATH         preference store file (default: $XDG_DATA_HOME/tilefall/prefs.db)\n"
         "  --data DIR           data folder (default: the game's data/ folder)\n"
         "  --screenshot PATH    write a PNG of the last frame (after --frames N, default 60) and stop;\n"
         "                       with SDL_VIDEODRIVER=offscreen it needs no display\n"
         "  --catalogue-check    check the shop catalogue (Shop.json under --data) and that every released\n"
         "                       identifier (ShopReleased.json) still names its item, print a summary, stop\n"
         "  --catalogue-fix      rebuild the catalogue's derived fields (indexes, orders, rarity table,\n"
         "                       tab labels) and rewrite Shop.json in place, add its new identifiers to\n"
         "                       ShopReleased.json, then stop; refused if a released identifier would move\n"
         "  --autoplay           the autoplay agent plays, through the same touches a person makes\n"
         "  --levels N           with --headless --autoplay: play N levels in a row, print one line per\n"
         "                       level, then stop\n"
         "  --report PATH        with --levels: write the batch's JSON report to PATH\n"
         "  --help               show this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  auto fail = [&](std::string msg) {
    r.error = "tilefall: " + msg + " (see --help)";
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      if (!value(v) || !ParseUnsigned(v, n) || n == 0) return fail("--levels needs a positive number, got \"" + v + "\"");
      o.Levels = n;
    } else if (a == "--report") {
      if (!value(v) || v.empty()) return fail("--report needs a file path");
      o.ReportPath = v;
    } else if (a == "--help" || a == "-h") {
      o.Help = true;
    } else if (a == "--frames") {
      uint64_t n = 0;
      if (!value(v) || !ParseUnsigned(v, n) || n == 0) return fail("--frames needs a positive number, got \"" + v + "\"");
      o.Frames = n;
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (!value(v) || !ParseUnsigned(v, n)) return fail("--seed needs a non-negative number, got \"" + v + "\"");
      o.Seed = n;
    } else if (a == "--prefs") {
      if (!value(v) || v.empty()) return fail("--prefs needs a file path");
      o.PrefsPath = v;
    } else if (a == "--data") {
      if (!value(v) || v.empty()) return fail("--data needs a folder");
      o.DataDir = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file path");
      o.ScreenshotPath = v;
    } else if (a == "--at") {
      if (!value(v)) return fail("--at needs FRAME:OPERATION");
      auto colon = v.find(':');
      uint64_t frame = 0;
      if (colon == std::string::npos || !ParseUnsigned(v.substr(0, colon), frame) || frame == 0)
        return fail("--at needs FRAME:OPERATION with a positive frame, got \"" + v + "\"");
      std::string op = v.substr(colon + 1);
      const auto& ops = AtOperations();
      const bool tap = op.starts_with(kTapPrefix) && op.size() > std::size(kTapPrefix) - 1;
      if (!tap && std::find(ops.begin(), ops.end(), op) == ops.end())
        return fail("--at: unknown operation \"" + op + "\"");
      o.At.push_back({frame, op});
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  if (o.Levels && !(o.Autoplay && o.Headless)) return fail("--levels plays a batch: it needs --headless --autoplay");
  if (!o.ReportPath.empty() && !o.Levels) return fail("--report writes a batch's report: it needs --levels");
  if (o.CatalogueCheck && o.CatalogueFix) return fail("--catalogue-check and --catalogue-fix are separate commands; give one");
  if (!o.At.empty() && !o.Dev) return fail("--at is a development-build option; add --dev");
  if (!o.ScreenshotPath.empty() && o.Headless) return fail("--screenshot renders a frame, so it cannot be used with --headless");
  return r;
}

}  // namespace tilefall
