// tf_soak_check --report PATH --prefs PATH --levels N [--data DIR] [--minutes M]
// Checks one autoplay batch that began on a fresh store: its report level by level, then what
// the store kept. Prints one line per broken rule, each naming the level's place in the batch,
// and exits with 1; 0 when every rule holds; 2 when the inputs cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AutoplayBatch.h"
#include "app/SceneSettings.h"
#include "core/StorageManagerBase.h"
#include "engine/assets/AssetStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "game/GameConfig.h"
#include "tools/soak/SoakRules.h"

namespace {

using namespace tilefall::soak;

// Returns the exit code for inputs that cannot be read, so callers can return its result directly.
// It writes to stderr, which keeps stdout for the broken rules and the summary.
int Usage(const char* why) {
  std::fprintf(stderr,
               "tf_soak_check: %s\n"
               "usage: tf_soak_check --report PATH --prefs PATH --levels N [--data DIR] [--minutes M]\n",
               why);
  return 2;
}

// The limits the data sets: a round is a fixed cycle of timed phases, so a level's time bounds
// its rounds too.
// The store stays loaded while the stored values are read, so they are read through the same
// configuration as the game's (which coin presentation, the initial coins).
bool ReadLimits(engine::AssetStore& store, double minutes, Limits& limits, std::string* error) {
  // Made current before the configuration is asked for, as Instance is given no store. It stays
  // current after this returns, until main clears it.
  engine::AssetStore::SetCurrent(&store);
  const VantrelSDKSlim::GameConfig* config = VantrelSDKSlim::GameConfig::Instance();
  const tilefall::SceneSettings* scene = config ? store.Load<tilefall::SceneSettings>() : nullptr;
  // Covers both failures: without a configuration the scene settings are not even loaded and the
  // pointer is null too.
  if (!scene) {
    *error = store.LastError() ? store.LastError()->What() : "cannot read the data";
    return false;
  }
  const GamePlayVariablesEditor& play = config->GamePlay;
  const double round =
      play.BetweenRoundsDuration + play.ShowImagesDuration + play.ShowTargetDuration + play.PlatformFallingDuration;
  limits.StartLevel = scene->StorageManager.DefaultStartlevel;
  if (auto coin = config->HUD.CollectableData.find(VantrelSDKSlim::Collectable::eCollectableType::Coin);
      coin != config->HUD.CollectableData.end())
    limits.InitialCoins = coin->second.InitialValue;
  limits.MaxSeconds = minutes * 60;
  // Only whole rounds count: at 10 minutes and a cycle of 12.5 s this is 600 / 12.5 = 48. The test
  // for a positive cycle avoids dividing by 0.
  limits.MaxRounds = round > 0 ? static_cast<int>(std::floor(limits.MaxSeconds / round)) : 0;
  // Taken from a default recorder, so this check follows the batch's own time limit instead of
  // repeating the number.
  limits.BatchCutOff = tilefall::BatchRecorder().LevelTimeLimit;
  return true;
}

bool ReadStored(const std::string& path, int startLevel, Stored& out, std::string* error) {
  if (!std::filesystem::is_regular_file(path)) {
    *error = "no store at " + path;
    return false;
  }
  engine::SqlitePreferenceStore::OpenResult opened = engine::SqlitePreferenceStore::Open(path);
  // A message alone is a failure, even when a store came with it: values from a store opened with
  // a complaint are not checked.
  if (!opened.store || !opened.message.empty()) {
    *error = path + ": " + (opened.message.empty() ? std::string("cannot be opened") : opened.message);
    return false;
  }
  // The store is made current before the manager below exists, and the inner block destroys the
  // manager before the store is withdrawn and closed.
  engine::PreferenceStore::SetCurrent(opened.store.get());
  {
    // Read as the game reads it.
    VantrelSDKSlim::StorageManager storage;
    storage.DefaultStartlevel = startLevel;
    out.Level = storage.HighScoreLevel();
    out.Wins = storage.TotalGameWins();
    out.Attempts = storage.TotalAttempts();
    out.LevelAttempts = storage.CurrentLevelAttempts();
    out.Launches = storage.GameLaunchCount();
    out.HighScore = storage.HighScore();
    out.Coins = storage.CoinsAmount();
    // Kept apart from the coins, and added to them by CheckCoinLedger: 120 stored and 5 pending
    // balance as 125.
    out.CoinsPending = storage.PendingCollectable(VantrelSDKSlim::Collectable::eCollectableType::Coin);
    out.VideosWatched = storage.TotalVideosWatched();
    out.InterstitialsWatched = storage.TotalInterstitialsWatched();
  }
  // Cleared while the store is still open, because it is destroyed when this function returns.
  engine::PreferenceStore::SetCurrent(nullptr);
  return true;
}

}  // namespace

// The limits are read first because the stored values need the start level from them. Any
// unreadable input ends the run with 2 before a rule is checked; after that all three checks run,
// so one broken rule does not hide the others.
int main(int argc, char** argv) {
  std::string reportPath, prefsPath, dataDir;
  // Stays at -1 until --levels is given, so a missing option is told from a count of 0, which is
  // accepted.
  long levels = -1;
  double minutes = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option takes a value, so a last argument standing alone is an error whatever its name.
    if (i + 1 >= argc) return Usage(("missing the value of " + arg).c_str());
    const char* value = argv[++i];
    char* end = nullptr;
    if (arg == "--report") reportPath = value;
    else if (arg == "--prefs") prefsPath = value;
    else if (arg == "--data") dataDir = value;
    else if (arg == "--levels") levels = std::strtol(value, &end, 10);
    else if (arg == "--minutes") minutes = std::strtod(value, &end);
    else return Usage(("unknown option " + arg).c_str());
    // Only the numeric options set end. Text left over, as in "12x", or nothing converted at all,
    // as with an empty value, is rejected.
    if (end && (*end || end == value)) return Usage(("bad number for " + arg).c_str());
  }
  // Written as a negation so that "nan", which strtod accepts, is refused along with 0 and
  // negative times.
  if (reportPath.empty() || prefsPath.empty() || levels < 0 || !(minutes > 0))
    return Usage("--report, --prefs and --levels are needed");

  Limits limits;
  limits.LevelsWanted = static_cast<int>(levels);
  std::string error;
  // Lives to the end of main, since ReadLimits leaves it set as the current store.
  engine::AssetStore assets(dataDir.empty() ? engine::AssetStore::DefaultRoot() : std::filesystem::path(dataDir));
  if (!ReadLimits(assets, minutes, limits, &error)) return Usage(error.c_str());
  std::ifstream in(reportPath, std::ios::binary);
  if (!in) return Usage(("cannot read " + reportPath).c_str());
  std::stringstream text;
  text << in.rdbuf();
  Report report;
  // ReadReport returns a text only when it fails, so having a value here means an error.
  if (auto bad = ReadReport(text.str(), reportPath, report)) return Usage(bad->c_str());
  Stored stored;
  if (!ReadStored(prefsPath, limits.StartLevel, stored, &error)) return Usage(error.c_str());

  std::vector<Violation> found = CheckLevels(report, limits);
  for (Violation& v : CheckStored(report, stored, limits)) found.push_back(std::move(v));
  std::string note;
  for (Violation& v : CheckCoinLedger(report, stored, limits, &note)) found.push_back(std::move(v));
  for (const Violation& v : found) {
    // A place may lie one past the last entry: that is the level that never finished, which has no
    // stored level to print. Place 0 stands for the batch as a whole.
    if (v.Place > 0 && v.Place <= static_cast<int>(report.levels.size()))
      std::printf("level %d of the batch (stored level %d): %s\n", v.Place, report.levels[v.Place - 1].level,
                  v.What.c_str());
    else if (v.Place > 0)
      std::printf("level %d of the batch: %s\n", v.Place, v.What.c_str());
    else
      std::printf("after the batch: %s\n", v.What.c_str());
  }
  // The summary is printed whether or not rules were broken.
  int won = 0, rounds = 0;
  double longest = 0;
  for (const ReportLevel& r : report.levels) {
    won += r.result == "won";
    rounds = std::max(rounds, r.rounds);
    longest = std::max(longest, r.duration);
  }
  // CheckLevels applies both time limits, so the smaller one is the limit shown.
  std::printf("%zu levels, %d won, up to level %d; at most %d rounds (limit %d) and %.1f s (limit %.0f s); %s\n",
              report.levels.size(), won, stored.Level, rounds, limits.MaxRounds, longest,
              std::min(limits.MaxSeconds, limits.BatchCutOff), note.c_str());
  // Withdrawn before assets is destroyed at the end of main.
  engine::AssetStore::SetCurrent(nullptr);
  return found.empty() ? 0 : 1;
}
