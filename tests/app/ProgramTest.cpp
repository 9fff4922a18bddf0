// Runs the real tilefall program as a child process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/SqlitePreferenceStore.h"
#include "support/ProgramRunner.h"
#include "support/Paths.h"

namespace fs = std::filesystem;

namespace {

using tilefall::testing::Launch;
using tilefall::testing::RunResult;
using tilefall::testing::StartedTilefall;
using tilefall::testing::Tilefall;

// Seeds a preference through the game's own store class, so the file has the layout the child
// process expects. ASSERT_TRUE returns from this helper alone and not from the test, so a caller
// that must stop on a failed seed has to check HasFatalFailure afterwards, as
// EveryStoreStateStartsTheGame does. The check keeps a value that would live in memory only from
// passing for a stored one.
void SaveInt(const fs::path& prefs, const char* key, int value) {
  auto opened = engine::SqlitePreferenceStore::Open(prefs);
  ASSERT_TRUE(opened.store->Persistent()) << opened.message;
  // The opened store is local and goes out of scope on return, before the caller starts a child on
  // the same file.
  opened.store->SetInt(key, value);
}

// The same key that StoredInt reads back in the tests below. The number is the level the next run
// starts with: after SaveLevel(file, 3) the first load in the trace says level=3.
void SaveLevel(const fs::path& prefs, int level) { SaveInt(prefs, "HighScoreLevel", level); }

// What the file holds under `key`, read as another process would, while the game may run.
std::optional<int> StoredInt(const fs::path& prefs, const char* key) {
  // Stays empty when the file is missing, has no such table, stays locked or holds no such row. An
  // empty optional is unequal to any int, so EXPECT_EQ reports it and the polling loop in the
  // full-disk test simply tries again.
  std::optional<int> value;
  sqlite3* db = nullptr;
  // Read-only without the create flag: a missing file stays missing, so looking at the store can't
  // bring one into being.
  if (sqlite3_open_v2(prefs.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The running game may hold the lock for a moment (a retried commit); wait for it as any reader would.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    // When preparing fails, stmt stays null, and sqlite3_finalize below accepts null, so both
    // outcomes share one clean-up path.
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      // SQLITE_STATIC makes no copy of the key. That holds here because the caller's string
      // outlives the statement, which is finalized before the function returns.
      sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
      // One step is enough, as just the first matching row is wanted. No row leaves the value
      // empty, which callers can tell apart from a stored 0.
      if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  // Runs even after a failed open, since SQLite usually hands back a handle then too and it has to
  // be released. A null handle is accepted.
  sqlite3_close_v2(db);
  return value;
}

// The level of the first level load in a --trace run; 0 when there is none.
int FirstLevel(const std::string& out) {
  // atoi reads from just behind the marker and stops at the first character that is no digit, so
  // "level=12" followed by a line break gives 12. Because state=Idle is part of the marker, loads
  // reported in another state are passed over.
  const std::string marker = "OnLevelLoaded state=Idle level=";
  const size_t at = out.find(marker);
  return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + marker.size());
}

// Looks at the folder itself and not below it, and matches the mark anywhere in a file name. The
// iterator throws when the folder can't be opened, so permissions have to be restored before this
// is called.
int DamagedCopies(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
  return n;
}

// Gives the whole first line that contains the part, without its line break, or an empty string
// when there is none. For the text "ab\ncde\n" and the part "d", the match is at 4, the break
// before it at 2, so the line starts at 3 and the result is "cde".
std::string LineWith(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return {};
  const size_t begin = text.rfind('\n', at);
  // No break before the match means it sits on the first line, which starts at 0.
  const size_t start = begin == std::string::npos ? 0 : begin + 1;
  // On a last line without a break, find returns npos; npos minus start is still at least the
  // length left, and substr cuts it at the end of the text.
  return text.substr(start, text.find('\n', at) - start);
}

// Moves on by one character after each match, so overlapping ones count too: "aa" occurs twice in
// "aaa". An empty part would match at every position, which is why the store test asks for a count
// of its message only when the message isn't empty.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
using Json = nlohmann::ordered_json;

// Gives each test its own scratch folder and a store path inside it. googletest builds a new
// fixture object for each test, so what one test stores isn't seen by another; several runs within
// one test share the store unless the test clears the folder.
class ProgramTest : public tilefall::testing::ScratchDirTest {
 protected:
  ProgramTest() : ScratchDirTest("tilefall-program") {}
  void SetUp() override {
    // The base set-up comes first, so that whatever it prepares is in place before a path is built
    // from dir.
    ScratchDirTest::SetUp();
    prefs = (dir / "prefs.db").string();
  }
  // One headless frame over a fresh copy of the shipped data with one file's JSON changed.
  RunResult StartWithChangedData(const char* file, const std::function<void(Json&)>& change) {
    // The copy lies beside prefs.db in the scratch folder, so clearing it leaves the store alone
    // and the shipped data is never written to.
    const fs::path data = dir / "data";
    // Needed on the second and later calls in a test: the change made before would otherwise still
    // be there, and fs::copy without an overwrite option fails on files that exist.
    fs::remove_all(data);
    fs::copy(fs::path(TILEFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    Json j;
    {
      // The inner block closes the input before the same file is opened again for writing.
      std::ifstream in(data / file);
      // The arguments mean no parser callback, an exception on malformed text, and comments
      // skipped. The comments are therefore gone from the file written back, while the ordered
      // JSON type keeps the keys in their order.
      j = Json::parse(in, nullptr, true, /*ignore_comments=*/true);
    }
    // The change works on the parsed tree with operator[], which adds a key that isn't there. The
    // case with the unknown remote value MaxContinues relies on this; a misspelt path in a new
    // case would also add a key quietly instead of altering the intended one.
    change(j);
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before the child process reads it.
    std::ofstream(data / file) << j.dump(2);
    return Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + prefs);
  }
  // One row for ExpectRefused: the file to alter, relative to the data folder, the edit to its
  // parsed JSON, and the message it must cause.
  struct Change {
    const char* file;
    std::function<void(Json&)> change;
    const char* expect;  // the whole line but the folder
  };
  // Each change alone stops start-up with exit code 2 and one line naming the file, path and fault.
  void ExpectRefused(std::initializer_list<Change> changes) {
    for (const Change& c : changes) {
      // The rows share the assertions below, so the expected line is attached to a failure to tell
      // which row it belongs to. EXPECT rather than ASSERT lets the remaining rows run.
      SCOPED_TRACE(c.expect);
      RunResult r = StartWithChangedData(c.file, c.change);
      EXPECT_EQ(r.exitCode, 2) << r.out;
      // Compares the complete output, so a second line, a warning or a changed word fails. For a
      // row expecting "Skins.json: $.Figure.BodyMass: ..." the output must be the data folder, a
      // slash, that text and one line break.
      EXPECT_EQ(r.out, (dir / "data").string() + "/" + c.expect + "\n");
    }
  }
  // Kept as a string because the tests join it into command lines.
  std::string prefs;
};

TEST_F(ProgramTest, HeadlessTraceShowsTheLevelLoadedOnTheFirstFrame) {
  RunResult r = Tilefall("--headless --frames 300 --trace --prefs " + prefs);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The frame number is right-aligned in six columns, hence five spaces before 1. The expected
  // texts with frames 5 and 10 in the next test are padded the same way.
  EXPECT_NE(r.out.find("[frame     1] OnLevelLoaded state=Idle level=1"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, DebugOperationsDriveTheGameAndTheLevelIsStored) {
  // The operations are spaced five frames apart so that each one's effect can be told from the
  // next by its frame number. Winning level 1 at frame 10 still reports level=1; the reset at 15
  // is the first line to report level=2. The failure at 20 and the reset at 25 must leave it at 2.
  RunResult r = Tilefall("--headless --dev --trace --frames 40 --prefs " + prefs +
                   " --at 5:StartGame --at 10:LevelCompleted --at 15:ResetGame --at 20:SimulateLevelFailed"
                   " --at 25:SimulateResetGame");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The failure is looked for without a frame number, so it may be reported on any frame; the
  // others are tied to the frame of their operation.
  for (const char* line : {"[frame     5] OnLevelStarted state=Playing level=1",
                           "[frame    10] OnLevelCompleted state=Finished level=1",
                           "[frame    15] OnGameReset state=Idle level=2", "OnLevelFailedNoContinue state=GameOver level=2",
                           "[frame    25] OnGameReset state=Idle level=2"})
    EXPECT_NE(r.out.find(line), std::string::npos) << "missing: " << line << "\n" << r.out;
  // A second process on the same store, without any operation, so the level it loads can come only
  // from what the first run stored.
  RunResult again = Tilefall("--headless --trace --frames 2 --prefs " + prefs);
  EXPECT_NE(again.out.find("OnLevelLoaded state=Idle level=2"), std::string::npos) << again.out;
}

TEST_F(ProgramTest, TraceShowsScreensAndClicksByName) {
  // On a fresh store the consent screen opens over the start screen once mediation asks for it;
  // its accept, then the start button (both tapped by the headless run itself once a second, so a
  // headless run never stalls on consent).
  RunResult r = Tilefall("--headless --dev --trace --frames 500 --prefs " + prefs);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The two screens open side by side: each keeps its own order up to the start of the level.
  const std::vector<std::vector<const char*>> chains = {
      {"screen opening Screen_Welcome (fade)", "screen opened Screen_Welcome", "click \"Tap To Start Button\"",
       "screen opening Screen_Game"},
      {"screen opening Screen_Welcome (fade)", "screen opening Screen_GDPR (fade)", "screen opened Screen_GDPR",
       "click \"AcceptButton\"", "screen closing Screen_GDPR (fade)", "screen closed Screen_GDPR",
       "click \"Tap To Start Button\"", "screen opening Screen_Game"}};
  // Each chain is searched from the start of the output by itself. Lines of the two chains may
  // interleave in either order, and only the order inside a chain is checked.
  for (const auto& chain : chains) {
    size_t at = 0;
    for (const char* line : chain) {
      // The search resumes at the last match and not behind it. That works while neighbouring
      // entries differ; the same text twice in a row would match one line twice.
      at = r.out.find(line, at);
      // Has to stop the test: with at equal to npos the later searches of the chain would fail as
      // well and hide the first missing line.
      ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << r.out;
    }
  }
  for (const char* link : {"click \"TermsOfServiceButton\"", "click \"PrivacyPolicyButton\""})
    EXPECT_EQ(r.out.find(link), std::string::npos) << "a headless run never follows a link\n" << r.out;
  // Read from the file after the run has ended, so it shows the consent got to disk and was not
  // just held by the process.
  EXPECT_EQ(StoredInt(prefs, "IsGDPRConsentGiven"), 1) << "the accept is stored";
  // Uses the store the first run left. The start button must still be clicked, which shows that
  // the run got past the start screen and the missing consent screen isn't due to a run that did
  // nothing.
  RunResult again = Tilefall("--headless --dev --trace --frames 300 --prefs " + prefs);
  EXPECT_EQ(again.out.find("screen opening Screen_GDPR"), std::string::npos) << "consent is asked once\n" << again.out;
  EXPECT_NE(again.out.find("click \"Tap To Start Button\""), std::string::npos) << again.out;
  // An empty name after the last colon is a usage error and gives 2. A name that matches nothing
  // is found out only at its frame and gives 1, as the next test shows.
  EXPECT_EQ(Tilefall("--headless --dev --frames 1 --at 1:Tap:").exitCode, 2) << "a tap needs a name";
}

// What becomes of --at operations that cannot do what they say: past the last frame a warning
// when the command line is read; one that finds nothing to act on a line when it fails, and the
// run, which goes on, ends with 1. Consent is given in the store, so no consent screen opens.
TEST_F(ProgramTest, AtOperationsThatCannotRunSaySoOnOneLine) {
  // With no consent screen open, Close:Screen_GDPR at frame 12 has nothing to close, which is what
  // that case needs.
  SaveInt(prefs, "IsGDPRConsentGiven", 1);
  // Here out is the complete expected output. Without --trace a run in which everything worked
  // prints nothing, so the first case expects an empty string.
  struct Case {
    std::string at;
    int exitCode;
    std::string out;
  } cases[] = {
      {"--at 10:StartGame", 0, ""},
      {"--at 10:Tap:NoSuchButton", 1,
       "tilefall: --at 10:Tap:NoSuchButton could not run: nothing to act on at that frame\n"},
      {"--at 12:Close:Screen_GDPR", 1,
       "tilefall: --at 12:Close:Screen_GDPR could not run: nothing to act on at that frame\n"},
      {"--at 21:StartGame --at 10:StartGame", 0,
       "tilefall: warning: --at 21:StartGame will not run: the run stops after frame 20 (--frames)\n"},
  };
  // The cases share one store, so the consent stays given throughout. In the last one, frame 21
  // lies past the 20 frames run and earns the warning, while the operation at frame 10 goes
  // through without a line and the exit code stays 0.
  for (const Case& c : cases) {
    RunResult r = Tilefall("--headless --dev --frames 20 --prefs " + prefs + " " + c.at);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.at << "\n" << r.out;
    EXPECT_EQ(r.out, c.out) << c.at;
  }
}

TEST_F(ProgramTest, BadOptionsExitWithTwo) {
  // The message must name the option at fault, so the exit code alone isn't enough.
  RunResult r = Tilefall("--frames nope");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("--frames"), std::string::npos) << r.out;
  EXPECT_EQ(Tilefall("--at 3:StartGame").exitCode, 2) << "debug operations need --dev";
}

// Replaces whole files with raw text instead of using StartWithChangedData, because the last case
// is cut off in the middle and couldn't be produced by editing a parsed tree.
TEST_F(ProgramTest, MalformedDataNamesFileAndPathAndExitsWithTwo) {
  fs::path data = dir / "data";
  // Copied once for all cases; each case puts its file back at the end of the loop.
  fs::copy(fs::path(TILEFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  struct Case {
    const char* file;
    const char* text;
    const char* expect;
  } cases[] = {
      {"GameConfig.json", R"({"HUD": {"IsUseCollectables": "yes"}})", "$.HUD.IsUseCollectables"},
      {"GameConfig.json", R"({"Menus": {"OpenLevelFailedScreenAfterRevive": true}})", "OpenLevelFailedScreenAfterRevive"},
      {"SceneSettings.json", R"({"StorageManager": {"DefaultStartlevel": 1.5}})", "$.StorageManager.DefaultStartlevel"},
      {"GameSettings.json", "{ \"General\": ", "GameSettings.json"},
  };
  for (const auto& c : cases) {
    fs::path target = data / c.file;
    std::string original;
    {
      std::ifstream in(target);
      // Reads the file to its end; the empty braces stand for the end-of-stream iterator.
      original.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Opening for output truncates, so the case text becomes the entire file and the keys it lacks
    // are absent. The message must still point at the fault the case is about.
    std::ofstream(target) << c.text;
    RunResult r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + prefs);
    EXPECT_EQ(r.exitCode, 2) << c.text;
    EXPECT_NE(r.out.find(c.file), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
    // Without this the next case would start with two broken files and might be refused for the
    // earlier one.
    std::ofstream(target) << original;
  }
}

// The simulated mediation service's behaviour: nothing may show an ad yet, and still a broken
// file stops start-up, as every data file does.
TEST_F(ProgramTest, AMalformedMediationFileIsRefusedAtStartUp) {
  // The first four rows break a single value. In the last one both numbers are acceptable alone,
  // and the refusal is about their order: a minimum of 4 above a maximum of 1.
  ExpectRefused({
      {"sdk/Mediation.json", [](Json& j) { j["Interstitial"]["FillRate"] = 1.5; },
       "sdk/Mediation.json: $.Interstitial.FillRate: expected a value in [0, 1], got 1.5"},
      {"sdk/Mediation.json", [](Json& j) { j["DuplicateCallbackRate"] = -0.5; },
       "sdk/Mediation.json: $.DuplicateCallbackRate: expected a value in [0, 1], got -0.5"},
      {"sdk/Mediation.json", [](Json& j) { j["Rewarded"]["RewardCallbackOrder"] = "Whenever"; },
       "sdk/Mediation.json: $.Rewarded.RewardCallbackOrder: unknown eRewardCallbackOrder name \"Whenever\" (expected "
       "one of: RewardThenHidden, HiddenThenReward, Random)"},
      {"sdk/Mediation.json", [](Json& j) { j["Banner"]["LoadLatencySeconds"][0] = -1; },
       "sdk/Mediation.json: $.Banner.LoadLatencySeconds[0]: expected a value in [0, 600], got -1"},
      {"sdk/Mediation.json", [](Json& j) { j["Rewarded"]["LoadLatencySeconds"] = Json::array({4, 1}); },
       "sdk/Mediation.json: $.Rewarded.LoadLatencySeconds: the minimum (4) must not lie above the maximum (1)"},
  });
}

// These settings contradict one another or leave a list too short, besides a few plain range
// errors. The output is searched for part of the message instead of being compared whole, so an
// entry can leave the rest open, as "Physics.json: $: " does.
TEST_F(ProgramTest, InconsistentConfigurationIsRefusedAtStartUp) {
  struct Case {
    const char* file;
    std::function<void(Json&)> change;
    const char* expect;
  } cases[] = {
      {"GameConfig.json", [](Json& j) { j["Customization"]["LevelThemeParameters"]["m_Themes"] = Json::array(); },
       "$.Customization.LevelThemeParameters.m_Themes: at least one level theme"},
      {"GameConfig.json",
       [](Json& j) {
         // keyData and valueData are parallel lists, so the same index is erased from both.
         // Erasing from one alone would shift the pairs and leave lists of unequal length, a
         // different fault from the missing picture set this case is after.
         auto& images = j["Customization"]["ThemeParameters"]["ThemeImages"];
         images["keyData"].erase(images["keyData"].begin() + 2);
         images["valueData"].erase(images["valueData"].begin() + 2);
       },
       "IncludedThemes[0]: picture set NewOnyx1 is not in ThemeImages"},
      {"GameConfig.json",
       [](Json& j) { j["Customization"]["ThemeParameters"]["ThemeImages"]["valueData"][1]["Sprites"] = Json::array({"Only"}); },
       "ThemeImages.valueData[1].Sprites: picture set Pebble needs at least 2 pictures"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["SelectedPlatformsRatio"] = Json{{"Mode", "Constant"}, {"ConstantMax", 1.5}}; },
       "$.GamePlay.SelectedPlatformsRatio.ConstantMax: expected a value in [0, 1], got 1.5"},
      {"Pools.json", [](Json& j) { j["PoolItemsDefinition"] = Json{{"keyData", Json::array()}, {"valueData", Json::array()}}; },
       "Pools.json: $.PoolItemsDefinition: pool kind Platform_OnyxTheme_1"},
      {"Physics.json", [](Json& j) { j["IgnoredLayerPairs"] = Json::array({Json::array({"Ragdoll", "Nope"})}); },
       "Physics.json: $: "},
      {"Physics.json", [](Json& j) { j["SolverIterations"] = 0; }, "$.SolverIterations: expected a value in [1, 100], got 0"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["Animations"]["DanceAnimationClips"] = Json::array(); },
       "$.GamePlay.Animations.DanceAnimationClips: every animation list needs at least one variant"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["KickThreshold"] = Json::array({0.8, 0.3}); },
       "$.GamePlay.KickThreshold: the kick threshold's max must be above its min"},
      {"Skins.json", [](Json& j) { j["Skins"][2]["Props"] = Json::array({Json{{"Mesh", "Box"}, {"Bone", "Tail"}}}); },
       "Skins.json: $.Skins[2].Props[0].Bone: no bone named \"Tail\""},
      {"Skins.json", [](Json& j) { j["Skins"][4]["Name"] = j["Skins"][1]["Name"]; },
       "Skins.json: $.Skins[4].Name: skin \"Skin_Common_1\" is listed twice"},
      // The theme bar: a block it cannot mark level by level, or more marks than it has room for.
      {"GameConfig.json", [](Json& j) { j["Customization"]["LevelThemeParameters"]["ChangeLevelPeriod"] = 4; },
       "GameConfig.json: $.Customization.LevelThemeParameters.ChangeLevelPeriod: the theme bar shows one mark per "
       "level of a theme, so it must equal m_ThemesLevelChange (5), got 4"},
      {"GameConfig.json",
       [](Json& j) {
         // Both settings are raised together because they must be equal; the case before shows 4
         // against 5 being refused for that. At 12 and 12 the equality holds, and the limit of 10
         // marks is what stops the start.
         j["Customization"]["LevelThemeParameters"]["ChangeLevelPeriod"] = 12;
         j["Customization"]["LevelThemeParameters"]["m_ThemesLevelChange"] = 12;
       },
       "GameConfig.json: $.Customization.LevelThemeParameters.ChangeLevelPeriod: the theme bar holds at most 10 "
       "marks, got 12"},
  };
  for (const auto& c : cases) {
    // Every case gets a new copy of the data, so its own change is the only fault in it.
    RunResult r = StartWithChangedData(c.file, c.change);
    EXPECT_EQ(r.exitCode, 2) << c.expect << "\n" << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
  }
}

// Numbers outside the range their record declares, in every data file: counts that would
// take memory or time without end, durations, odds, weights, angles and sizes.
// A flush deletes every remote key from the store the player's progress lives in.
TEST_F(ProgramTest, RemoteSettingsThatCouldHarmTheStoreOrNeverAnswerAreRefusedAtStartUp) {
  // The first five rows are about the key map: a name the game already stores under, one that
  // matches its per-skin keys, a value that doesn't exist, a key used twice and an empty key. The
  // rest are times. For FetchLatencySeconds the path names element [1], while the mediation file
  // reports its reversed pair under the list as a whole.
  ExpectRefused({
      {"SceneSettings.json", [](Json& j) { j["RemoteSettingsManager"]["Keys"]["MaxContinueAmount"] = "Coin"; },
       "SceneSettings.json: $.RemoteSettingsManager.Keys.MaxContinueAmount: remote key \"Coin\" is one the game keeps "
       "in the same store; a flush would delete it"},
      {"SceneSettings.json", [](Json& j) { j["RemoteSettingsManager"]["Keys"]["IsAdsEnabled"] = "IsUnlockedSkin_0"; },
       "SceneSettings.json: $.RemoteSettingsManager.Keys.IsAdsEnabled: remote key \"IsUnlockedSkin_0\" is one the game "
       "keeps in the same store; a flush would delete it"},
      {"SceneSettings.json", [](Json& j) { j["RemoteSettingsManager"]["Keys"]["MaxContinues"] = "Revives"; },
       "SceneSettings.json: $.RemoteSettingsManager.Keys.MaxContinues: no remote value is named \"MaxContinues\""},
      {"SceneSettings.json", [](Json& j) { j["RemoteSettingsManager"]["Keys"]["IsRateUsEnabled"] = "IsAdsEnabled"; },
       "SceneSettings.json: $.RemoteSettingsManager.Keys.IsRateUsEnabled: remote key \"IsAdsEnabled\" is already the "
       "key of IsAdsEnabled"},
      {"SceneSettings.json", [](Json& j) { j["RemoteSettingsManager"]["Keys"]["ConfigVersion"] = ""; },
       "SceneSettings.json: $.RemoteSettingsManager.Keys.ConfigVersion: a remote key must not be empty"},
      {"SceneSettings.json", [](Json& j) { j["RemoteSettingsManager"]["FirebaseRemoteConfigTimeout"] = -1; },
       "SceneSettings.json: $.RemoteSettingsManager.FirebaseRemoteConfigTimeout: expected a value in [0, 600], got -1"},
      {"sdk/RemoteConfig.json", [](Json& j) { j["FetchLatencySeconds"] = Json::array({2, 1}); },
       "sdk/RemoteConfig.json: $.FetchLatencySeconds[1]: the longest latency must not be below the shortest (2), got 1"},
      {"sdk/RemoteConfig.json", [](Json& j) { j["InitLatencySeconds"][0] = -0.5; },
       "sdk/RemoteConfig.json: $.InitLatencySeconds[0]: expected a value in [0, 600], got -0.5"},
  });
}

TEST_F(ProgramTest, NumbersOutsideTheirRangeAreRefusedAtStartUp) {
  // In the messages a square bracket includes the bound and a round one excludes it. A field of
  // view of 180 is therefore refused by (0, 180), while a duration in [0, 600] may be 0. For
  // BotsNumber the check applies to the value after scaling: a key of 2 times a multiplier of 100
  // is 200, above 64.
  ExpectRefused({
      {"Pools.json", [](Json& j) { j["PoolItemsDefinition"]["valueData"][0]["InitialQuantity"] = 1000000; },
       "Pools.json: $.PoolItemsDefinition.valueData[0].InitialQuantity: expected a value in [0, 4096], got 1000000"},
      {"GameConfig.json",
       [](Json& j) { j["Levels"]["BotsNumber"] = Json{{"Mode", "Constant"}, {"ConstantMax", 10000000}}; },
       "GameConfig.json: $.Levels.BotsNumber.ConstantMax: expected a value in [0, 64], got 10000000"},
      {"GameConfig.json", [](Json& j) { j["Levels"]["BotsNumber"]["CurveMultiplier"] = 100; },
       "GameConfig.json: $.Levels.BotsNumber.CurveMin[0][1]: expected a value in [0, 64], got 200 (2 x CurveMultiplier "
       "100)"},
      {"GameConfig.json", [](Json& j) { j["Levels"]["RowNumberPerLevel"]["CurveMax"][4][1] = 1000; },
       "GameConfig.json: $.Levels.RowNumberPerLevel.CurveMax[4][1]: expected a value in [1, 32], got 1000"},
      {"GameConfig.json",
       [](Json& j) {
         // Both keys have the value 4, well inside [1, 32], but the first leaves with a slope of
         // 200. Between them the curve is 4 + 200 * (t^3 - 2t^2 + t), which peaks at t = 1/3 with
         // 4 + 200 * 4/27 = 33.62963. Checking the keys alone would let this through, so the range
         // has to be tested along the segment.
         const Json keys = Json::array({Json::array({0, 4, 0, 200}), Json::array({1, 4})});
         j["Levels"]["ColumnNumberPerLevel"] = Json{{"Mode", "Curve"}, {"CurveMax", keys}};
       },
       "GameConfig.json: $.Levels.ColumnNumberPerLevel.CurveMax[0]: expected every value up to the next key in "
       "[1, 32], but the tangents carry the curve to 33.62963"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["SelectCorrectCellProb"]["CurveMax"][3][1] = 1.2; },
       "GameConfig.json: $.GamePlay.SelectCorrectCellProb.CurveMax[3][1]: expected a value in [0, 1], got 1.2"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["BetweenRoundsDuration"] = -1; },
       "GameConfig.json: $.GamePlay.BetweenRoundsDuration: expected a value in [0, 600], got -1"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["KickForceRange"][1] = 5000; },
       "GameConfig.json: $.GamePlay.KickForceRange[1]: expected a value in [0, 100], got 5000"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["Animations"]["RunAnimationClips"][1] = -1; },
       "GameConfig.json: $.GamePlay.Animations.RunAnimationClips[1]: expected a value in [0, 100], got -1"},
      {"GameConfig.json",
       [](Json& j) { j["Customization"]["CharacterParameters"]["MusclePinWeight"]["valueData"][0] = 2; },
       "GameConfig.json: $.Customization.CharacterParameters.MusclePinWeight.valueData[0]: expected a value in [0, 1], "
       "got 2"},
      {"GameConfig.json", [](Json& j) { j["Customization"]["LevelThemeParameters"]["m_ThemesLevelChange"] = 0; },
       "GameConfig.json: $.Customization.LevelThemeParameters.m_ThemesLevelChange: expected a value in [1, 1000], "
       "got 0"},
      {"GameConfig.json", [](Json& j) { j["Customization"]["CounterParameters"]["CountDownPunchDuration"] = 0; },
       "GameConfig.json: $.Customization.CounterParameters.CountDownPunchDuration: expected a value in (0, 600), "
       "got 0"},
      {"GameConfig.json", [](Json& j) { j["Input"]["Joystick"]["Radius"] = 0; },
       "GameConfig.json: $.Input.Joystick.Radius: expected a value in [0.01, 10], got 0"},
      // The menu section's own fields and those of the section it extends.
      {"GameConfig.json", [](Json& j) { j["Menus"]["ScreenFadeInDuration"] = -0.5; },
       "GameConfig.json: $.Menus.ScreenFadeInDuration: expected a value in [0, 600], got -0.5"},
      {"GameConfig.json", [](Json& j) { j["Menus"]["TimeToAllowRevive"] = 0; },
       "GameConfig.json: $.Menus.TimeToAllowRevive: expected a value in (0, 600), got 0"},
      {"GameConfig.json", [](Json& j) { j["Menus"]["ExtendedButtonPunchScaleVibrato"] = 1000; },
       "GameConfig.json: $.Menus.ExtendedButtonPunchScaleVibrato: expected a value in [0, 100], got 1000"},
      {"GameConfig.json", [](Json& j) { j["Debug"]["LowFPSValues"][1] = 0; },
       "GameConfig.json: $.Debug.LowFPSValues[1]: expected a value in [1, 240], got 0"},
      {"GameConfig.json", [](Json& j) { j["HUD"]["CollectableData"]["Coin"]["InitialValue"] = -5; },
       "GameConfig.json: $.HUD.CollectableData.Coin.InitialValue: expected a value in [0, 1000000000], got -5"},
      {"GameConfig.json", [](Json& j) { j["Haptics"]["m_DelayBetweenHaptics"] = -1; },
       "GameConfig.json: $.Haptics.m_DelayBetweenHaptics: expected a value in [0, 60], got -1"},
      {"SceneSettings.json", [](Json& j) { j["MainCamera"]["FieldOfView"] = 180; },
       "SceneSettings.json: $.MainCamera.FieldOfView: expected a value in (0, 180), got 180"},
      {"SceneSettings.json", [](Json& j) { j["CameraRig"]["Cameras"][1]["FieldOfView"] = 0; },
       "SceneSettings.json: $.CameraRig.Cameras[1].FieldOfView: expected a value in (0, 180), got 0"},
      {"SceneSettings.json", [](Json& j) { j["LevelManager"]["TutorialArrow"]["PulseDuration"] = 0; },
       "SceneSettings.json: $.LevelManager.TutorialArrow.PulseDuration: expected a value in [0.01, 60], got 0"},
      {"SceneSettings.json", [](Json& j) { j["StorageManager"]["DefaultStartlevel"] = 0; },
       "SceneSettings.json: $.StorageManager.DefaultStartlevel: expected a value in [1, 100000], got 0"},
      {"LevelThemes.json", [](Json& j) { j["Themes"][2]["TileSize"][1] = 0; },
       "LevelThemes.json: $.Themes[2].TileSize[1]: expected a value in [0.01, 100], got 0"},
      {"LevelThemes.json", [](Json& j) { j["Water"]["Size"] = 0; },
       "LevelThemes.json: $.Water.Size: expected a value in [1, 10000], got 0"},
      {"Skins.json", [](Json& j) { j["Skins"][3]["Pattern"] = 7; },
       "Skins.json: $.Skins[3].Pattern: expected a value in [0, 4], got 7"},
      {"Skins.json", [](Json& j) { j["Figure"]["BodyMass"] = 0; },
       "Skins.json: $.Figure.BodyMass: expected a value in [0.1, 10000], got 0"},
      {"Shop.json",
       [](Json& j) {
         // Both lists are entered at index 0, and the expected message has to spell the same
         // route.
         j["Shops"]["ShopData"]["valueData"][0]["m_ShopTabData"]["Tabs"]["valueData"][0]["RandomSkinCost"] = -200;
       },
       "Shop.json: $.Shops.ShopData.valueData[0].m_ShopTabData.Tabs.valueData[0].RandomSkinCost: expected a value in "
       "[0, 1000000], got -200"},
      {"Shop.json", [](Json& j) { j["ShopSettings"]["RandomUnlock"]["SequenceLength"] = 100000; },
       "Shop.json: $.ShopSettings.RandomUnlock.SequenceLength: expected a value in [0, 1000], got 100000"},
      {"Physics.json", [](Json& j) { j["Gravity"][1] = -5000; },
       "Physics.json: $.Gravity[1]: expected a value in [-1000, 1000], got -5000"},
  });
}

// Names that point at nothing, in every kind of reference the data makes; headless, where
// nothing is drawn, as much as in the window.
TEST_F(ProgramTest, NamesThatPointAtNothingAreRefusedAtStartUp) {
  // The rows cover sprites, materials, prefabs, meshes, props, cameras and cultures. Where the set
  // of names is short, the message lists them, so adding a mesh, a camera or a culture changes the
  // expected text here too.
  ExpectRefused({
      {"GameConfig.json",
       [](Json& j) {
         // Sprite names are relative to the sprites folder and lack the extension, so this one is
         // looked up as sprites/Fruits/Cherri.png. The next row leaves the folder with "../" and
         // gets a message of its own instead of the one for a missing file.
         j["Customization"]["ThemeParameters"]["ThemeImages"]["valueData"][0]["Sprites"][2] = "Fruits/Cherri";
       },
       "GameConfig.json: $.Customization.ThemeParameters.ThemeImages.valueData[0].Sprites[2]: no sprite "
       "\"Fruits/Cherri\" (sprites/Fruits/Cherri.png is missing)"},
      {"GameConfig.json",
       [](Json& j) { j["Customization"]["ThemeParameters"]["ThemeImages"]["valueData"][1]["Sprites"][0] = "../Skins"; },
       "GameConfig.json: $.Customization.ThemeParameters.ThemeImages.valueData[1].Sprites[0]: sprite \"../Skins\" is "
       "outside the sprites folder"},
      {"GameConfig.json",
       [](Json& j) { j["Customization"]["LevelThemeParameters"]["m_Themes"][3]["ThemePreview"] = "Preview_Theme9"; },
       "GameConfig.json: $.Customization.LevelThemeParameters.m_Themes[3].ThemePreview: no sprite \"Preview_Theme9\" "
       "(sprites/Preview_Theme9.png is missing)"},
      {"GameConfig.json", [](Json& j) { j["HUD"]["CollectableData"]["Coin"]["CollectableSprite"] = "Coins"; },
       "GameConfig.json: $.HUD.CollectableData.Coin.CollectableSprite: no sprite \"Coins\" (sprites/Coins.png is "
       "missing)"},
      {"GameConfig.json", [](Json& j) { j["HUD"]["CollectableData"]["Coin"]["ParticlesMaterial"] = "CoinParticles"; },
       "GameConfig.json: $.HUD.CollectableData.Coin.ParticlesMaterial: no material named \"CoinParticles\""},
      {"GameConfig.json", [](Json& j) { j["Debug"]["FPSCounterTemplate"] = "FPSCounterr"; },
       "GameConfig.json: $.Debug.FPSCounterTemplate: no prefab named \"FPSCounterr\""},
      {"LevelThemes.json", [](Json& j) { j["Themes"][0]["TileMesh"] = "Hexagon"; },
       "LevelThemes.json: $.Themes[0].TileMesh: no mesh named \"Hexagon\" (Box, HexPrism, Capsule, Sphere, Cylinder, "
       "Plane or Blob)"},
      {"LevelThemes.json", [](Json& j) { j["Themes"][1]["Rooms"][0]["Props"][1] = "Palm"; },
       "LevelThemes.json: $.Themes[1].Rooms[0].Props[1]: no prop named \"Palm\""},
      {"LevelThemes.json", [](Json& j) { j["Themes"][0]["WaterMaterial"] = "Lake"; },
       "LevelThemes.json: $.Themes[0].WaterMaterial: the water is drawn with the material \"Water\", got \"Lake\""},
      {"Skins.json", [](Json& j) { j["Skins"][2]["Props"][1]["Mesh"] = "Cone"; },
       "Skins.json: $.Skins[2].Props[1].Mesh: no mesh named \"Cone\" (Box, HexPrism, Capsule, Sphere, Cylinder, Plane "
       "or Blob)"},
      {"SceneSettings.json", [](Json& j) { j["CameraRig"]["Cameras"][3]["Name"] = "GameOver"; },
       "SceneSettings.json: $.CameraRig.Cameras[3].Name: no camera named \"GameOver\" (MainMenuCamera, MoveCamera, "
       "StandCamera, GameOverCamera, LevelCompleteCamera, TutorialCamera)"},
      {"SceneSettings.json",
       [](Json& j) { j["CameraRig"]["Cameras"][4]["Name"] = j["CameraRig"]["Cameras"][1]["Name"]; },
       "SceneSettings.json: $.CameraRig.Cameras[4].Name: camera \"MoveCamera\" is also Cameras[1]"},
      {"GameSettings.json", [](Json& j) { j["General"]["CultureName"] = "en-GB"; },
       "GameSettings.json: $.General.CultureName: unknown culture \"en-GB\" (en-US, de-DE or invariant)"},
      {"Pools.json", [](Json& j) { j["PoolItemsDefinition"]["valueData"][17]["Model"] = "Bots"; },
       "Pools.json: $.PoolItemsDefinition.valueData[17].Model: no prefab named \"Bots\""},
      {"Pools.json",
       [](Json& j) {
         // UseList is switched on together with the list. The message names index 1, so the first
         // entry has passed and the names are checked one by one.
         j["PoolItemsDefinition"]["valueData"][0]["UseList"] = true;
         j["PoolItemsDefinition"]["valueData"][0]["ModelList"] = Json::array({"Tile_Theme1", "Tile_Theme9"});
       },
       "Pools.json: $.PoolItemsDefinition.valueData[0].ModelList[1]: no prefab named \"Tile_Theme9\""},
  });
}

// The one test here that starts the program without --headless, since the font check it looks for
// belongs to a windowed start. It changes this process's environment and has to put it back on
// both ways out.
TEST_F(ProgramTest, ACutShortFontStopsTheWindowedStartInOneLine) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // Copied before setenv, which may invalidate the pointer getenv returned. After that, driver is
  // used only to tell whether the variable was set at all.
  const std::string saved = driver ? driver : "";
  // Set in the test's own environment for the child process to inherit.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const fs::path data = dir / "data";
  fs::copy(fs::path(TILEFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  const std::string run = "--frames 2 --screenshot " + (dir / "shot.png").string() + " --data " + data.string() +
                          " --prefs " + prefs;
  // The same command with the font still whole. If this fails, the machine can't open an offscreen
  // window, and a failure with the cut font would prove nothing, so the test is skipped.
  RunResult whole = Tilefall(run);
  if (whole.exitCode != 0) {
    // GTEST_SKIP returns from the test, so the variable is restored first. One that was unset
    // before is removed again and not left as an empty string.
    driver ? setenv("SDL_VIDEODRIVER", saved.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    GTEST_SKIP() << "no offscreen window here: " << whole.out;
  }
  const fs::path font = data / "fonts" / "DejaVuSans-Bold.ttf";
  // A TrueType file begins with a directory giving each table's offset and length. Half the file
  // keeps that directory, but entries in it now reach past the end, which is the fault the message
  // must describe.
  fs::resize_file(font, fs::file_size(font) / 2);
  RunResult r = Tilefall(run);
  driver ? setenv("SDL_VIDEODRIVER", saved.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  // rfind with position 0 can match only at the start, so this tests for a prefix. The table's
  // name is left open, and the next check covers the end of the line.
  EXPECT_EQ(r.out.rfind("tilefall: not a usable font file: " + font.string() + " (table ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" ends past the end of the file)"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
}

TEST_F(ProgramTest, DamagedStoreIsMovedAsideAndTheGameStarts) {
  // Too short and without SQLite's header, so it can't be opened as a database. The stream closes
  // with this statement, before the program starts.
  std::ofstream(prefs) << "this is not a database, just bytes";
  RunResult r = Tilefall("--headless --frames 5 --trace --prefs " + prefs);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("OnLevelLoaded state=Idle level=1"), std::string::npos) << r.out;
  // Counts names that begin with the store's file name followed by .damaged. Exactly one means the
  // old file was kept under a new name, neither deleted nor moved twice.
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("prefs.db.damaged") == 0) ++aside;
  EXPECT_EQ(aside, 1) << r.out;
}

// Every state the store file can be in at start-up: the game starts (exit 0), says in one line
// what it could not do, plays the stored level, and the next run shows whether the win of this
// one was kept.
TEST_F(ProgramTest, EveryStoreStateStartsTheGame) {
  using Setup = std::function<fs::path(const fs::path& dir)>;
  // Root ignores permission bits, so a test run as root would write to the locked files anyway.
  // The child gives up its privileges for the cases that depend on them.
  const Launch unprivileged{true, std::nullopt};
  const Launch fullDisk{false, 0};  // no file may grow
  // A store with progress in it, made at level 3 so that it can't be mistaken for a new one, which
  // starts at 1. The two read-only cases build on it.
  const Setup saved = [](const fs::path& dir) {
    SaveLevel(dir / "prefs.db", 3);
    return dir / "prefs.db";
  };
  // The two levels together tell whether the win was kept: 3 then 4 when it reached the file, 3
  // then 3 when it couldn't be written.
  struct Case {
    const char* name;
    Setup setup;  // prepares the folder and gives the --prefs path
    Launch launch;
    const char* said;  // the line about the store; empty: none
    int level;         // the level this run plays
    int nextLevel;     // the level the next run plays
    int damagedCopies;
  } cases[] = {
      {"FirstStart", [](const fs::path& dir) { return dir / "prefs.db"; }, {}, "", 1, 2, 0},
      {"StoredProgress", saved, {}, "", 3, 4, 0},
      {"EmptyFile",
       [](const fs::path& dir) {
         // Opening for output creates a file of zero bytes. That counts as damage and is moved
         // aside, unlike the missing file in FirstStart, which is a normal new start without a
         // message.
         std::ofstream(dir / "prefs.db");
         return dir / "prefs.db";
       },
       {}, "was damaged (the file is empty); moved it aside", 1, 2, 1},
      {"OneByteFile",
       [](const fs::path& dir) {
         std::ofstream(dir / "prefs.db") << "x";
         return dir / "prefs.db";
       },
       {}, "was damaged (the file is only 1 byte long); moved it aside", 1, 2, 1},
      {"ReadOnlyFile",
       [&](const fs::path& dir) {
         // Saved before the modes change, because afterwards the helper might not be able to write
         // either.
         saved(dir);
         chmod((dir / "prefs.db").c_str(), 0444);
         chmod(dir.c_str(), 0777);  // only the file is locked
         return dir / "prefs.db";
       },
       unprivileged, "cannot write preference store", 3, 3, 0},
      {"ReadOnlyFolder",
       [&](const fs::path& dir) {
         saved(dir);
         chmod((dir / "prefs.db").c_str(), 0444);
         // Without write permission on the folder no new file can be made beside the store, so
         // neither a journal nor a moved-aside copy is possible.
         chmod(dir.c_str(), 0555);
         return dir / "prefs.db";
       },
       unprivileged, "cannot write preference store", 3, 3, 0},
      {"LinkToNowhere",
       [](const fs::path& dir) {
         // The link exists but its target's folder doesn't, so opening through it can't create the
         // file. No damaged copy is expected: a store that can't be reached isn't treated as a
         // broken one.
         fs::create_symlink(dir / "no-such-folder" / "prefs.db", dir / "prefs.db");
         return dir / "prefs.db";
       },
       {}, "cannot write preference store", 1, 1, 0},
      {"ParentIsAFile",
       [](const fs::path& dir) {
         // The store's parent is a regular file, so no folder can be made there. That parent is
         // also the place the message has to name.
         std::ofstream(dir / "file") << "x";
         return dir / "file" / "prefs.db";
       },
       {}, "cannot create the folder", 1, 1, 0},
      {"FullDisk", saved, fullDisk, "keeping changes in memory and retrying every frame", 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder; a store or damaged copy left by the one before would
    // change the levels and the count.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = c.setup(dir);
    // A failed ASSERT inside the setup ended only the helper, and the setup still returned a path.
    // Going on would run the game on a store that was never prepared.
    if (::testing::Test::HasFatalFailure()) return;

    // The win at frame 5 leaves some frames for saving it, or for retrying, before the run ends at
    // frame 10.
    StartedTilefall game("--headless --dev --trace --frames 10 --at 5:SimulateLevelCompleted --prefs " + file.string(),
                         c.launch);
    const RunResult r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(FirstLevel(r.out), c.level) << r.out;
    if (*c.said) {
      // Exactly one, so a store that fails again on every frame must not repeat its message. The
      // FullDisk case depends on this, as its retries go on while frames run.
      EXPECT_EQ(Count(r.out, c.said), 1) << r.out;
      EXPECT_NE(LineWith(r.out, c.said).find(file.parent_path().string()), std::string::npos)
          << "one line naming the place:\n" << r.out;
    }
    // A wider check for the silent cases and the unprivileged ones: the word may appear nowhere in
    // the output, or once when a message is due. It catches a second complaint worded differently
    // from the expected one.
    if (c.launch.withoutPrivileges || !*c.said) {
      EXPECT_EQ(Count(r.out, "preference"), *c.said ? 1 : 0) << r.out;
    }
    // Undoes the 0555 of the read-only folder. Without write permission a user other than root
    // couldn't empty it at the top of the loop.
    chmod(dir.c_str(), 0755);

    // Runs with the default launch, so the disk limit and dropped privileges no longer apply and
    // the level shown is what the first run really left in the file.
    const RunResult next = Tilefall("--headless --trace --frames 2 --prefs " + file.string());
    EXPECT_EQ(FirstLevel(next.out), c.nextLevel) << next.out;
    // Counted after both runs, so it also shows that the second one found nothing further to move
    // aside.
    EXPECT_EQ(DamagedCopies(dir), c.damagedCopies);
  }
}

// The disk takes nothing at start-up, then has room again while the game runs: the win made
// meanwhile reaches the file within frames, and a SIGTERM afterwards ends the run cleanly.
TEST_F(ProgramTest, AFullDiskHoldsTheWritesUntilThereIsRoomAgain) {
  const fs::path file = dir / "prefs.db";
  // Written by the test process, which has no size limit, before the child is started with one.
  SaveLevel(file, 3);
  // The frame count is far more than the test waits for, so the run is ended by the signal below
  // and not by itself.
  StartedTilefall game("--headless --dev --trace --frames 100000000 --at 5:SimulateLevelCompleted --prefs " +
                           file.string(),
                       Launch{false, 0});
  // Waits for the trace line instead of a fixed time. The rest needs a running game with an
  // unsaved win, so the test stops here without it.
  ASSERT_TRUE(game.WaitFor("OnLevelCompleted state=Finished level=3")) << game.Out();
  EXPECT_NE(game.Out().find("keeping changes in memory and retrying"), std::string::npos) << game.Out();
  // Gives the game time to try saving more than once. Reading at once could find the old level
  // merely because no write had been attempted.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(StoredInt(file, "HighScoreLevel"), 3) << "nothing can be written yet";

  rlimit room{};
  // Reads the test's own limits and raises the soft one to the hard one, which needs no extra
  // privilege.
  getrlimit(RLIMIT_FSIZE, &room);
  room.rlim_cur = room.rlim_max;
  // prlimit changes the limit of another process while it runs, which setrlimit can't do. To the
  // game this looks like a disk that has room again.
  ASSERT_EQ(prlimit(game.Pid(), RLIMIT_FSIZE, &room, nullptr), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls every 20 ms for at most 20 seconds, so a quick save ends the wait early and a slow
  // machine still has time. A read that finds nothing counts as not yet saved.
  while (StoredInt(file, "HighScoreLevel") != 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Checked before the signal is sent, so the save must come from a retry during play and can't be
  // credited to the flush at exit.
  EXPECT_EQ(StoredInt(file, "HighScoreLevel"), 4) << "the held win is saved while the game runs";

  game.Signal(SIGTERM);
  const RunResult r = game.Wait();
  EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.out;
  EXPECT_EQ(r.out.find("were lost"), std::string::npos) << r.out;
  EXPECT_EQ(DamagedCopies(dir), 0);
  // A new process on the same file confirms the result: stored level 3, won once, gives 4.
  EXPECT_EQ(FirstLevel(Tilefall("--headless --trace --frames 2 --prefs " + file.string()).out), 4);
}

// SIGINT and SIGTERM end a run after its frame, with the store flushed and closed, and the
// shell's exit code for the signal.
TEST_F(ProgramTest, QuitSignalsEndTheRunCleanly) {
  // The shell's convention is 128 plus the signal number: 128 + 15 = 143 for SIGTERM and 128 + 2 =
  // 130 for SIGINT.
  const struct {
    int signal;
    int exitCode;
  } cases[] = {{SIGTERM, 143}, {SIGINT, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    // A new store for each signal. Otherwise the second run would begin at level 2, the awaited
    // line for level 1 would never come, and the launch count would be 2.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    StartedTilefall game("--headless --dev --trace --frames 100000000 --at 5:SimulateLevelCompleted --prefs " +
                         file.string());
    // The signal is sent only after the win has been reported, so there is progress to flush and
    // the run is well past start-up.
    ASSERT_TRUE(game.WaitFor("OnLevelCompleted state=Finished level=1")) << game.Out();
    game.Signal(c.signal);
    const RunResult r = game.Wait();
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    // SQLite removes the write-ahead log when the last connection closes cleanly. This comes
    // before the StoredInt calls because opening such a database can itself create the file again.
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "a closed store leaves no log behind";
    // Level 1 was won once, so 2 is stored; the launch count below it must have reached the file
    // as well.
    EXPECT_EQ(StoredInt(file, "HighScoreLevel"), 2);
    EXPECT_EQ(StoredInt(file, "GameLaunchCount"), 1);
  }
}

}  // namespace
