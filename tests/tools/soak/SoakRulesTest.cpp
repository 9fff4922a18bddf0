// The soak run's rules over a small batch: a clean one passes, and each kind of fault is caught
// at the level where it shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/soak/SoakRules.h"

using namespace tilefall::soak;

namespace {

// Won level 1, lost level 2, then won it: a fresh store ends on level 3 with no attempts on it.
struct Batch {
  // A default Batch is fault-free, and the fault tests each change a fresh copy. The report, the
  // stored end state and the limits must therefore stay consistent with one another: a change to
  // one of them here usually needs a matching change in the others.
  Report report;
  Stored stored;
  Limits limits;
  Batch() {
    // The last number before the empty braces is bots_fallen. Both wins have 2, the full number of
    // bots, and the loss has 1. A win with fewer would itself be a violation.
    report.levels = {{1, "Theme1", 3, 2, 1, "won", 4.2, 1, 2, {}, {}},
                     {2, "Theme1", 4, 2, 2, "lost", 20.5, 6, 1, {}, {}},
                     {2, "Theme1", 4, 2, 1, "won", 9.9, 3, 2, {}, {}}};
    // These follow from the three results: two wins move the level from 1 to 3, the one loss
    // counts in Attempts for good, and LevelAttempts is back at 0 because the win on level 2
    // cleared it.
    stored = {.Level = 3, .Wins = 2, .Attempts = 1, .LevelAttempts = 0, .Launches = 1};
    // BatchCutOff is below MaxSeconds, so a long level meets the cut-off first. A case that wants
    // to reach the 600 second limit has to raise the cut-off as well.
    limits = {.LevelsWanted = 3, .StartLevel = 1, .MaxRounds = 57, .MaxSeconds = 600, .BatchCutOff = 300};
  }
  // Joins the violations of the single levels with those of the end state. The coin ledger is not
  // part of it and has its own test below.
  std::vector<Violation> Check() const {
    std::vector<Violation> all = CheckLevels(report, limits);
    for (Violation& v : CheckStored(report, stored, limits)) all.push_back(v);
    return all;
  }
};

// One line per violation with its place, for failure messages; an empty list gives an empty
// string.
std::string Describe(const std::vector<Violation>& found) {
  std::string out;
  for (const Violation& v : found) out += "  " + std::to_string(v.Place) + ": " + v.What + "\n";
  return out;
}

// The baseline for the table below: if the untouched batch had violations of its own, a fault case
// could match one of those instead of the fault it plants.
TEST(SoakRulesTest, ACleanBatchPasses) {
  const Batch batch;
  EXPECT_TRUE(batch.Check().empty()) << Describe(batch.Check());
}

TEST(SoakRulesTest, EachFaultIsCaughtAtItsLevel) {
  struct Case {
    const char* name;
    std::function<void(Batch&)> breakIt;
    // Otherwise the level's position in the report counted from 1, so a fault planted in levels[1]
    // is expected at place 2. A level that is missing gets the next place: 4 levels wanted and 3
    // reported gives place 4.
    int place;  // 0: the end state
    // A fragment of the violation's text, so rewording a rule's message in a way that breaks the
    // fragment fails the case.
    const char* says;
  } cases[] = {
      {"a win that does not advance", [](Batch& b) { b.report.levels[1].level = 1, b.report.levels[2].level = 1; },
       1, "then level 1 was played, not 2"},
      {"a loss that advances", [](Batch& b) { b.report.levels[2].level = 3; }, 2, "not 2"},
      {"a fresh store on another level", [](Batch& b) { b.report.levels[0].level = 2; }, 1, "a fresh store"},
      {"level 0", [](Batch& b) { b.report.levels[0].level = 0, b.limits.StartLevel = 0; }, 1, "below 1"},
      {"an unknown result", [](Batch& b) { b.report.levels[1].result = "draw"; }, 2, "neither won nor lost"},
      {"a win with a bot still dry", [](Batch& b) { b.report.levels[2].bots_fallen = 1; }, 3, "still out of the water"},
      {"a bot that fell twice", [](Batch& b) { b.report.levels[1].bots_fallen = 3; }, 2, "3 bots fell, of 2"},
      {"too many rounds", [](Batch& b) { b.report.levels[1].rounds = 58; }, 2, "over the limit of 57"},
      {"cut off by the batch", [](Batch& b) { b.report.levels[1].duration = 300; }, 2, "it hangs"},
      {"past the time limit", [](Batch& b) { b.limits.BatchCutOff = 900, b.report.levels[1].duration = 600.5; }, 2,
       "it hangs"},
      {"a level that never ended", [](Batch& b) { b.limits.LevelsWanted = 4; }, 4, "never finished"},
      {"a negative count", [](Batch& b) { b.report.levels[0].kicks = -1; }, 1, "negative"},
      {"wins not stored", [](Batch& b) { b.stored.Wins = 1; }, 0, "1 wins, the report has 2"},
      {"a loss not stored", [](Batch& b) { b.stored.Attempts = 0; }, 0, "0 lost attempts"},
      {"the level not stored", [](Batch& b) { b.stored.Level = 2; }, 0, "level 2 after the last result, not 3"},
      {"attempts kept past a win", [](Batch& b) { b.stored.LevelAttempts = 1; }, 0, "ends with 0 losses"},
      {"a counter below zero", [](Batch& b) { b.stored.HighScore = -5; }, 0, "high score -5 is below 0"},
      {"a second launch", [](Batch& b) { b.stored.Launches = 2; }, 0, "2 launches"},
  };
  // Each case starts from a new Batch, so no fault carries over into the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Batch batch;
    c.breakIt(batch);
    const std::vector<Violation> found = batch.Check();
    bool seen = false;
    // One violation with the right place and text is enough, and others may stand beside it. A
    // single change can break several rules: turning the loss into a "draw" also leaves the stored
    // loss without a match in the report.
    for (const Violation& v : found) seen |= v.Place == c.place && v.What.find(c.says) != std::string::npos;
    EXPECT_TRUE(seen) << "wanted at " << c.place << ": " << c.says << "\ngot:\n" << Describe(found);
  }
}

// Won level 1, then lost level 2 twice: the store stays on level 2 with 1 win, and both losses
// count in Attempts as well as in LevelAttempts, since no win followed to clear the latter.
TEST(SoakRulesTest, LossesAtTheEndStayOnTheStoredLevel) {
  Batch batch;
  batch.report.levels[2].result = "lost";
  batch.report.levels[2].bots_fallen = 0;
  batch.stored = {.Level = 2, .Wins = 1, .Attempts = 2, .LevelAttempts = 2, .Launches = 1};
  EXPECT_TRUE(batch.Check().empty()) << Describe(batch.Check());
}

// The coin ledger: the store holds the initial coins plus what the report paid, coins in the air
// included; a report without coins balances against the initial coins alone.
TEST(SoakRulesTest, TheCoinLedgerBalancesToTheCoin) {
  // Expected coins are the initial coins plus those paid minus those spent, against stored coins
  // plus pending ones. Without a total in the report, the levels' own coins are added up, as "paid
  // twice" shows: 90 reported, 180 stored.
  struct Case {
    const char* name;
    std::function<void(Batch&)> set;
    const char* says;  // nullptr: balanced
  } cases[] = {
      {"nothing paid, nothing stored", [](Batch&) {}, nullptr},
      {"nothing paid, the initial coins", [](Batch& b) { b.limits.InitialCoins = 50, b.stored.Coins = 50; }, nullptr},
      {"paid and stored", [](Batch& b) {
         // The level payments must add up to the total: 90 + 360 = 450.
         b.report.levels[0].coins = 90, b.report.levels[2].coins = 360, b.report.coins_paid = 450;
         b.report.balance = 450, b.stored.Coins = 450;
       }, nullptr},
      {"some still in the air", [](Batch& b) {
         // No level lists its coins here, and the total alone still balances: 400 stored + 50
         // pending = 450.
         b.report.coins_paid = 450, b.report.balance = 450, b.stored.Coins = 400, b.stored.CoinsPending = 50;
       }, nullptr},
      {"a coin short", [](Batch& b) { b.report.coins_paid = 450, b.stored.Coins = 449; }, "holds 449 (+0 in the air), not 450 ("},
      {"paid twice", [](Batch& b) { b.report.levels[1].coins = 90, b.stored.Coins = 180; }, "not 90"},
      {"levels and sum disagree", [](Batch& b) {
         // The store agrees with the total of 100, so the only disagreement is with the levels'
         // sum of 90.
         b.report.levels[0].coins = 90, b.report.coins_paid = 100, b.stored.Coins = 100;
       }, "add up to 90"},
      {"a balance the store lacks", [](Batch& b) { b.report.coins_paid = 10, b.report.balance = 20, b.stored.Coins = 10; },
       "balance is 20"},
      {"a negative payment", [](Batch& b) { b.report.levels[1].coins = -5, b.stored.Coins = -5; }, "paid -5 coins"},
      {"paid and partly spent in the shop", [](Batch& b) {
         // 450 paid - 200 spent leaves 250, which both the report's balance and the store hold.
         b.report.levels[0].coins = 450, b.report.levels[1].spent = 200, b.report.coins_paid = 450;
         b.report.spent = 200, b.report.balance = 250, b.stored.Coins = 250;
       }, nullptr},
      {"a purchase the store never took", [](Batch& b) {
         // The store still holds all 450, as if the 200 had not been taken.
         b.report.coins_paid = 450, b.report.spent = 200, b.stored.Coins = 450;
       }, "not 250 (0 to start with, 450 paid and 200 spent)"},
      {"levels and total spending disagree", [](Batch& b) {
         // The store is right at 200 - 200 = 0; only the levels' 100 against the total of 200 is
         // wrong.
         b.report.levels[0].spent = 100, b.report.spent = 200, b.report.coins_paid = 200, b.stored.Coins = 0;
       }, "add up to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Batch batch;
    c.set(batch);
    std::string note;
    // The note is written whether or not the ledger balances, so both outcomes check its text.
    const std::vector<Violation> found = CheckCoinLedger(batch.report, batch.stored, batch.limits, &note);
    if (!c.says) {
      EXPECT_TRUE(found.empty()) << Describe(found);
      EXPECT_NE(note.find("balanced"), std::string::npos) << note;
      continue;
    }
    bool seen = false;
    // Only the text is compared here, not the place.
    for (const Violation& v : found) seen |= v.What.find(c.says) != std::string::npos;
    EXPECT_TRUE(seen) << "wanted: " << c.says << "\ngot:\n" << Describe(found);
    EXPECT_NE(note.find("NOT balanced"), std::string::npos) << note;
  }
}

TEST(SoakRulesTest, AMalformedReportNamesTheFileAndTheField) {
  Report report;
  // ReadReport returns an error text, or nothing on success. The path in the error counts from 0,
  // so the second level is levels[1].
  auto error = ReadReport(R"({"seed": 1, "levels": [{"level": 1}, {"level": "two"}]})", "r.json", report);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("r.json"), std::string::npos) << *error;
  EXPECT_NE(error->find("$.levels[1].level"), std::string::npos) << *error;
  EXPECT_FALSE(ReadReport(R"({"seed": 1, "levels": [], "coins": 3})", "r.json", report)) << "new fields are fine";
  // This has to be an ASSERT: levels[0] below does not exist if the read fails.
  ASSERT_FALSE(ReadReport(R"({"seed": 1, "levels": [{"level": 1, "coins": 90}], "coins_paid": 90})", "r.json", report));
  EXPECT_EQ(report.levels[0].coins, 90);
  EXPECT_EQ(report.coins_paid, 90);
  EXPECT_FALSE(report.balance) << "a report without its balance leaves it unset";
}

}  // namespace
