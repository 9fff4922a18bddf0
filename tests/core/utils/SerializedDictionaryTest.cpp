/*
 * Checks a dictionary that is stored as two parallel lists, keyData and valueData, and keeps its
 * entries in insertion order. The tests go from the two conversion hooks, through JSON reading,
 * writing and errors, to the map calls and finally the pool recipes built on the table. Loading
 * merges the lists into entries, and saving writes the lists again from the entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SerializedDictionary.h"
#include "core/pools/PoolTables.h"
#include "core/pools/PoolsConfig.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonSerializer.h"
#include "support/Paths.h"

using namespace VantrelSDKSlim;

namespace {

enum class eLetter { A, B, C };
// The names are what JSON holds for a key, so "A" loads and "Z" is an error.
TF_ENUM_NAMES(eLetter, A, B, C)

class LetterTable : public SerializedDictionary<eLetter, int> {};

struct Holder {
  LetterTable Table;
  TF_FIELDS(Table)
};

// Copies the entries in iteration order, so a comparison checks the order as well as the content.
std::vector<std::pair<eLetter, int>> Pairs(const LetterTable& t) { return {t.begin(), t.end()}; }

TEST(SerializedDictionary, DuplicateKeyLoadsWithItsLastValueAndSavesOnce) {
  LetterTable t;
  t.keyData = {eLetter::A, eLetter::B, eLetter::A};
  t.valueData = {1, 2, 3};
  // The second A overwrites the value 1 with 3 but keeps A's first place, so the result is A 3, B
  // 2.
  t.OnAfterDeserialize();
  EXPECT_EQ(Pairs(t), (std::vector<std::pair<eLetter, int>>{{eLetter::A, 3}, {eLetter::B, 2}}));
  // Rebuilds both lists from the entries, which is why the duplicate is gone from them.
  t.OnBeforeSerialize();
  EXPECT_EQ(t.keyData, (std::vector<eLetter>{eLetter::A, eLetter::B}));
  EXPECT_EQ(t.valueData, (std::vector<int>{3, 2}));
}

TEST(SerializedDictionary, ReadsAndWritesTheParallelListsAsJson) {
  Holder h;
  auto error = engine::FromJson(R"({"Table": {"keyData": ["A", "B", "A"], "valueData": [1, 2, 3]}})", h);
  ASSERT_FALSE(error) << error->What();
  EXPECT_EQ(h.Table.Count(), 2u);
  EXPECT_EQ(*h.Table.Find(eLetter::A), 3);

  h.Table.Set(eLetter::C, 9);
  // Passing false gives the compact form that this literal needs. C was added last and is written
  // last.
  EXPECT_EQ(engine::ToJson(h, false), R"({"Table":{"keyData":["A","B","C"],"valueData":[3,2,9]}})");

  Holder back;
  ASSERT_FALSE(engine::FromJson(engine::ToJson(h), back));
  EXPECT_EQ(back.Table, h.Table);
}

TEST(SerializedDictionary, BrokenTablesAreReadErrorsThatNameThePath) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"Table": {"keyData": ["A", "B"], "valueData": [1]}})", "keyData has 2 entries but valueData has 1"},
      {R"({"Table": {"keyData": ["Z"], "valueData": [1]}})", "Z"},
      {R"({"Table": {"keys": []}})", "unknown field"},
      {R"({"Table": [1, 2]})", "keyData and valueData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Holder h;
    // An entry from before the read. It must survive each failure, so a reader may not clear or
    // fill the table until the input has proved good.
    h.Table.Set(eLetter::B, 5);
    auto error = engine::FromJson(c.json, h);
    ASSERT_TRUE(error);
    EXPECT_NE(error->What().find("$.Table"), std::string::npos) << error->What();
    EXPECT_NE(error->What().find(c.message), std::string::npos) << error->What();
    EXPECT_EQ(*h.Table.Find(eLetter::B), 5) << "a failed read leaves the table as it was";
  }
}

TEST(SerializedDictionary, MapInterfaceKeepsInsertionOrderAcrossRemovals) {
  LetterTable t;
  EXPECT_TRUE(t.Add(eLetter::C, 1));
  EXPECT_FALSE(t.Add(eLetter::C, 2)) << "Add never replaces";
  t[eLetter::A] = 4;
  t.Set(eLetter::B, 5);
  EXPECT_TRUE(t.Remove(eLetter::C));
  EXPECT_FALSE(t.Remove(eLetter::C));
  // C was removed above, so it now joins at the end instead of taking back its first place.
  t.Set(eLetter::C, 6);
  EXPECT_EQ(Pairs(t), (std::vector<std::pair<eLetter, int>>{{eLetter::A, 4}, {eLetter::B, 5}, {eLetter::C, 6}}));
  // Takes out A with 4 and C with 6, and leaves B with 5.
  EXPECT_EQ(t.RemoveIf([](eLetter, int v) { return v % 2 == 0; }), 2u);
  int out = 0;
  EXPECT_TRUE(t.TryGetValue(eLetter::B, out));
  EXPECT_EQ(out, 5);
  EXPECT_FALSE(t.ContainsKey(eLetter::A));
  EXPECT_EQ(t.Find(eLetter::C), nullptr);
}

TEST(SerializedDictionary, PoolRecipesRoundTripAndTheShippedFileLoads) {
  PoolsConfig config;
  PoolConfig tiles;
  tiles.Model = "Tile";
  tiles.InitialQuantity = 40;
  PoolConfig bots;
  bots.UseList = true;
  bots.ModelList = {"BotA", "BotB"};
  config.PoolItemsDefinition.Set(ePoolType::Platform_OnyxTheme_4, tiles);
  config.PoolItemsDefinition.Set(ePoolType::Bot_DefaultTheme, bots);
  std::string text = engine::ToJson(config);
  EXPECT_NE(text.find("\"Platform_OnyxTheme_4\""), std::string::npos) << "kinds are stored by name";

  PoolsConfig back;
  ASSERT_FALSE(engine::FromJson(text, back));
  // Stops on a wrong count, since the lines below follow begin() and Find() without a check.
  ASSERT_EQ(back.PoolItemsDefinition.Count(), 2u);
  EXPECT_EQ(back.PoolItemsDefinition.begin()->first, ePoolType::Platform_OnyxTheme_4);
  EXPECT_EQ(back.PoolItemsDefinition.Find(ePoolType::Platform_OnyxTheme_4)->InitialQuantity, 40);
  EXPECT_EQ(back.PoolItemsDefinition.Find(ePoolType::Bot_DefaultTheme)->ModelList, bots.ModelList);

  // Reads the real data folder of the source tree, so a recipe file that no longer fits
  // PoolsConfig fails here, with the loader's message.
  engine::AssetStore store(std::string(TILEFALL_SOURCE_DIR) + "/data");
  EXPECT_NE(store.Load<PoolsConfig>(), nullptr) << (store.LastError() ? store.LastError()->What() : "");
}

}  // namespace
