// What a soak run must hold after every level of an autoplay batch (its JSON report, read
// through the data reader so a bad report names its field) and at the end of a batch that began
// on a fresh store (the values the store kept). Each broken rule is one violation naming the
// level's place in the batch, which is the --levels count that replays it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/JsonSerializer.h"
#include "engine/assets/Reflect.h"

namespace tilefall::soak {

// One entry of the batch's report; the names are the report's own.
struct ReportLevel {
  int level = 0;
  std::string theme;
  int grid = 0;
  int bots = 0;
  int rounds = 0;
  std::string result;
  double duration = 0;
  int kicks = 0;
  int bots_fallen = 0;
  std::optional<int64_t> coins;  // paid in the level, once the end screens pay
  std::optional<int64_t> spent;  // taken by the shop during the level or on the way to the next
  TF_FIELDS(level, theme, grid, bots, rounds, result, duration, kicks, bots_fallen, coins, spent)
};

struct Report {
  uint64_t seed = 0;
  std::vector<ReportLevel> levels;
  std::optional<int64_t> coins_paid;  // the sum of the levels' coins
  std::optional<int64_t> balance;     // the stored coins when the batch ended
  std::optional<int64_t> spent;       // the sum of the levels' shop purchases
  TF_FIELDS(seed, levels, coins_paid, balance, spent)
};

// What the store holds once the batch has ended.
struct Stored {
  int Level = 0;  // the level the next launch starts on
  int Wins = 0;
  int Attempts = 0;       // losses, all levels
  int LevelAttempts = 0;  // losses on the stored level
  int Launches = 0;
  int HighScore = 0;
  int Coins = 0;
  int CoinsPending = 0;  // paid, still in the air when the run stopped
  int VideosWatched = 0;
  int InterstitialsWatched = 0;
};

struct Limits {
  int LevelsWanted = 0;
  int StartLevel = 1;        // a fresh store's first level
  int InitialCoins = 0;      // a fresh store's coins
  int MaxRounds = 0;         // no level plays more rounds
  double MaxSeconds = 0;     // nor lasts longer: past this it hangs
  double BatchCutOff = 0;    // the batch ends a level still running then, as lost
};

struct Violation {
  int Place = 0;  // 1-based place of the level in the batch; 0: the batch as a whole
  std::string What;
};

// Parses the report; the error names `source` and the field.
inline std::optional<std::string> ReadReport(std::string_view text, std::string_view source, Report& out) {
  engine::JsonReadOptions options;
  options.AllowUnknownFields = true;  // a report that learnt more still holds these rules
  if (auto error = engine::FromJson(text, out, options, source)) return error->What();
  return std::nullopt;
}

inline std::vector<Violation> CheckLevels(const Report& report, const Limits& limits) {
  std::vector<Violation> out;
  const std::vector<ReportLevel>& levels = report.levels;
  auto fail = [&out](size_t i, std::string what) { out.push_back({static_cast<int>(i) + 1, std::move(what)}); };
  if (static_cast<int>(levels.size()) != limits.LevelsWanted) {
    out.push_back({static_cast<int>(levels.size()) + 1,
                   "the batch ended after " + std::to_string(levels.size()) + " of " +
                       std::to_string(limits.LevelsWanted) + " levels: this one never finished"});
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    const ReportLevel& r = levels[i];
    const bool won = r.result == "won";
    if (!won && r.result != "lost") fail(i, "result \"" + r.result + "\" is neither won nor lost");
    if (r.level < 1) fail(i, "stored level " + std::to_string(r.level) + " is below 1");
    if (i == 0 && r.level != limits.StartLevel)
      fail(i, "a fresh store starts on level " + std::to_string(r.level) + ", not " +
                  std::to_string(limits.StartLevel));
    if (i + 1 < levels.size()) {
      const int expected = won ? r.level + 1 : r.level;
      if (levels[i + 1].level != expected)
        fail(i, std::string(won ? "won" : "lost") + " level " + std::to_string(r.level) + ", then level " +
                    std::to_string(levels[i + 1].level) + " was played, not " + std::to_string(expected));
    }
    if (r.grid < 1 || r.bots < 0 || r.rounds < 0 || r.kicks < 0 || r.bots_fallen < 0 || !(r.duration >= 0))
      fail(i, "a negative count or time in the report");
    if (r.bots_fallen > r.bots)
      fail(i, std::to_string(r.bots_fallen) + " bots fell, of " + std::to_string(r.bots));
    if (won && r.bots_fallen != r.bots)
      fail(i, "won with " + std::to_string(r.bots - r.bots_fallen) + " bots still out of the water");
    if (r.rounds > limits.MaxRounds)
      fail(i, std::to_string(r.rounds) + " rounds, over the limit of " + std::to_string(limits.MaxRounds));
    if (r.duration >= limits.BatchCutOff || r.duration > limits.MaxSeconds) {
      char seconds[64];
      std::snprintf(seconds, sizeof seconds, "%.1f", r.duration);
      fail(i, std::string("ran ") + seconds + " game seconds: it hangs");
    }
  }
  return out;
}

// The end state of a batch that began on a fresh store.
inline std::vector<Violation> CheckStored(const Report& report, const Stored& stored, const Limits& limits) {
  std::vector<Violation> out;
  auto fail = [&out](std::string what) { out.push_back({0, "stored: " + std::move(what)}); };
  for (auto [name, value] : {std::pair<const char*, int>{"wins", stored.Wins},
                             {"attempts", stored.Attempts},
                             {"attempts on the level", stored.LevelAttempts},
                             {"launches", stored.Launches},
                             {"high score", stored.HighScore},
                             {"coins", stored.Coins},
                             {"coins in the air", stored.CoinsPending},
                             {"videos watched", stored.VideosWatched},
                             {"interstitials watched", stored.InterstitialsWatched}})
    if (value < 0) fail(std::string(name) + " " + std::to_string(value) + " is below 0");
  if (stored.Level < 1) fail("level " + std::to_string(stored.Level) + " is below 1");
  if (stored.Launches != 1) fail(std::to_string(stored.Launches) + " launches, for one run");
  int wins = 0, losses = 0, trailingLosses = 0;
  for (const ReportLevel& r : report.levels) {
    const bool won = r.result == "won";
    wins += won;
    losses += !won;
    trailingLosses = won ? 0 : trailingLosses + 1;
  }
  if (stored.Wins != wins) fail(std::to_string(stored.Wins) + " wins, the report has " + std::to_string(wins));
  if (stored.Attempts != losses)
    fail(std::to_string(stored.Attempts) + " lost attempts, the report has " + std::to_string(losses));
  if (!report.levels.empty()) {
    const ReportLevel& last = report.levels.back();
    const int level = last.result == "won" ? last.level + 1 : last.level;
    if (stored.Level != level)
      fail("level " + std::to_string(stored.Level) + " after the last result, not " + std::to_string(level));
    if (stored.LevelAttempts != trailingLosses)
      fail(std::to_string(stored.LevelAttempts) + " attempts on the level, the report ends with " +
           std::to_string(trailingLosses) + " losses on it");
  } else if (stored.Level != limits.StartLevel) {
    fail("level " + std::to_string(stored.Level) + " with nothing played");
  }
  return out;
}

// Coins paid against the stored amount: the store holds the fresh store's coins plus what the
// report says was paid, less what the shop took, to the coin, counting coins still in the air
// (paid at the next start). A report that pays nothing yet balances against the initial
// coins. `note` sums it up for the closing line.
inline std::vector<Violation> CheckCoinLedger(const Report& report, const Stored& stored, const Limits& limits,
                                              std::string* note) {
  std::vector<Violation> out;
  int64_t levelSum = 0;
  bool perLevel = false;
  for (size_t i = 0; i < report.levels.size(); ++i) {
    const std::optional<int64_t>& c = report.levels[i].coins;
    if (!c) continue;
    perLevel = true;
    levelSum += *c;
    if (*c < 0) out.push_back({static_cast<int>(i) + 1, "paid " + std::to_string(*c) + " coins"});
  }
  const int64_t paid = report.coins_paid ? *report.coins_paid : levelSum;
  if (report.coins_paid && perLevel && *report.coins_paid != levelSum)
    out.push_back({0, "coins: the report pays " + std::to_string(*report.coins_paid) + " in all but its levels add up to " +
                          std::to_string(levelSum)});
  int64_t levelSpent = 0;
  bool spentPerLevel = false;
  for (size_t i = 0; i < report.levels.size(); ++i) {
    const std::optional<int64_t>& s = report.levels[i].spent;
    if (!s) continue;
    spentPerLevel = true;
    levelSpent += *s;
    if (*s < 0) out.push_back({static_cast<int>(i) + 1, "spent " + std::to_string(*s) + " coins"});
  }
  const int64_t spent = report.spent ? *report.spent : levelSpent;
  if (report.spent && spentPerLevel && *report.spent != levelSpent)
    out.push_back({0, "coins: the report spends " + std::to_string(*report.spent) + " in all but its levels add up to " +
                          std::to_string(levelSpent)});
  const int64_t held = int64_t{stored.Coins} + stored.CoinsPending;
  const int64_t expected = int64_t{limits.InitialCoins} + paid - spent;
  if (held != expected)
    out.push_back({0, "coins: the store holds " + std::to_string(stored.Coins) + " (+" +
                          std::to_string(stored.CoinsPending) + " in the air), not " + std::to_string(expected) + " (" +
                          std::to_string(limits.InitialCoins) + " to start with, " + std::to_string(paid) +
                          " paid and " + std::to_string(spent) + " spent)"});
  if (report.balance && *report.balance != held)
    out.push_back({0, "coins: the report's balance is " + std::to_string(*report.balance) + ", the store holds " +
                          std::to_string(held)});
  *note = "coins: " + std::to_string(paid) + " paid, " + std::to_string(spent) + " spent, " +
          std::to_string(stored.Coins) + " stored" +
          (stored.CoinsPending ? " (+" + std::to_string(stored.CoinsPending) + " in the air)" : std::string()) +
          (out.empty() ? ", balanced" : ", NOT balanced");
  return out;
}

}  // namespace tilefall::soak
