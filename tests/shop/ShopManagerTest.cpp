// The shop manager in a running game: screen control, selection and previews, unlocking,
// level-reward choice and persistence across restarts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameConfig.h"
#include "core/StorageManagerBase.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"

using namespace VantrelSDKSlim;
using namespace VantrelSDKSlim::Shop;

namespace {

// Drives the shop through a started game and checks what it announces, stores and shows. SetUp
// starts the game and then subscribes to the shop's static events; each handler appends one line
// to log, so a test can compare the whole order of events with a single vector. Tests take items
// from the live catalogue or put a small one of their own in its place, and read or plant the
// stored selection in the preferences under "Skin". Many tests clear log midway, so that only the
// step being checked is left in it.
class ShopManagerTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // TearDown removes these by position: 0 is select, 1 is unlock and 2 is click. A handler added
    // here needs its own Remove there, on the same event.
    m_Tokens = {
        ShopManager::OnSelectItem.Add([this](const ItemData& i) { log.push_back("select " + i.Name); }),
        ShopManager::OnUnlockItem.Add([this](const ItemData& i) { log.push_back("unlock " + i.Name); }),
        ShopManager::OnClickItem.Add([this](const ItemData& i) { log.push_back("click " + i.Name); }),
    };
    m_OpenToken = ShopManager::OnShopOpen.Add([this](eItemType t) { log.push_back("open " + engine::EnumToString(t)); });
    m_CloseToken =
        ShopManager::OnShopClose.Add([this](eItemType t) { log.push_back("close " + engine::EnumToString(t)); });
  }
  // The events are static and the handlers capture this, so a handler left behind would write into
  // the log of a fixture that is gone. They are removed before the game stops, so nothing raised
  // while it shuts down is logged.
  void TearDown() override {
    ShopManager::OnSelectItem.Remove(m_Tokens[0]);
    ShopManager::OnUnlockItem.Remove(m_Tokens[1]);
    ShopManager::OnClickItem.Remove(m_Tokens[2]);
    ShopManager::OnShopOpen.Remove(m_OpenToken);
    ShopManager::OnShopClose.Remove(m_CloseToken);
    GameFixture::TearDown();
  }

  ShopManager* M() { return ShopManager::Instance(); }
  // The config belongs to m_Assets, which Stop drops and Start builds anew, so don't keep this
  // reference across a restart.
  GameConfig& Config() { return *m_Assets->Find<GameConfig>(GameConfig::kAssetFile); }
  // The screen counts as open once its fade has ended, and until its closing fade has.
  bool ShopScreenOpen() {
    // Sixty frames of 1/60 s are one virtual second. Asking therefore moves the game on, and a log
    // read afterwards includes whatever that second raised.
    Frames(60);
    return MenuManager::Instance()->IsScreenOpened("Screen_Shop");
  }
  const ItemData& Skin(size_t i) { return M()->GetItems(eItemType::Skin)[i]; }

  // Replaces the catalogue with shops of items given by name and required level.
  void UseCatalogue(std::vector<std::pair<eItemType, std::vector<std::pair<std::string, int>>>> shops) {
    ShopsData& data = Config().Shop.Shops;
    // Clearing first means that a type the caller doesn't list has no shop at all, rather than the
    // shipped one.
    data.ShopData.Clear();
    for (auto& [type, items] : shops) {
      ShopData shop;
      for (auto& [name, level] : items) {
        // Only the name and the required level are filled in; the other fields keep their
        // defaults.
        ItemData item;
        item.Name = name;
        item.RequiredLevel = level;
        shop.Items().push_back(item);
      }
      data.ShopData.Add(type, shop);
    }
    // The data was written directly, so the change hooks are called by hand: first for the set of
    // shops, then for each shop as it now stands in the map, not for the local one built above.
    data.onShopDataChanged();
    for (auto& entry : data.ShopData) entry.second.onItemsChanged();
  }

  std::vector<std::string> log;

 private:
  std::vector<engine::EventToken> m_Tokens;
  engine::EventToken m_OpenToken = 0, m_CloseToken = 0;
};

using Log = std::vector<std::string>;

TEST_F(ShopManagerTest, OpeningAnnouncesTheTypeThenTheStoredItem) {
  // Stored before the shop opens, because opening is what looks up the stored index and announces
  // that item.
  Prefs().SetInt("Skin", 2);
  M()->OpenShop(eItemType::Skin);
  EXPECT_TRUE(ShopScreenOpen());
  EXPECT_EQ(log, (Log{"open Skin", "select Skin_Common_2"}));
  EXPECT_EQ(M()->SelectedItem().Index, 2);

  log.clear();
  M()->CloseShop();
  EXPECT_FALSE(ShopScreenOpen());
  EXPECT_TRUE(log.empty()) << "closing without a type announces nothing";
  M()->OpenShop(eItemType::Skin);
  // Drops the open and select lines of the second opening, so that the close stands alone.
  log.clear();
  M()->CloseShop(eItemType::Skin);
  EXPECT_FALSE(ShopScreenOpen());
  EXPECT_EQ(log, (Log{"close Skin"}));
}

TEST_F(ShopManagerTest, UnlockingAnnouncesTheUnlockBeforeSelectingAndStoresIt) {
  const ItemData& item = Skin(5);
  ASSERT_FALSE(item.IsUnlocked());
  M()->ClickItem(item);
  M()->UnlockItem(item);
  // No select line stands between click and unlock: a click on a locked item only announces
  // itself, and the selection comes from UnlockItem.
  EXPECT_EQ(log, (Log{"click Skin_Common_5", "unlock Skin_Common_5", "select Skin_Common_5"}));
  EXPECT_TRUE(item.IsUnlocked());
  EXPECT_EQ(Prefs().GetInt("Skin", -1), 5);
  EXPECT_TRUE(item.IsSelected());
  EXPECT_FALSE(Skin(0).IsSelected());
}

TEST_F(ShopManagerTest, TappingTheSelectedItemClosesTheShopWhenTheSettingSaysSo) {
  // The store starts empty, so item 0 is the selected one. In the third case item 3 is previewed
  // first, so tapping item 0 changes what is shown and the shop stays open although the setting is
  // on.
  struct Case {
    bool setting;
    bool previewFirst;
    bool closes;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "setting " << c.setting << " preview " << c.previewFirst);
    Config().Shop.ShopSettings.General.IsCloseShopOnClickingSelectedItem = c.setting;
    M()->OpenShop(eItemType::Skin);
    if (c.previewFirst) M()->SelectItem(Skin(3), true);
    log.clear();
    M()->SelectItem(Skin(0), false);
    EXPECT_EQ(ShopScreenOpen(), !c.closes);
    // There is no close line even in the case that closes, and the log is read after the second
    // that ShopScreenOpen runs.
    EXPECT_EQ(log, (Log{"select Skin_Common_0"})) << "the selection is announced either way";
    // Each case must start from a closed shop, and two of the three leave it open.
    M()->CloseShop();
  }
}

TEST_F(ShopManagerTest, APreviewKeepsTheStoredSelectionUntilReset) {
  Prefs().SetInt("Skin", 1);
  M()->SelectItem(Skin(4), true);
  EXPECT_TRUE(M()->m_IsPossibleElementSelected);
  EXPECT_EQ(Prefs().GetInt("Skin", -1), 1);
  // The first call goes back from the previewed item 4 to the stored item 1 and announces it; by
  // the second no preview is pending.
  M()->ResetSelection();
  M()->ResetSelection();
  EXPECT_EQ(log, (Log{"select Skin_Common_4", "select Skin_Common_1"})) << "the second reset raises nothing";
  EXPECT_FALSE(M()->m_IsPossibleElementSelected);

  M()->SelectItem(Skin(4), true);
  M()->UnlockItem(Skin(4));
  EXPECT_FALSE(M()->m_IsPossibleElementSelected) << "an unlock is a real selection";
  log.clear();
  M()->ResetSelection();
  EXPECT_TRUE(log.empty());
}

// A missing reward comes back as null; giving it a name lets the tables below hold it as plain
// text.
std::string NameOf(const ItemData* item) { return item ? item->Name : "none"; }

TEST_F(ShopManagerTest, NextAndPreviousLevelRewards) {
  UseCatalogue({{eItemType::Skin, {{"Default", 0}, {"Five", 5}, {"Ten", 10}}}});
  // Next is the lowest required level at or above the given one, previous the highest strictly
  // below it. At level 5 that gives Five and Default; at 6 it gives Ten and Five. Past 10 there is
  // no next, and at 0 no previous.
  struct Case {
    int level;
    const char* next;
    const char* previous;
  } cases[] = {{1, "Five", "Default"}, {4, "Five", "Default"}, {5, "Five", "Default"}, {6, "Ten", "Five"},
               {10, "Ten", "Five"},    {11, "none", "Ten"},    {0, "Default", "none"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NameOf(M()->GetItemToFill(c.level)), c.next) << "level " << c.level;
    EXPECT_EQ(NameOf(M()->GetPreviousItemToFill(c.level)), c.previous) << "level " << c.level;
  }
  StorageManager::Instance()->SetCurrentLevel(7);
  EXPECT_EQ(NameOf(M()->GetCurrentItemToFill()), "Ten") << "answers for the stored level minus one (6)";
  EXPECT_EQ(NameOf(M()->GetPreviousItemToFill()), "Five");
}

TEST_F(ShopManagerTest, TiedRewardsGoToTheFirstInCatalogueOrder) {
  UseCatalogue({{eItemType::Skin, {{"Default", 0}, {"SkinA", 7}, {"SkinB", 7}}},
                {eItemType::Weapon, {{"Axe", 0}, {"Bow", 7}, {"Club", 3}}}});
  // At level 4 three items wait at 7 and SkinA comes first, while Club at 3 is the nearest below.
  // At level 2 Default and Axe tie at 0, and the Skin shop was added first.
  struct Case {
    int level;
    const char* next;
    const char* previous;
  } cases[] = {{4, "SkinA", "Club"}, {8, "none", "SkinA"}, {2, "Club", "Default"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NameOf(M()->GetItemToFill(c.level)), c.next) << "level " << c.level;
    EXPECT_EQ(NameOf(M()->GetPreviousItemToFill(c.level)), c.previous) << "level " << c.level;
  }
}

TEST_F(ShopManagerTest, QueriesOnTheShippedCatalogueAndOnAMissingShop) {
  const std::vector<std::string> names = M()->GetItemNames(eItemType::Skin);
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names.front(), "Skin_Common_0");
  EXPECT_EQ(M()->GetUsedRarity(eItemType::Skin),
            (std::vector{eItemRarity::Common, eItemRarity::Rare, eItemRarity::Epic, eItemRarity::Cool}));
  EXPECT_EQ(M()->GetCurrentItemsByRarity(eItemRarity::Epic).size(), 4u);
  EXPECT_FALSE(M()->IsShopItemExist(eItemType::Weapon));
  // A type without a shop gives an empty list and an item with index -1, so callers must check for
  // these.
  EXPECT_TRUE(M()->GetItems(eItemType::Weapon).empty());
  EXPECT_EQ(M()->GetSelectedItem(eItemType::Weapon).Index, -1);
  Prefs().SetInt("Skin", 40);
  EXPECT_EQ(M()->GetSelectedItem(eItemType::Skin).Index, -1) << "a stored index past the list finds nothing";
}

TEST_F(ShopManagerTest, LockAndUnlockEveryItem) {
  M()->UnlockAllItems(eItemType::Skin);
  for (const ItemData& item : M()->GetItems(eItemType::Skin)) EXPECT_TRUE(item.IsUnlocked()) << item.Name;
  Config().Shop.Shops.LockAllItems();
  // Locking everything still leaves the first item unlocked.
  for (const ItemData& item : M()->GetItems(eItemType::Skin))
    EXPECT_EQ(item.IsUnlocked(), item.Index == 0) << item.Name;
}

TEST_F(ShopManagerTest, CoinsAreTheStorageManagersCoins) {
  M()->SetCoinsAmount(250);
  EXPECT_EQ(StorageManager::Instance()->CoinsAmount(), 250);
  StorageManager::Instance()->SetCoinsAmount(90);
  EXPECT_EQ(M()->CoinsAmount(), 90);
}

TEST_F(ShopManagerTest, SelectionAndUnlocksSurviveARestartOverTheSameFile) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tilefall-shop-" + std::to_string(::getpid()) + ".db");
  // The process id keeps test processes running side by side apart; a file left by an earlier
  // process with the same id would bring in old unlocks.
  std::filesystem::remove(file);
  // SetUp has already started a game over a memory store, which must end before one over the file
  // begins.
  Stop();
  Start(engine::SqlitePreferenceStore::Open(file).store);
  M()->UnlockItem(Skin(7));
  // One watched ad is counted but doesn't unlock this item, so the count has to survive on its
  // own.
  Skin(8).OnAdWatched();
  // Stop hands the store back; resetting it closes the first game's store, so the next one has
  // only the file to read from.
  Stop().reset();

  Start(engine::SqlitePreferenceStore::Open(file).store);
  EXPECT_EQ(M()->GetSelectedItem(eItemType::Skin).Name, "Skin_Rare_1");
  EXPECT_TRUE(Skin(7).IsUnlocked());
  EXPECT_FALSE(Skin(8).IsUnlocked());
  EXPECT_EQ(Skin(8).WatchedAds(), 1);
  Stop().reset();
  std::filesystem::remove(file);
}

}  // namespace
