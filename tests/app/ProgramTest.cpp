// Runs the real tilefall program as a child process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRunner.h"
#include "support/Paths.h"

namespace fs = std::filesystem;

namespace {

using tilefall::testing::RunResult;
using tilefall::testing::Tilefall;

class ProgramTest : public tilefall::testing::ScratchDirTest {
 protected:
  ProgramTest() : ScratchDirTest("tilefall-program") {}
  void SetUp() override {
    ScratchDirTest::SetUp();
    prefs = (dir / "prefs.db").string();
  }
  std::string prefs;
};

TEST_F(ProgramTest, HeadlessTraceShowsTheLevelLoadedOnTheFirstFrame) {
  RunResult r = Tilefall("--headless --frames 300 --trace --prefs " + prefs);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("[frame     1] OnLevelLoaded state=Idle level=1"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, DebugOperationsDriveTheGameAndTheLevelIsStored) {
  RunResult r = Tilefall("--headless --dev --trace --frames 40 --prefs " + prefs +
                   " --at 5:StartGame --at 10:LevelCompleted --at 15:ResetGame --at 20:SimulateLevelFailed"
                   " --at 25:SimulateResetGame");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  for (const char* line : {"[frame     5] OnLevelStarted state=Playing level=1",
                           "[frame    10] OnLevelCompleted state=Finished level=1",
                           "[frame    15] OnGameReset state=Idle level=2", "OnLevelFailedNoContinue state=GameOver level=2",
                           "[frame    25] OnGameReset state=Idle level=2"})
    EXPECT_NE(r.out.find(line), std::string::npos) << "missing: " << line << "\n" << r.out;
  RunResult again = Tilefall("--headless --trace --frames 2 --prefs " + prefs);
  EXPECT_NE(again.out.find("OnLevelLoaded state=Idle level=2"), std::string::npos) << again.out;
}

TEST_F(ProgramTest, TraceShowsScreensAndClicksByName) {
  // The consent screen over the start screen; its accept, then the start button (tapped by the
  // headless run itself once a second while the level waits).
  RunResult r = Tilefall("--headless --dev --trace --frames 500 --prefs " + prefs +
                         " --at 30:Open:Screen_GDPR --at 300:Tap:AcceptButton");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  size_t at = 0;
  for (const char* line : {"screen opening Screen_Welcome (fade)", "screen opened Screen_Welcome",
                           "screen opening Screen_GDPR (fade)", "screen opened Screen_GDPR", "click \"AcceptButton\"",
                           "screen closing Screen_GDPR (fade)", "screen closed Screen_GDPR",
                           "click \"Tap To Start Button\"", "screen opening Screen_Game"}) {
    at = r.out.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << r.out;
  }
  EXPECT_EQ(Tilefall("--headless --dev --frames 1 --at 1:Tap:").exitCode, 2) << "a tap needs a name";
}

// What becomes of --at operations that cannot do what they say: past the last frame a warning
// when the command line is read; one that finds nothing to act on a line when it fails, and the
// run, which goes on, ends with 1.
TEST_F(ProgramTest, AtOperationsThatCannotRunSaySoOnOneLine) {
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
  for (const Case& c : cases) {
    RunResult r = Tilefall("--headless --dev --frames 20 --prefs " + prefs + " " + c.at);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.at << "\n" << r.out;
    EXPECT_EQ(r.out, c.out) << c.at;
  }
}

TEST_F(ProgramTest, BadOptionsExitWithTwo) {
  RunResult r = Tilefall("--frames nope");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("--frames"), std::string::npos) << r.out;
  EXPECT_EQ(Tilefall("--at 3:StartGame").exitCode, 2) << "debug operations need --dev";
}

TEST_F(ProgramTest, MalformedDataNamesFileAndPathAndExitsWithTwo) {
  fs::path data = dir / "data";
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
      original.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(target) << c.text;
    RunResult r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + prefs);
    EXPECT_EQ(r.exitCode, 2) << c.text;
    EXPECT_NE(r.out.find(c.file), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
    std::ofstream(target) << original;
  }
}

TEST_F(ProgramTest, InconsistentConfigurationIsRefusedAtStartUp) {
  fs::path data = dir / "data";
  using Json = nlohmann::ordered_json;
  struct Case {
    const char* file;
    std::function<void(Json&)> change;
    const char* expect;
  } cases[] = {
      {"GameConfig.json", [](Json& j) { j["Customization"]["LevelThemeParameters"]["m_Themes"] = Json::array(); },
       "$.Customization.LevelThemeParameters.m_Themes: at least one level theme"},
      {"GameConfig.json",
       [](Json& j) {
         auto& images = j["Customization"]["ThemeParameters"]["ThemeImages"];
         images["keyData"].erase(images["keyData"].begin() + 2);
         images["valueData"].erase(images["valueData"].begin() + 2);
       },
       "IncludedThemes[0]: picture set NewOnyx1 is not in ThemeImages"},
      {"GameConfig.json",
       [](Json& j) { j["Customization"]["ThemeParameters"]["ThemeImages"]["valueData"][1]["Sprites"] = Json::array({"Only"}); },
       "ThemeImages.valueData[1].Sprites: picture set Pebble needs at least 2 pictures"},
      {"GameConfig.json", [](Json& j) { j["GamePlay"]["SelectedPlatformsRatio"] = Json{{"Mode", "Constant"}, {"ConstantMax", 1.5}}; },
       "$.GamePlay.SelectedPlatformsRatio: a ratio must stay within 0 and 1"},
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
  };
  for (const auto& c : cases) {
    fs::remove_all(data);
    fs::copy(fs::path(TILEFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    Json j;
    {
      std::ifstream in(data / c.file);
      j = Json::parse(in, nullptr, true, /*ignore_comments=*/true);
    }
    c.change(j);
    std::ofstream(data / c.file) << j.dump(2);
    RunResult r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + prefs);
    EXPECT_EQ(r.exitCode, 2) << c.expect << "\n" << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
  }
}

TEST_F(ProgramTest, DamagedStoreIsMovedAsideAndTheGameStarts) {
  std::ofstream(prefs) << "this is not a database, just bytes";
  RunResult r = Tilefall("--headless --frames 5 --trace --prefs " + prefs);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("OnLevelLoaded state=Idle level=1"), std::string::npos) << r.out;
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("prefs.db.damaged") == 0) ++aside;
  EXPECT_EQ(aside, 1) << r.out;
}

}  // namespace
