// The catalogue records: derived fields, the maintenance operations, per-item stored state, the
// released identifiers and the JSON forms.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/GameConfig.h"
#include "engine/assets/JsonSerializer.h"
#include "engine/prefs/PreferenceStore.h"
#include "shop/ShopParametersEditor.h"
#include "shop/ShopReleased.h"

using namespace VantrelSDKSlim::Shop;

namespace {

// The tests build small shops from items whose derived fields are deliberately wrong, run a
// maintenance operation, and check what it recomputed and what it left alone. An item's type, name
// and index together form its identifier, which is both the key of its stored state and the entry
// in the released list. That is why the later tests rename, move and swap items: the derived index
// has to be rebuilt before identifiers are compared. The last tests write a catalogue to JSON and
// back, and evaluate the step curves its settings use.
ItemData Item(const std::string& name, eItemRarity rarity, int requiredLevel = 0) {
  ItemData item;
  item.Name = name;
  item.ItemRarity = rarity;
  item.RequiredLevel = requiredLevel;
  item.Index = 99;  // stale on purpose
  item.Order = 99;
  item.ItemType = eItemType::Skin;
  return item;
}

std::vector<std::string> Names(const std::vector<ItemData>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.Name);
  return out;
}

class ShopDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The items are created as skins, so a rebuild has to overwrite their type with the shop's.
    shop.SetShopType(eItemType::Weapon);
    // The two Common items are not neighbours, so an item's place within its rarity differs from
    // its place in the list.
    shop.Items() = {Item("a", eItemRarity::Common), Item("b", eItemRarity::Rare), Item("c", eItemRarity::Common),
                    Item("d", eItemRarity::Epic)};
  }
  ShopData shop;
};

// Index is the place in the whole list, Order the place among items of the same rarity. Item c is
// third in the list but the second Common one, which gives Index 2 and Order 1.
TEST_F(ShopDataTest, ItemsChangedRebuildsIndexTypeOrderAndRarityGroups) {
  shop.onItemsChanged();
  struct Expect {
    const char* name;
    int index, order;
  } expect[] = {{"a", 0, 0}, {"b", 1, 0}, {"c", 2, 1}, {"d", 3, 0}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expect[i].name);
    EXPECT_EQ(shop.Items()[i].Name, expect[i].name);
    EXPECT_EQ(shop.Items()[i].Index, expect[i].index);
    EXPECT_EQ(shop.Items()[i].Order, expect[i].order);
    EXPECT_EQ(shop.Items()[i].ItemType, eItemType::Weapon);
  }
  EXPECT_EQ(shop.UsedRarity(), (std::vector{eItemRarity::Common, eItemRarity::Rare, eItemRarity::Epic}));
  EXPECT_EQ(Names(shop.GetItemsByRarity(eItemRarity::Common)), (std::vector<std::string>{"a", "c"}));
  // The groups hold copies, so they have to be filled after Index and Order are set; copies taken
  // earlier would still carry 99.
  EXPECT_EQ(shop.GetItemsByRarity(eItemRarity::Common)[1].Order, 1) << "the table holds the rebuilt copies";
  // A rarity that no item uses gives an empty list, not a failure.
  EXPECT_TRUE(shop.GetItemsByRarity(eItemRarity::Cool).empty());
  std::vector<eItemRarity> keys;
  for (const auto& entry : shop.ItemsDictionary()) keys.push_back(entry.first);
  EXPECT_EQ(keys, shop.UsedRarity()) << "table in first-appearance order";

  // b was the only Rare item, so its rarity has to vanish from both the used list and the table. A
  // rebuild that only added entries would keep it.
  shop.Items().erase(shop.Items().begin() + 1);
  shop.onItemsChanged();
  EXPECT_EQ(shop.UsedRarity(), (std::vector{eItemRarity::Common, eItemRarity::Epic})) << "a rebuild starts afresh";
  EXPECT_EQ(shop.ItemsDictionary().Count(), 2u);
}

TEST_F(ShopDataTest, AutoFillNamesNumbersWithinEachRarityAndRebuilds) {
  // Called without a rebuild first, while every Order is still 99, so the numbers cannot come from
  // the stale fields. The third item becomes Weapon_Common_1 because it is the second Common one.
  shop.AutoFillNames();
  EXPECT_EQ(Names(shop.Items()), (std::vector<std::string>{"Weapon_Common_0", "Weapon_Rare_0", "Weapon_Common_1",
                                                          "Weapon_Epic_0"}));
  EXPECT_EQ(shop.Items()[2].Index, 2);
  // The group shows the new name, so the rebuild runs after the names are filled in.
  EXPECT_EQ(shop.GetItemsByRarity(eItemRarity::Common)[1].Name, "Weapon_Common_1");
}

TEST_F(ShopDataTest, SortByRarityIsStableAndLeavesDerivedFields) {
  // Long enough that an unstable sort would show.
  shop.Items().clear();
  // The rarity values run 0, 3, 2, 1 and repeat, giving ten items of each. The name records the
  // original place, which the check below uses to see that equal rarities kept their order.
  for (int i = 0; i < 40; ++i) shop.Items().push_back(Item(std::to_string(i), static_cast<eItemRarity>((i * 7) % 4)));
  shop.SortByRarity();
  for (size_t i = 1; i < shop.Items().size(); ++i) {
    const ItemData &a = shop.Items()[i - 1], &b = shop.Items()[i];
    ASSERT_LE(a.ItemRarity, b.ItemRarity) << i;
    if (a.ItemRarity == b.ItemRarity) {
      EXPECT_LT(std::stoi(a.Name), std::stoi(b.Name)) << "list order kept at " << i;
    }
  }
  // Whoever sorts has to call onItemsChanged afterwards: until then Index, Order and the rarity
  // groups don't match the new list.
  EXPECT_EQ(shop.Items()[1].Index, 99) << "sorting does not rebuild";
  EXPECT_TRUE(shop.UsedRarity().empty());
}

TEST_F(ShopDataTest, UnusedRewardScreensAreClearedOnlyForNonRewards) {
  // Item 0 has required level 0 and so is no reward, which makes its picture unused. Item 1
  // unlocks at level 4 and keeps its own.
  shop.Items()[0].RewardSprite = "Shop/Reward_a";
  shop.Items()[1].RequiredLevel = 4;
  shop.Items()[1].RewardSprite = "Shop/Reward_b";
  shop.RemoveUnusedRewardScreens();
  EXPECT_EQ(shop.Items()[0].RewardSprite, "");
  EXPECT_EQ(shop.Items()[1].RewardSprite, "Shop/Reward_b");
}

TEST(ShopsDataTest, ShopsTakeTheTypeTheyAreFiledUnderAndTabsTheirRarity) {
  ShopsData shops;
  ShopData weapon;  // created as a skin shop
  // Epic goes in before Common, so a tab's position in the table differs from the order of the
  // rarity values.
  weapon.ShopTabData().Tabs.Add(eItemRarity::Epic, UniqueTabData{});
  weapon.ShopTabData().Tabs.Add(eItemRarity::Common, UniqueTabData{});
  shops.ShopData.Add(eItemType::Weapon, weapon);
  // The key a shop is filed under wins over the type it was created with.
  shops.onShopDataChanged();
  ShopData& filed = *shops.ShopData.Find(eItemType::Weapon);
  EXPECT_EQ(filed.ItemType(), eItemType::Weapon);
  // Labels and orders are derived from the table's keys and positions, so this has to run after
  // tabs are added or moved.
  filed.ShopTabData().onTabsChanged();
  const auto& tabs = filed.ShopTabData().Tabs;
  EXPECT_EQ(tabs.Find(eItemRarity::Epic)->Label, "Epic");
  EXPECT_EQ(tabs.Find(eItemRarity::Epic)->Order, 0) << "position in the table, not the rarity's value";
  EXPECT_EQ(tabs.Find(eItemRarity::Common)->Label, "Common");
  EXPECT_EQ(tabs.Find(eItemRarity::Common)->Order, 1);
}

TEST(UniqueTabDataTest, CashPerVideoOnlyWhenTheVideoPaysCoins) {
  struct Case {
    bool random;
    int cash, expected;
  } cases[] = {{true, 150, 0}, {true, 0, 0}, {false, 150, 150}, {false, 0, 0}};
  // With a random unlock the video pays with an item, so the getter returns 0 even when 150 is
  // stored.
  for (const auto& c : cases) {
    UniqueTabData tab;
    tab.IsRvUnlockRandom = c.random;
    tab.m_CashPerRV = c.cash;
    EXPECT_EQ(tab.CashPerRV(), c.expected) << c.random << " " << c.cash;
  }
}

// Per-item state over a store of the test's own.
class ItemStateTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::PreferenceStore::SetCurrent(&prefs); }
  // The current store is global and points at this fixture's member, so it must not stay set once
  // the fixture is destroyed.
  void TearDown() override { engine::PreferenceStore::SetCurrent(nullptr); }
  // The record carries no state of its own: two records with the same type, name and index read
  // and write the same keys. The type stays at its default, Skin.
  static ItemData At(int index, const std::string& name) {
    ItemData item;
    item.Index = index;
    item.Name = name;
    return item;
  }
  engine::MemoryPreferenceStore prefs;
};

TEST_F(ItemStateTest, IdentifierNamesTypeNameAndIndex) {
  // The doubled look is correct. The parts are "Shop", the type, the full name "Skin_Common_3" and
  // the index, and an automatic name already contains a type and a number.
  EXPECT_EQ(At(3, "Skin_Common_3").Identifier(), "Shop_Skin_Skin_Common_3_3");
  ItemData weapon = At(0, "Axe");
  weapon.ItemType = eItemType::Weapon;
  EXPECT_EQ(weapon.Identifier(), "Shop_Weapon_Axe_0");
}

TEST_F(ItemStateTest, FreshInstallOwnsOnlyTheDefaultItemAndWritesItsKeyOnRead) {
  const ItemData first = At(0, "Skin_Common_0"), other = At(1, "Skin_Common_1");
  EXPECT_FALSE(prefs.HasKey("IsUnlockedShop_Skin_Skin_Common_0_0"));
  // Reading has a side effect for index 0: it stores 1 under the item's key. Any other item reads
  // as locked and leaves the store untouched.
  EXPECT_TRUE(first.IsUnlocked());
  EXPECT_EQ(prefs.GetInt("IsUnlockedShop_Skin_Skin_Common_0_0", -1), 1);
  EXPECT_FALSE(other.IsUnlocked());
  EXPECT_FALSE(prefs.HasKey("IsUnlockedShop_Skin_Skin_Common_1_1"));

  // The lock does reach the store as 0, but the next read of the default item unlocks it again, so
  // a player always owns at least one item.
  first.LockItem();
  EXPECT_EQ(prefs.GetInt("IsUnlockedShop_Skin_Skin_Common_0_0", -1), 0);
  EXPECT_TRUE(first.IsUnlocked()) << "the default item cannot stay locked";
  other.UnlockItem();
  EXPECT_TRUE(other.IsUnlocked());
  other.LockItem();
  EXPECT_FALSE(other.IsUnlocked());
}

TEST_F(ItemStateTest, RenamingOrMovingAnItemChangesItsKeys) {
  // Ownership belongs to the identifier, not to the record. Changing either the index or the name
  // loses it, and a different item given both would be owned at once.
  At(2, "Skin_Rare_0").UnlockItem();
  EXPECT_FALSE(At(3, "Skin_Rare_0").IsUnlocked());
  EXPECT_FALSE(At(2, "Skin_Rare_1").IsUnlocked());
  EXPECT_TRUE(At(2, "Skin_Rare_0").IsUnlocked()) << "whatever takes the old index and name inherits it";
}

TEST_F(ItemStateTest, EnoughWatchedVideosUnlockAndTheCountIsStored) {
  ItemData item = At(4, "Skin_Common_4");
  item.UnlockMethod = eItemUnlockMethod::WatchAD;
  item.RequiredAdsToWatch = 3;
  // Each call counts one video and tells whether the required number is reached: 1 and 2 fall
  // short of 3, the third call meets it.
  EXPECT_FALSE(item.OnAdWatched());
  EXPECT_FALSE(item.OnAdWatched());
  EXPECT_TRUE(item.OnAdWatched());
  EXPECT_EQ(prefs.GetInt("WatchedAdsShop_Skin_Skin_Common_4_4", 0), 3);
  // The fourth video makes the count 4, so the test must be "at least", not "equal to".
  EXPECT_TRUE(item.OnAdWatched()) << "past the count stays enough";
}

TEST_F(ItemStateTest, SelectedIsTheStoredIndexOfItsShop) {
  ItemData skin = At(2, "S"), weapon = At(2, "W");
  weapon.ItemType = eItemType::Weapon;
  // Nothing is stored yet, and a missing value reads as 0.
  EXPECT_TRUE(At(0, "S0").IsSelected()) << "default selection is index 0";
  // Each shop stores its selection under its type's name. The weapon also has index 2, but its own
  // shop still has the default 0, so it is not selected.
  prefs.SetInt("Skin", 2);
  EXPECT_TRUE(skin.IsSelected());
  EXPECT_FALSE(weapon.IsSelected());
}

// Released identifiers against edits of a shop released as [a, b, c] (pictures A, B, C).
class ReleasedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShopData shop;
    shop.Items() = {Item("a", eItemRarity::Common), Item("b", eItemRarity::Common), Item("c", eItemRarity::Rare)};
    // The picture is what tells a takeover apart: the released list remembers it beside the
    // identifier, so another item under an old identifier can be noticed.
    for (ItemData& item : shop.Items()) item.ShopSprite = "Shop/" + item.Name;
    shop.onItemsChanged();
    shops.ShopData.Add(eItemType::Skin, shop);
    // On an empty list every identifier is new, so all three are added and the tests start from a
    // complete release.
    EXPECT_EQ(released.AddNew(shops).size(), 3u);
  }
  // Looks the shop up on each call because the tests replace the whole catalogue. It dereferences
  // the result, so it must not be called once the skin shop is removed.
  std::vector<ItemData>& Items() { return shops.ShopData.Find(eItemType::Skin)->Items(); }
  ShopsData shops;
  ShopReleased released;
};

TEST_F(ReleasedTest, EditsThatBreakAReleaseAndEditsThatKeepThem) {
  struct Case {
    const char* name;
    std::function<void(std::vector<ItemData>&)> edit;
    std::optional<size_t> released;  // the released identifier reported; none: no fault
    std::optional<size_t> item;      // the item now holding it
    std::string message;
  } cases[] = {
      {"unchanged", [](auto&) {}, {}, {}, ""},
      {"new item at the end", [](auto& items) { items.push_back(Item("d", eItemRarity::Epic)); }, {}, {}, ""},
      {"tuning and rarity changed",
       [](auto& items) {
         // None of these fields is part of an identifier, so they can be tuned after a release. A
         // changed rarity shifts Order, but identifiers use Index.
         items[1].ItemRarity = eItemRarity::Cool;
         items[1].UnlockMethod = eItemUnlockMethod::WatchAD;
         items[1].RequiredLevel = 12;
         items[1].RewardSprite = "Shop/Reward_b";
       },
       {}, {}, ""},
      {"last item removed", [](auto& items) { items.pop_back(); }, 2, {},
       "released identifier Shop_Skin_c_2 is no longer in the catalogue"},
      {"item renamed", [](auto& items) { items[1].Name = "b2"; }, 1, {},
       "released identifier Shop_Skin_b_1 is no longer in the catalogue"},
      {"items swapped", [](auto& items) { std::swap(items[0], items[1]); }, 0, {},
       "released identifier Shop_Skin_a_0 is no longer in the catalogue"},
      {"item inserted before others",
       [](auto& items) { items.insert(items.begin() + 1, Item("n", eItemRarity::Common)); }, 1, {},
       "released identifier Shop_Skin_b_1 is no longer in the catalogue"},
      // b is dropped and c takes its name and place: c would inherit b's owners.
      {"name and place taken over",
       [](auto& items) {
         // [a, b, c] becomes [a, c], and c is renamed at index 1, so Shop_Skin_b_1 exists again.
         // Only the picture, "Shop/c" against the released "Shop/b", shows that it is a different
         // item.
         items.erase(items.begin() + 1);
         items[1].Name = "b";
       },
       1, 1,
       "released identifier Shop_Skin_b_1 now names another item (ShopSprite \"Shop/c\", released as \"Shop/b\")"},
      {"picture replaced", [](auto& items) { items[0].ShopSprite = "Shop/z"; }, 0, 0,
       "released identifier Shop_Skin_a_0 now names another item (ShopSprite \"Shop/z\", released as \"Shop/a\")"},
  };
  const ShopsData original = shops;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each edit starts from the released state; otherwise the cases would pile up.
    shops = original;
    c.edit(Items());
    // Edits move items without touching their Index, and new ones carry 99. Identifiers are built
    // from Index, so comparing before this rebuild would miss a swap or an insertion.
    shops.ShopData.Find(eItemType::Skin)->onItemsChanged();
    auto broken = released.FindBroken(shops);
    ASSERT_EQ(broken.has_value(), c.released.has_value()) << (broken ? broken->Message : "");
    if (!broken) continue;
    // The first broken release in list order is reported. Swapping a and b breaks both, and the
    // report names number 0.
    EXPECT_EQ(broken->Released, *c.released);
    EXPECT_EQ(broken->Shop, std::optional<size_t>(0));
    // Set only when some item still holds the identifier, as in the takeover cases; an identifier
    // that has disappeared has a shop but no item.
    EXPECT_EQ(broken->Item, c.item);
    // Checks only that the message begins with the expected text, so more may follow it.
    EXPECT_EQ(broken->Message.rfind(c.message, 0), 0u) << broken->Message;
  }
}

TEST_F(ReleasedTest, AShopThatIsGoneBreaksItsReleasesWithoutAPlace) {
  shops.ShopData.Remove(eItemType::Skin);
  ShopData weapons;
  weapons.SetShopType(eItemType::Weapon);
  // Same name and same index as the released skin, so only the type in the identifier keeps this
  // weapon from standing in for it.
  weapons.Items() = {Item("a", eItemRarity::Common)};
  weapons.onItemsChanged();
  shops.ShopData.Add(eItemType::Weapon, weapons);
  auto broken = released.FindBroken(shops);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->Released, 0u);
  EXPECT_FALSE(broken->Shop) << "Shop_Weapon_a_0 is not a skin identifier";
  EXPECT_FALSE(broken->Item);
}

TEST_F(ReleasedTest, AddingKeepsEveryReleaseAndAppendsOnlyNewIdentifiersInCatalogueOrder) {
  // The shop becomes [a, b, e, d]. The new e takes index 2 from c, but its name makes the
  // identifier new, so c's release is neither reused nor replaced.
  Items().erase(Items().begin() + 2);
  Items().push_back(Item("e", eItemRarity::Epic));
  Items().push_back(Item("d", eItemRarity::Common));
  Items()[2].ShopSprite = "Shop/e";
  shops.ShopData.Find(eItemType::Skin)->onItemsChanged();
  std::vector<ReleasedItem> expected = released.Items;
  EXPECT_EQ(released.AddNew(shops), (std::vector<std::string>{"Shop_Skin_e_2", "Shop_Skin_d_3"}));
  expected.push_back({"Shop_Skin_e_2", "Shop/e"});
  expected.push_back({"Shop_Skin_d_3", ""});
  EXPECT_EQ(released.Items, expected) << "Shop_Skin_c_2 stays although the catalogue dropped it";
  // A second run over the same catalogue adds nothing, so repeating the release step is harmless.
  EXPECT_TRUE(released.AddNew(shops).empty());
  EXPECT_EQ(released.Items, expected);
}

TEST(ShopReleasedTest, ListFaultsNameTheEntry) {
  struct Case {
    std::vector<std::string> ids;
    // An empty path marks a list without faults.
    std::string path, message;
  } cases[] = {
      {{"Shop_Skin_a_0", "Shop_Skin_b_1"}, "", ""},
      {{"Shop_Skin_a_0", ""}, "$.Items[1].Identifier", "must not be empty"},
      {{"Shop_Skin_a_0", "Shop_Skin_b_1", "Shop_Skin_a_0"},
       "$.Items[2].Identifier",
       "Shop_Skin_a_0 is also $.Items[0]"},
  };
  for (const Case& c : cases) {
    ShopReleased list;
    // All entries share one picture, which is no fault: only identifiers have to be present and
    // unique.
    for (const std::string& id : c.ids) list.Items.push_back({id, "Shop/x"});
    // A duplicate is reported at its later place and points back to the first: entry 2 repeats
    // entry 0.
    auto fault = list.Validate();
    SCOPED_TRACE(c.path);
    ASSERT_EQ(fault.has_value(), !c.path.empty());
    if (!fault) continue;
    EXPECT_EQ(fault->Path, c.path);
    EXPECT_EQ(fault->Message, c.message);
  }
}

TEST(CatalogueJsonTest, RoundTripKeepsEveryField) {
  ShopParametersEditor catalogue;
  ShopData shop;
  shop.Items() = {Item("a", eItemRarity::Common), Item("b", eItemRarity::Rare, 5)};
  shop.Items()[1].UnlockMethod = eItemUnlockMethod::WatchAD;
  shop.Items()[1].RequiredAdsToWatch = 2;
  shop.Items()[1].ShopSprite = "Shop/b";
  // Rebuilt before saving, so the used rarities compared after loading are not just two empty
  // lists.
  shop.onItemsChanged();
  UniqueTabData tab;
  tab.IsRvUnlockRandom = false;
  tab.m_CashPerRV = 120;
  tab.RandomSkinCost = 800;
  tab.Colors.SilhoetteColor = {0.25f, 0.5f, 0.75f, 1};
  shop.ShopTabData().Tabs.Add(eItemRarity::Rare, tab);
  catalogue.Shops.ShopData.Add(eItemType::Skin, shop);
  catalogue.ShopSettings.General.IsCloseShopOnClickingSelectedItem = false;
  catalogue.ShopSettings.RandomUnlock.Delay.Mode = RangeCurve::eMode::TwoConstants;
  catalogue.ShopSettings.RandomUnlock.Delay.ConstantMax = 0.4f;
  catalogue.ShopEditorSettings.m_ItemRarityColorsEditor.Add(eItemRarity::Rare, {0, 0, 1, 1});

  const std::string text = engine::ToJson(catalogue);
  ShopParametersEditor back;
  auto error = engine::FromJson(text, back);
  ASSERT_FALSE(error) << error->What();
  // Writing the loaded catalogue again and comparing the texts covers every field that is written,
  // including those not checked one by one below.
  EXPECT_EQ(engine::ToJson(back), text);
  const ShopData& read = *back.Shops.ShopData.Find(eItemType::Skin);
  EXPECT_EQ(read.Items(), shop.Items());
  EXPECT_EQ(read.UsedRarity(), shop.UsedRarity());
  // Gives 120 only if both the amount and the switched-off random unlock survived; with the switch
  // lost the getter would return 0.
  EXPECT_EQ(read.ShopTabData().Tabs.Find(eItemRarity::Rare)->CashPerRV(), 120);
  EXPECT_FLOAT_EQ(back.ShopSettings.RandomUnlock.Delay.Evaluate(3), 0.4f) << "the upper constant";
}

TEST(StepCurveTest, ConstantOrCurveTimesMultiplierAtTheStep) {
  StepCurve c;
  // The lower and upper values differ everywhere, so each result shows which one was used.
  // Constant gives 2, the upper constant without the multiplier, which would have made it 4. At
  // step 10 the upper curve is 10, times 2 gives 20, while the lower curve would give only 2.
  c.ConstantMin = 1;
  c.ConstantMax = 2;
  c.CurveMultiplier = 2;
  c.CurveMin = engine::AnimationCurve{{0, 0, 0, 0}, {10, 1, 0, 0}};
  c.CurveMax = engine::AnimationCurve{{0, 0, 0, 0}, {10, 10, 1, 1}};
  struct Case {
    RangeCurve::eMode mode;
    int step;
    float expected;
  } cases[] = {{RangeCurve::eMode::Constant, 7, 2},  {RangeCurve::eMode::TwoConstants, 7, 2},
               {RangeCurve::eMode::Curve, 0, 0},     {RangeCurve::eMode::Curve, 10, 20},
               {RangeCurve::eMode::TwoCurves, 10, 20}};
  for (const auto& k : cases) {
    c.Mode = k.mode;
    EXPECT_FLOAT_EQ(c.Evaluate(k.step), k.expected) << engine::EnumName(k.mode) << " at " << k.step;
  }
}

}  // namespace
