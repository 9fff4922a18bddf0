/*
 * Checks a store that reads typed records from JSON files under a root folder and keeps one record
 * per path. Each fixture test gets its own temporary root, writes the files it needs and then
 * loads, lists or saves through the store. Loads return plain pointers to records the store holds,
 * with null for a failure whose details are in LastError, while LoadInto and Save return the error
 * itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetStore.h"
#include "support/Paths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The file name serves twice: Load without a path reads it from the root, and LoadAll matches
// files of that name in subfolders too.
struct GameConfig {
  static constexpr std::string_view kAssetFile = "GameConfig.json";
  int Version = 1;
  std::string Name = "default";
  TF_FIELDS(Version, Name)
};

// A pattern instead of one name: LoadAll takes the JSON files below Themes, nested folders
// included, and leaves other folders and file types alone.
struct Theme {
  static constexpr std::string_view kAssetFile = "Themes/*.json";
  Color Sky;
  TF_FIELDS(Sky)
};

// Has the same fields as GameConfig but is another type, so the tests can tell a type check from a
// check on content. It names no file, so loads must give a path.
struct Other {
  int Version = 0;
  std::string Name;
  TF_FIELDS(Version, Name)
};

class AssetStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests that run at the same time out of each other's
    // folders. Leftovers under the same name are removed first.
    root = fs::temp_directory_path() / ("tf_assets_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(root);
    fs::create_directories(root);
    store = std::make_unique<AssetStore>(root);
  }
  void TearDown() override {
    // The store goes before the folder it reads from.
    store.reset();
    fs::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the store looks for it.
    std::ofstream(root / rel) << text;
  }
  std::string Shown(const std::string& rel) const { return (root / rel).generic_string(); }

  fs::path root;
  std::unique_ptr<AssetStore> store;
};

TEST_F(AssetStoreFixture, LoadCachesOnePathOnce) {
  Write("GameConfig.json", R"({"Version": 3})");
  GameConfig* a = store->Load<GameConfig>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Version, 3);
  EXPECT_EQ(a->Name, "default");
  Write("GameConfig.json", R"({"Version": 4})");
  // There is no sub folder, so the two paths match only once "sub/.." has been folded away.
  EXPECT_EQ(store->Load<GameConfig>("./sub/../GameConfig.json"), a) << "same path, same record, file not re-read";
  EXPECT_EQ(a->Version, 3);
  store->Unload("GameConfig.json");
  ASSERT_NE(store->Load<GameConfig>(), nullptr);
  EXPECT_EQ(store->Load<GameConfig>()->Version, 4);
}

TEST_F(AssetStoreFixture, LoadFailuresAreReportedAndNotCached) {
  Write("GameConfig.json", R"({"Version": "three"})");
  Write("Other.json", R"({"Version": 1})");
  // Caches the file as Other first. Its text would also be a valid GameConfig, so the last case
  // can fail only on the type.
  ASSERT_NE(store->Load<Other>("Other.json"), nullptr);
  struct Case {
    const char* path;
    std::string what;
  };
  const Case cases[] = {
      {"Missing.json", Shown("Missing.json") + ": file not found"},
      {"GameConfig.json", Shown("GameConfig.json") + ": $.Version: expected an integer, got \"three\""},
      {"../outside.json", Shown("../outside.json") + ": not a path inside the data root"},
      {"/etc/hostname", "/etc/hostname: not a path inside the data root"},
      {"Other.json", Shown("Other.json") + ": already loaded as a different asset type"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    EXPECT_EQ(store->Load<GameConfig>(k.path), nullptr);
    ASSERT_TRUE(store->LastError());
    EXPECT_EQ(store->LastError()->What(), k.what);
  }
  EXPECT_TRUE(store->FindLoaded<GameConfig>().empty());
  Write("GameConfig.json", R"({"Version": 3})");
  EXPECT_NE(store->Load<GameConfig>(), nullptr) << "a failed load leaves nothing behind";
  EXPECT_FALSE(store->LastError());
}

TEST_F(AssetStoreFixture, LoadIntoOverwritesOnlyNamedFields) {
  Write("GameConfig.json", R"({"Name": "from file"})");
  GameConfig c;
  c.Version = 8;
  // The result is an error, so false means success.
  EXPECT_FALSE(store->LoadInto("GameConfig.json", c));
  EXPECT_EQ(c.Version, 8);
  EXPECT_EQ(c.Name, "from file");
  EXPECT_TRUE(store->FindLoaded<GameConfig>().empty()) << "LoadInto does not cache";
}

TEST_F(AssetStoreFixture, LoadAllFindsEveryFileOfTheTypeShallowestFirst) {
  Write("Themes/Zebra.json", R"({"Sky": "#000000"})");
  Write("Themes/Forest.json", R"({"Sky": "#00FF00"})");
  Write("Themes/Deep/Abyss.json", R"({"Sky": [0, 0, 1]})");
  Write("Themes/notes.txt", "not a theme");
  Write("Elsewhere/Stray.json", R"({"Sky": "#FFFFFF"})");
  std::vector<Theme*> themes = store->LoadAll<Theme>();
  ASSERT_EQ(themes.size(), 3u);
  // Depth comes before name: Forest and Zebra sit directly in Themes, and Deep/Abyss follows
  // although Deep sorts ahead of both.
  EXPECT_EQ(themes[0], store->Find<Theme>("Themes/Forest.json"));
  EXPECT_EQ(themes[1], store->Find<Theme>("Themes/Zebra.json"));
  EXPECT_EQ(themes[2]->Sky, Color(0, 0, 1, 1));
  EXPECT_EQ(store->LoadAll<Theme>(), themes) << "a second call reuses the cached records";
}

TEST_F(AssetStoreFixture, LoadAllSkipsBrokenFilesAndToleratesAbsentOnes) {
  EXPECT_TRUE(store->LoadAll<GameConfig>().empty());
  EXPECT_FALSE(store->LastError()) << "no file of the type is not an error";
  Write("GameConfig.json", R"({"Version": 2})");
  // The misspelt field makes this file fail, but the good one must still be returned, with the
  // failure left in LastError.
  Write("Variant/GameConfig.json", R"({"Vershun": 2})");
  std::vector<GameConfig*> configs = store->LoadAll<GameConfig>();
  ASSERT_EQ(configs.size(), 1u);
  EXPECT_EQ(configs[0]->Version, 2);
  ASSERT_TRUE(store->LastError());
  EXPECT_EQ(store->LastError()->File, Shown("Variant/GameConfig.json"));
  EXPECT_EQ(store->LastError()->Path, "$.Vershun");
}

TEST_F(AssetStoreFixture, FindLoadedSeesOnlyItsTypeInLoadOrder) {
  Write("b.json", "{}");
  Write("a.json", "{}");
  GameConfig* b = store->Load<GameConfig>("b.json");
  // Adds a record that has no file behind it; the store takes ownership and gives back a plain
  // pointer.
  Other* other = store->Add("x.json", std::make_unique<Other>());
  GameConfig* a = store->Load<GameConfig>("a.json");
  ASSERT_NE(other, nullptr);
  // b was loaded before a, so the result shows load order and not name order.
  EXPECT_EQ(store->FindLoaded<GameConfig>(), (std::vector<GameConfig*>{b, a}));
  EXPECT_EQ(store->FindLoaded<Other>(), (std::vector<Other*>{other}));
  EXPECT_EQ(store->Find<GameConfig>("x.json"), nullptr);
}

TEST_F(AssetStoreFixture, SaveWritesIndentedJsonThatLoadsBack) {
  GameConfig c;
  c.Version = 12;
  c.Name = "saved";
  ASSERT_FALSE(store->Save("New/Dir/GameConfig.json", c));
  auto text = store->ReadText("New/Dir/GameConfig.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "{\n  \"Version\": 12,\n  \"Name\": \"saved\"\n}\n");
  GameConfig* back = store->Load<GameConfig>("New/Dir/GameConfig.json");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name, "saved");
}

TEST_F(AssetStoreFixture, CurrentIsClearedWhenTheStoreGoes) {
  AssetStore::SetCurrent(store.get());
  EXPECT_EQ(AssetStore::Current(), store.get());
  // Destroying the current store must also clear the global pointer, or Current() would return a
  // dangling one.
  store.reset();
  EXPECT_EQ(AssetStore::Current(), nullptr);
}

TEST(AssetStoreDefaults, DefaultRootIsTheSourceTreeData) {
  fs::path expected = fs::path(TILEFALL_SOURCE_DIR) / "data";
  if (!fs::is_directory(expected)) GTEST_SKIP() << "no data folder in " << TILEFALL_SOURCE_DIR;
  // Both sides are made canonical, so links or ".." in either path do not matter.
  EXPECT_EQ(fs::weakly_canonical(AssetStore::DefaultRoot()), fs::weakly_canonical(expected));
}

TEST(AssetFatal, PrintsOneLineAndExitsWithCodeTwo) {
  AssetError error;
  error.File = "data/GameConfig.json";
  error.Path = "$.Levels.BotsNumber[2]";
  error.Message = "expected a number, got \"three\"";
  // The call runs in a child process, because it ends the process. The pattern is matched against
  // its standard error and is anchored at both ends, so any extra output fails.
  EXPECT_EXIT(FatalAssetError(error), ::testing::ExitedWithCode(2),
              "^data/GameConfig.json: \\$\\.Levels\\.BotsNumber\\[2\\]: expected a number, got \"three\"\n$");
}

}  // namespace
