// tilefall --catalogue-check and --catalogue-fix, and the catalogue checks at start-up (the
// released identifiers included), run as the real program over copies of the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ProgramRunner.h"
#include "support/Paths.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using tilefall::testing::RunResult;
using tilefall::testing::Tilefall;

using tilefall::testing::ReadText;

// Comments in the data files are skipped rather than refused, and malformed text throws, which
// gtest reports as a failure of the running test. The ordered JSON type keeps keys in file order,
// so reading a file and writing it back does not sort them.
Json ReadJson(const fs::path& file) { return Json::parse(ReadText(file), nullptr, true, true); }
// The stream is a temporary, so it is flushed and closed at the end of the statement and the
// program started next sees the whole file. Comments that ReadJson skipped are lost here.
void WriteJson(const fs::path& file, const Json& j) { std::ofstream(file) << j.dump(2); }
// Counts newline characters, not pieces of text: output whose last line lacks its newline comes
// out one short, so a check for 1 also demands that the line is ended.
size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

// The fields --catalogue-fix derives from m_Items, so that an edit of the list leaves only the
// fault under test.
void Rederive(Json& shop) {
  // The two arrays run in parallel: position g in both stands for the same rarity, in order of
  // first appearance. For the shipped list, item 6 is the first Rare, finds only Common and opens
  // group 1 with Order 0; item 7 then finds that group and gets Order 1.
  Json rarities = Json::array(), groups = Json::array();
  Json& items = shop["m_Items"];
  for (size_t i = 0; i < items.size(); ++i) {
    Json& item = items[i];
    item["Index"] = i;
    const auto at = std::find(rarities.begin(), rarities.end(), item["ItemRarity"]);
    // Kept as a number because the push_back below may invalidate the iterator. For a rarity not
    // seen yet g equals the old size, which is the position the new group takes.
    const size_t g = static_cast<size_t>(at - rarities.begin());
    if (g == rarities.size()) {
      rarities.push_back(item["ItemRarity"]);
      groups.push_back(Json{{"Items", Json::array()}});
    }
    // The number of items already in the group is this item's place in it. Index and Order must
    // both be set before the push, which stores a copy that later changes to the item would not
    // reach.
    item["Order"] = groups[g]["Items"].size();
    groups[g]["Items"].push_back(item);
  }
  shop["m_ItemsDictionary"] = Json{{"keyData", rarities}, {"valueData", groups}};
  shop["m_UsedRarity"] = rarities;
}

// A new skin: a copy of the last item and of its look under another name.
void AddSkin(Json& shop, Json& looks, const std::string& name) {
  // Index and Order stay those of the copied item, so the list is inconsistent until Rederive or
  // the fix has run. The look is added as well because an item whose name has no look is a fault
  // of its own.
  Json item = shop["m_Items"].back();
  item["Name"] = name;
  item["ShopSprite"] = "Shop/" + name;
  shop["m_Items"].push_back(item);
  Json look = looks["Skins"].back();
  look["Name"] = name;
  looks["Skins"].push_back(look);
}

// Runs the real program on a data folder below the scratch directory, so the edits are made to
// copies and the source data stays as the reference to compare with.
class CatalogueCommandTest : public tilefall::testing::ScratchDirTest {
 protected:
  CatalogueCommandTest() : ScratchDirTest("tilefall-catalogue") {}
  // A data folder holding only what the commands read.
  fs::path CatalogueOnly() {
    // The table tests call this once per case in the same directory. Clearing it first drops the
    // edits of the case before, and copy_file would fail on a file that is already there.
    fs::path data = dir / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    for (const char* f : {"Shop.json", "Skins.json", "ShopReleased.json"}) fs::copy_file(Source() / f, data / f);
    return data;
  }
  static fs::path Source() { return fs::path(TILEFALL_SOURCE_DIR) / "data"; }
};

TEST_F(CatalogueCommandTest, ShippedCatalogueIsSummarisedOnOneLine) {
  RunResult r = Tilefall("--catalogue-check");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The whole output is compared, so a change to the shipped items or unlock levels has to be
  // carried over here. The rarities must add up to the total: 6 + 5 + 4 + 3 = 18.
  EXPECT_EQ(r.out,
            "catalogue ok: 1 shop (Skin: 18 items; Common 6, Rare 5, Epic 4, Cool 3; level rewards at 3, 6, 10, 14, "
            "18, 23, 28, 34, 40; 3 WatchAD)\n");
}

// Items of the shipped skin shop: 0 default, 4 a WatchAD Common, 6 the first Rare.
TEST_F(CatalogueCommandTest, FaultsNameTheFileAndPathAndExitWithTwo) {
  const std::string shop = "Shop.json: $.Shops.ShopData.valueData[0]";
  struct Case {
    // The shop is edited in memory and written afterwards by the loop; a change to another file
    // has to be made on disk through the data path.
    std::function<void(Json& shop, const fs::path& data)> change;
    std::string expect;
  } cases[] = {
      {[](Json& s, auto&) { s["m_Items"] = Json::array(); }, shop + ".m_Items: a shop needs at least one item"},
      {[](Json& s, auto&) {
         // An identifier joins the shop type, the name and the index, so item 3 needs both the
         // name and the index of item 2 to collide with it. The wrong Index is a fault too, but
         // the collision is the one reported.
         s["m_Items"][3]["Name"] = "Skin_Common_2";
         s["m_Items"][3]["Index"] = 2;
       },
       shop + ".m_Items[3]: identifier Shop_Skin_Skin_Common_2_2 is also the identifier of m_Items[2]"},
      {[](Json& s, auto&) { s["m_Items"][5]["Name"] = "Skin_Gold_0"; },
       shop + ".m_Items[5].Name: no skin look named \"Skin_Gold_0\" in Skins.json"},
      {[](Json& s, auto&) { s["m_Items"][4]["RequiredAdsToWatch"] = 0; },
       shop + ".m_Items[4].RequiredAdsToWatch: a WatchAD item needs at least 1 reward video, has 0"},
      {[](Json& s, auto&) { s["m_Items"][1]["RequiredLevel"] = -3; },
       shop + ".m_Items[1].RequiredLevel: expected a value in [0, 100000], got -3"},
      {[](Json& s, auto&) { s["m_Items"][4]["Index"] = 9; },
       shop + ".m_Items[4].Index: Index is 9, expected 4; run tilefall --catalogue-fix"},
      {[](Json& s, auto&) { s["m_Items"][1]["ItemType"] = "Weapon"; },
       shop + ".m_Items[1].ItemType: ItemType is Weapon, expected Skin; run tilefall --catalogue-fix"},
      {[](Json& s, auto&) { s["m_Items"][7]["Order"] = 0; },
       shop + ".m_Items[7].Order: Order is 0, expected 1; run tilefall --catalogue-fix"},
      {[](Json& s, auto&) { s["m_ItemType"] = "Weapon"; }, shop + ".m_ItemType: m_ItemType is Weapon, expected Skin"},
      {[](Json& s, auto&) { s["m_ItemsDictionary"]["valueData"][1]["Items"].erase(0); },
       shop + ".m_ItemsDictionary: the items by rarity do not match m_Items; run tilefall --catalogue-fix"},
      {[](Json& s, auto&) { s["m_UsedRarity"] = Json::array({"Rare", "Common", "Epic", "Cool"}); },
       shop + ".m_UsedRarity: expected [Common, Rare, Epic, Cool]"},
      {[](Json& s, auto&) { s["m_ShopTabData"]["Tabs"]["valueData"][2]["Label"] = "Purple"; },
       shop + ".m_ShopTabData.Tabs.valueData[2].Label: Label is \"Purple\", expected \"Epic\""},
      {[](Json& s, auto&) { s["m_Items"][0]["ItemRarity"] = "Legendary"; }, shop + ".m_Items[0].ItemRarity: "},
      {[](Json&, const fs::path& data) { fs::remove(data / "Skins.json"); }, "Skins.json"},
      {[](Json&, const fs::path& data) { fs::remove(data / "ShopReleased.json"); }, "ShopReleased.json"},
      {[](Json&, const fs::path& data) {
         // The released list is not part of the shop passed in, so it is read, edited and written
         // back here.
         Json list = ReadJson(data / "ShopReleased.json");
         list["Items"][2]["Identifier"] = 7;
         WriteJson(data / "ShopReleased.json", list);
       },
       "ShopReleased.json: $.Items[2].Identifier: expected a string"},
      {[](Json&, const fs::path& data) {
         Json list = ReadJson(data / "ShopReleased.json");
         // The repeat is reported at the later entry, 5, with a pointer back to the first holder,
         // 2.
         list["Items"][5]["Identifier"] = list["Items"][2]["Identifier"];
         WriteJson(data / "ShopReleased.json", list);
       },
       "ShopReleased.json: $.Items[5].Identifier: Shop_Skin_Skin_Common_2_2 is also $.Items[2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    // A fresh copy for each case, as faults left over from the one before could be reported in
    // place of the expected one.
    fs::path data = CatalogueOnly();
    Json j = ReadJson(data / "Shop.json");
    // The subscripts yield a reference into j, so the edit is part of what is written on the next
    // line.
    c.change(j["Shops"]["ShopData"]["valueData"][0], data);
    WriteJson(data / "Shop.json", j);
    RunResult r = Tilefall("--catalogue-check --data " + data.string());
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
    // One line even where an edit upsets several derived fields: the check reports a single fault,
    // which makes the order of its checks matter to the cases above.
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
  }
}

TEST_F(CatalogueCommandTest, TheGameRefusesToStartOnTheSameFault) {
  // The whole folder is copied, since here the game itself is started and not just a catalogue
  // command. The preferences go to the scratch directory too, and --frames 1 keeps the run short
  // should the game start after all.
  fs::path data = dir / "data";
  fs::copy(Source(), data, fs::copy_options::recursive);
  Json j = ReadJson(data / "Shop.json");
  // Item 6 gets a name that no entry of Skins.json has; its index and rarity stay right, so the
  // missing look is the fault to be found.
  j["Shops"]["ShopData"]["valueData"][0]["m_Items"][6]["Name"] = "Skin_Missing";
  WriteJson(data / "Shop.json", j);
  RunResult r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + (dir / "prefs.db").string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("Shop.json: $.Shops.ShopData.valueData[0].m_Items[6].Name: no skin look named \"Skin_Missing\""),
            std::string::npos)
      << r.out;
  // A catalogue that is absent must end the start in the same way as a faulty one: exit code 2 and
  // the file named.
  fs::remove(data / "Shop.json");
  r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + (dir / "prefs.db").string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("Shop.json"), std::string::npos) << r.out;
}

TEST_F(CatalogueCommandTest, FixRebuildsAScrambledCatalogueKeepingItemsInPlace) {
  fs::path data = CatalogueOnly();
  Json j = ReadJson(data / "Shop.json");
  Json& s = j["Shops"]["ShopData"]["valueData"][0];
  // The order before the fix, to be compared with the order after it. The index is part of the
  // identifier, so a fix that sorted the items would change identifiers.
  std::vector<std::string> names;
  for (auto& item : s["m_Items"]) {
    names.push_back(item["Name"]);
    // Zero is already right for the first item, which is why the fix reports 17 indexes but 18
    // item types.
    item["Index"] = 0;
    // Wrong for every item: the largest group has 6 items, so real orders run from 0 to 5 and all
    // 18 need correcting.
    item["Order"] = 7;
    item["ItemType"] = "Weapon";
  }
  s["m_ItemsDictionary"] = Json{{"keyData", Json::array({"Cool"})}, {"valueData", Json::array({{{"Items", Json::array()}}})}};
  s["m_UsedRarity"] = Json::array();
  s["m_ItemType"] = "Weapon";
  for (auto& tab : s["m_ShopTabData"]["Tabs"]["valueData"]) tab["Label"] = "?";
  WriteJson(data / "Shop.json", j);
  // Shows that the scramble is noticed at all; otherwise the clean check after the fix would prove
  // nothing.
  ASSERT_EQ(Tilefall("--catalogue-check --data " + data.string()).exitCode, 2);

  RunResult fix = Tilefall("--catalogue-fix --data " + data.string());
  EXPECT_EQ(fix.exitCode, 0) << fix.out;
  EXPECT_EQ(Lines(fix.out), 1u) << fix.out;
  // The counts are of values that were changed, not of values looked at.
  EXPECT_NE(fix.out.find("Shop.json: Skin: shop type, 17 indexes, 18 item types, 18 orders, rarity table, used "
                         "rarities, 4 tabs"),
            std::string::npos)
      << fix.out;
  RunResult check = Tilefall("--catalogue-check --data " + data.string());
  EXPECT_EQ(check.exitCode, 0) << check.out;

  std::vector<std::string> after;
  // Held in a named value because the loop walks a reference into it. Before C++23, looping
  // straight over a subscript of ReadJson's result would leave that reference dangling.
  const Json fixed = ReadJson(data / "Shop.json");
  for (const auto& item : fixed["Shops"]["ShopData"]["valueData"][0]["m_Items"]) after.push_back(item["Name"]);
  EXPECT_EQ(after, names);
  // Looks for stray files, such as a temporary one the fix wrote beside its target and did not
  // rename or remove.
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_TRUE(entry.path().filename() == "Shop.json" || entry.path().filename() == "Skins.json" ||
                entry.path().filename() == "ShopReleased.json")
        << "left behind: " << entry.path();
}

TEST_F(CatalogueCommandTest, ShippedCatalogueIsStoredAsTheFixWritesIt) {
  fs::path data = CatalogueOnly();
  RunResult fix = Tilefall("--catalogue-fix --data " + data.string());
  EXPECT_EQ(fix.exitCode, 0) << fix.out;
  EXPECT_NE(fix.out.find("derived fields were up to date"), std::string::npos) << fix.out;
  // Compared as text and not as JSON, so spacing and key order count as well as values.
  EXPECT_EQ(ReadText(data / "Shop.json"), ReadText(Source() / "Shop.json"));
  EXPECT_NE(fix.out.find("ShopReleased.json: no new identifiers"), std::string::npos) << fix.out;
  EXPECT_EQ(ReadText(data / "ShopReleased.json"), ReadText(Source() / "ShopReleased.json"));
}

// Items of the shipped skin shop: Skin_Common_0 to _5 at 0 to 5, ..., Skin_Cool_2 last at 17.
// Each edit leaves the derived fields consistent, so only the released identifiers can object.
TEST_F(CatalogueCommandTest, ReleasedIdentifiersMustStayAndKeepTheirItem) {
  const std::string items = "Shop.json: $.Shops.ShopData.valueData[0].m_Items";
  struct Case {
    const char* name;
    std::function<void(Json& shop, Json& looks)> edit;
    std::string fault;               // empty: the catalogue passes
    std::vector<std::string> added;  // then what --catalogue-fix appends to the list
  } cases[] = {
      {"last item removed", [](Json& s, Json&) { s["m_Items"].erase(17); },
       items + ": released identifier Shop_Skin_Skin_Cool_2_17 is no longer in the catalogue", {}},
      {"item renamed",
       [](Json& s, Json& looks) {
         // The look is renamed along with the item. Without that the missing look would be a fault
         // too, and the case is about the released identifier alone.
         s["m_Items"][5]["Name"] = "Skin_Common_9";
         looks["Skins"][5]["Name"] = "Skin_Common_9";
       },
       items + ": released identifier Shop_Skin_Skin_Common_5_5 is no longer in the catalogue", {}},
      {"new item inserted before released ones",
       [](Json& s, Json& looks) {
         // The new item is made at the end and then moved to position 6. Skin_Rare_0 slides from 6
         // to 7, so its identifier ends in _7 and the released one ending in _6 is gone. The same
         // happens to each item after it, but the first is reported.
         AddSkin(s, looks, "Skin_Common_6");
         Json item = s["m_Items"].back();
         s["m_Items"].erase(s["m_Items"].size() - 1);
         s["m_Items"].insert(s["m_Items"].begin() + 6, item);
       },
       items + ": released identifier Shop_Skin_Skin_Rare_0_6 is no longer in the catalogue", {}},
      // Skin_Common_1 is dropped and the names filled in again: the next item takes over its
      // name and index, and with them its owners.
      {"identifier reused for another item",
       [](Json& s, Json&) {
         // Skin_Common_2 slides to position 1 and is renamed Skin_Common_1, so the identifier
         // exists again and only the ShopSprite shows that the item is another one.
         // Shop_Skin_Skin_Common_5_5 disappears as well, yet the reused identifier is the fault
         // reported.
         s["m_Items"].erase(1);
         for (int k = 1; k < 5; ++k) s["m_Items"][k]["Name"] = "Skin_Common_" + std::to_string(k);
       },
       items + "[1]: released identifier Shop_Skin_Skin_Common_1_1 now names another item (ShopSprite "
               "\"Shop/Skin_Common_2\", released as \"Shop/Skin_Common_1\")",
       {}},
      {"new item at the end", [](Json& s, Json& looks) { AddSkin(s, looks, "Skin_Cool_3"); }, "",
       {"Shop_Skin_Skin_Cool_3_18"}},
      {"two new items and a released one retuned",
       [](Json& s, Json& looks) {
         AddSkin(s, looks, "Skin_Cool_3");
         AddSkin(s, looks, "Skin_Cool_4");
         // How an item is unlocked is in neither its identifier nor the released entry's
         // ShopSprite, so it may change after release. The new values must still pass the ordinary
         // checks: at least 1 video, and a level up to 100000.
         s["m_Items"][2]["UnlockMethod"] = "WatchAD";
         s["m_Items"][2]["RequiredAdsToWatch"] = 4;
         s["m_Items"][2]["RequiredLevel"] = 50;
       },
       "", {"Shop_Skin_Skin_Cool_3_18", "Shop_Skin_Skin_Cool_4_19"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path data = CatalogueOnly();
    Json j = ReadJson(data / "Shop.json"), looks = ReadJson(data / "Skins.json");
    Json& shop = j["Shops"]["ShopData"]["valueData"][0];
    c.edit(shop, looks);
    // Must follow the edit and precede the write: it sets each Index to the item's new position,
    // and the identifiers under test come from that.
    Rederive(shop);
    WriteJson(data / "Shop.json", j);
    WriteJson(data / "Skins.json", looks);
    // Both files as they are before any command runs, to show later what the fix changed or left
    // alone.
    const std::string catalogue = ReadText(data / "Shop.json");
    const Json released = ReadJson(data / "ShopReleased.json");

    RunResult check = Tilefall("--catalogue-check --data " + data.string());
    RunResult fix = Tilefall("--catalogue-fix --data " + data.string());
    // The fix must refuse with the same fault as the check. If it went ahead, it could bring the
    // released list in line with the broken catalogue and hide the loss.
    if (!c.fault.empty()) {
      EXPECT_EQ(check.exitCode, 2) << check.out;
      EXPECT_NE(check.out.find(c.fault), std::string::npos) << check.out;
      EXPECT_EQ(Lines(check.out), 1u) << check.out;
      EXPECT_EQ(fix.exitCode, 2) << fix.out;
      EXPECT_NE(fix.out.find(c.fault), std::string::npos) << fix.out;
      EXPECT_EQ(ReadText(data / "Shop.json"), catalogue) << "the fix wrote nothing";
      EXPECT_EQ(ReadJson(data / "ShopReleased.json"), released);
      continue;
    }
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(fix.exitCode, 0) << fix.out;
    EXPECT_NE(fix.out.find("ShopReleased.json: added " + c.added[0]), std::string::npos) << fix.out;
    const Json list = ReadJson(data / "ShopReleased.json");
    // Stops the test on a wrong size, because the loops below index the list up to that length.
    ASSERT_EQ(list["Items"].size(), released["Items"].size() + c.added.size());
    // Released entries keep their content and their place; new ones are only appended.
    for (size_t k = 0; k < released["Items"].size(); ++k) EXPECT_EQ(list["Items"][k], released["Items"][k]) << k;
    for (size_t k = 0; k < c.added.size(); ++k) {
      const Json& entry = list["Items"][released["Items"].size() + k];
      EXPECT_EQ(entry["Identifier"], c.added[k]);
      // The shipped shop has 18 items at 0 to 17, so the first new one is at 18 and the second at
      // 19.
      EXPECT_EQ(entry["ShopSprite"], shop["m_Items"][18 + k]["ShopSprite"]);
    }
    // A second run finds the new identifiers already listed, so it must add nothing and leave the
    // list as it is.
    RunResult again = Tilefall("--catalogue-fix --data " + data.string());
    EXPECT_NE(again.out.find("ShopReleased.json: no new identifiers"), std::string::npos) << again.out;
    EXPECT_EQ(ReadJson(data / "ShopReleased.json"), list);
    EXPECT_EQ(Tilefall("--catalogue-check --data " + data.string()).exitCode, 0);
  }
}

TEST_F(CatalogueCommandTest, TheGameRefusesToStartOverABrokenRelease) {
  fs::path data = dir / "data";
  fs::copy(Source(), data, fs::copy_options::recursive);
  Json j = ReadJson(data / "Shop.json");
  Json& shop = j["Shops"]["ShopData"]["valueData"][0];
  // Takes out Skin_Cool_2, the last item, so no other item changes its index and exactly one
  // released identifier goes missing.
  shop["m_Items"].erase(17);
  Rederive(shop);
  WriteJson(data / "Shop.json", j);
  RunResult r = Tilefall("--headless --frames 1 --data " + data.string() + " --prefs " + (dir / "prefs.db").string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("Shop.json: $.Shops.ShopData.valueData[0].m_Items: released identifier "
                       "Shop_Skin_Skin_Cool_2_17 is no longer in the catalogue"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Lines(r.out), 1u) << r.out;
}

// The fix writes two files: one that is not a regular file stops it before either is written, and
// a link planted at the temporary name beside one is passed over, never followed.
TEST_F(CatalogueCommandTest, FixWritesRegularFilesOnlyAndNeitherWhenOneIsRefused) {
  fs::path data = CatalogueOnly();
  Json shop = ReadJson(data / "Shop.json"), looks = ReadJson(data / "Skins.json");
  // Rederive is left out on purpose: the new item still has the Index 17 of the one it was copied
  // from, which gives the fix something to correct in Shop.json, while the new identifier has to
  // go into ShopReleased.json.
  AddSkin(shop["Shops"]["ShopData"]["valueData"][0], looks, "Skin_Cool_3");  // so both files change
  WriteJson(data / "Shop.json", shop);
  WriteJson(data / "Skins.json", looks);
  const std::string shopBefore = ReadText(data / "Shop.json");
  const fs::path released = data / "ShopReleased.json", kept = dir / "ShopReleased.kept.json";
  // The list moves out of the data folder and a link takes its place. Its content can still be
  // read and is valid, so the kind of file is the only ground for refusal.
  fs::rename(released, kept);
  fs::create_symlink(kept, released);

  RunResult refused = Tilefall("--catalogue-fix --data " + data.string());
  EXPECT_EQ(refused.exitCode, 2) << refused.out;
  EXPECT_EQ(refused.out,
            "tilefall: --catalogue-fix: \"" + released.string() + "\" is a symbolic link, not a regular file\n");
  EXPECT_EQ(ReadText(data / "Shop.json"), shopBefore) << "the catalogue is not written either";
  EXPECT_TRUE(fs::is_symlink(released));
  // Nothing was written through the link to the file behind it.
  EXPECT_EQ(ReadText(kept), ReadText(Source() / "ShopReleased.json"));

  // Puts a regular file back, so that the second half tests the temporary name alone.
  fs::remove(released);
  fs::copy_file(kept, released);
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "not yours";
  // Writing to this name without care would follow the link and overwrite victim.txt. The fix has
  // to succeed by another name and leave both the link and its target as they were.
  fs::create_symlink(victim, data / "Shop.json.tmp");
  RunResult fix = Tilefall("--catalogue-fix --data " + data.string());
  EXPECT_EQ(fix.exitCode, 0) << fix.out;
  EXPECT_EQ(ReadText(victim), "not yours");
  EXPECT_TRUE(fs::is_symlink(data / "Shop.json.tmp"));
  // symlink_status looks at the entry itself; is_regular_file on the path would follow a link and
  // also accept one that leads to a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "Shop.json")));
  EXPECT_NE(ReadText(released).find("Shop_Skin_Skin_Cool_3_18"), std::string::npos);
  EXPECT_EQ(Tilefall("--catalogue-check --data " + data.string()).exitCode, 0);
}

TEST_F(CatalogueCommandTest, FixLeavesAnUnreadableFileAlone) {
  fs::path data = CatalogueOnly();
  // Well-formed JSON with a number where an object belongs, so the file parses and the fault is
  // found at a path inside it.
  std::ofstream(data / "Shop.json") << R"({"Shops": {"ShopData": 5}})";
  RunResult r = Tilefall("--catalogue-fix --data " + data.string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("Shop.json: $.Shops.ShopData"), std::string::npos) << r.out;
  EXPECT_EQ(ReadText(data / "Shop.json"), R"({"Shops": {"ShopData": 5}})");
  // Each command works alone, so giving both is refused and not resolved by picking one.
  EXPECT_EQ(Tilefall("--catalogue-check --catalogue-fix").exitCode, 2) << "one command at a time";
}

}  // namespace
