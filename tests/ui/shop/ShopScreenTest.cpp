// The shop screen in a running game: tabs and the grid, the random unlock's hops and its
// payment, the buttons at the price's edge, the entry badge, and the catalogue checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataChecks.h"
#include "app/Game.h"
#include "core/StorageManagerBase.h"
#include "game/GameConfig.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_Shop.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "shop/skins/PreviewSelector.h"
#include "shop/skins/SkinLooks.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"
#include "ui/widgets/shop/OpenShopButton.h"
#include "ui/widgets/shop/ShopButtonsController.h"
#include "ui/widgets/shop/ShopItem.h"
#include "ui/widgets/shop/ShopTab.h"

using namespace VantrelSDKSlim;
using namespace VantrelSDKSlim::Shop;

namespace {

// Base of the shop tests. Each unlock the screen reports is kept in unlocks as "name method
// price", for instance "Skin_Common_4 videos 0", so a test can check what was bought, how it was
// paid for and how often the event came.
class ShopScreenTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The event is static and the handler captures this, so the token has to be kept: a handler
    // still attached after the test would write into a fixture that no longer exists.
    m_Token = Screen_Shop::OnShopUnlock.Add(
        [this](const ItemData& item, std::string_view method, int price) {
          unlocks.push_back(item.Name + " " + std::string(method) + " " + std::to_string(price));
        });
    Frames(30);
  }
  void TearDown() override {
    // Taken off before the base tears the game down, so nothing raised during the teardown is
    // recorded.
    Screen_Shop::OnShopUnlock.Remove(m_Token);
    GameFixture::TearDown();
  }
  // Hands out the loaded asset itself, not a copy: what a test changes through it is what the
  // running game reads.
  GameConfig& Config() { return *m_Assets->Find<GameConfig>(GameConfig::kAssetFile); }
  Screen_Shop* Screen() { return MenuManager::Instance()->GetMenuScreen<Screen_Shop>(); }
  ShopButtonsController* Buttons() { return Screen()->m_Buttons.Get(); }
  ShopTabController* Tabs() { return Screen()->m_Tabs.Get(); }
  int Coins() { return StorageManager::Instance()->CoinsAmount(); }
  void SetCoins(int n) { StorageManager::Instance()->SetCoinsAmount(n); }
  // Opens on the skins and lets 40 frames pass, so callers start with the opening behind them.
  // Tests that look at the opening itself call OpenShop directly.
  void Open() {
    ShopManager::Instance()->OpenShop(eItemType::Skin);
    Frames(40);
  }
  // The grid keeps more slots than a tab may need, so a slot counts only if its node is on and it
  // holds an item. Names come in slot order.
  std::vector<std::string> ShownItems() {
    std::vector<std::string> out;
    for (auto& s : Screen()->m_ShopItems)
      if (s->Node()->ActiveSelf() && s->Item()) out.push_back(s->Item()->Name);
    return out;
  }
  OpenShopButton* Entry() { return m_Engine->GetScene().FindObjectOfType<OpenShopButton>(true); }

  std::vector<std::string> unlocks;

 private:
  engine::EventToken m_Token = 0;
};

TEST_F(ShopScreenTest, OpeningSelectsTheWornItemsTabAndItsSlotsPopInOneAfterAnother) {
  Prefs().SetInt("Skin", 7);  // Skin_Rare_1
  // The worn item is made an owned one before the shop opens, as the tab is picked during
  // OpenShop. Index 7 is the second Rare item, so slot 1 of that tab must later read Unlocked.
  ShopManager::Instance()->GetItems(eItemType::Skin)[7].UnlockItem();
  ShopManager::Instance()->OpenShop(eItemType::Skin);
  Frames(1);
  ASSERT_TRUE(Tabs()->ActiveTab());
  EXPECT_EQ(Tabs()->ActiveTab()->TabRarity(), eItemRarity::Rare);
  EXPECT_EQ(ShownItems(), (std::vector<std::string>{"Skin_Rare_0", "Skin_Rare_1", "Skin_Rare_2", "Skin_Rare_3",
                                                    "Skin_Rare_4"}));
  // Staggered: the first slot is further along than the last.
  Frames(5);
  const auto& slots = Screen()->m_ShopItems;
  // This has to be read in the middle of the animation. Once all five slots have reached scale 1,
  // as they have 60 frames later, the order in which they started can't be seen any more.
  EXPECT_GT(slots[0]->Node()->LocalScale().x, slots[4]->Node()->LocalScale().x);
  Frames(60);
  for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(slots[i]->Node()->LocalScale().x, 1) << "slot " << i;
  EXPECT_FALSE(slots[5]->Node()->ActiveSelf()) << "a slot beyond the tab's items is off";
  EXPECT_EQ(slots[1]->State(), ShopItem::eState::Unlocked);
  EXPECT_EQ(slots[2]->State(), ShopItem::eState::Ads);
  EXPECT_EQ(slots[0]->State(), ShopItem::eState::Locked);
}

TEST_F(ShopScreenTest, ThePreviewWearsTheSelectionOrThePreviewAndLeavesTheGamesRandomSourceAlone) {
  // The game's source may only move by the play's own frames, never by the shop's calls.
  auto unmoved = [](auto&& call) {
    // Comparing the generator's state, not its next value, catches a draw even when its result is
    // thrown away. The frames are run outside the wrapped calls, since the game itself may draw in
    // them.
    const engine::Random::State before = engine::Random::Global().GetState();
    call();
    return engine::Random::Global().GetState() == before;
  };
  EXPECT_TRUE(unmoved([] { ShopManager::Instance()->OpenShop(eItemType::Skin); }));
  Frames(40);
  ASSERT_TRUE(Screen()->m_PreviewStage);
  auto* preview = Screen()->m_PreviewStage->GetComponentInChildren<PreviewSelector>(true);
  auto* camera = Screen()->m_PreviewStage->GetComponentInChildren<engine::Camera>(true);
  ASSERT_TRUE(preview && camera);
  EXPECT_EQ(camera->TargetTexture, Screen()->m_PreviewImage->Sprite) << "the panel shows what the camera films";
  EXPECT_TRUE(camera->Enabled());
  auto worn = [&] { return preview->SelectedSkin() ? preview->SelectedSkin()->Name() : std::string("none"); };
  EXPECT_EQ(worn(), "Skin_Common_0");
  const auto& items = ShopManager::Instance()->GetItems(eItemType::Skin);
  // With true the item is only tried on: the figure wears it although it is locked, and closing
  // the shop brings back Skin_Common_0.
  EXPECT_TRUE(unmoved([&] { ShopManager::Instance()->SelectItem(items[4], true); }));  // a locked video item
  EXPECT_EQ(worn(), "Skin_Common_4");
  EXPECT_FALSE(preview->SelectedSkin()->IsUseNumber()) << "a number would be a draw";
  Frames(30);
  const engine::Vec3 feet = preview->SelectedSkin()->Node()->Position();
  EXPECT_NEAR(feet.y, Screen()->m_PreviewStage->Position().y, 0.01f) << "the figure stands where it was put";
  EXPECT_TRUE(unmoved([&] { Screen()->Close(false); }));
  Frames(40);
  EXPECT_EQ(worn(), "Skin_Common_0") << "a preview ends with the shop";
  EXPECT_FALSE(camera->Enabled()) << "nothing is filmed for a closed shop";
}

// The coin button depends on the balance and the price is inclusive: 199 of 200 is refused, 200 is
// enough. The choice between the two videos depends on the tab instead: Epic shows the coin video
// at 799 and still at 800, Common shows the unlock video at both balances.
TEST_F(ShopScreenTest, TheCoinButtonAndTheVideoForCoinsSwapAtThePrice) {
  struct Case {
    int tab;  // 0 Common (price 200, video for a random unlock), 2 Epic (price 800, video for 200 coins)
    int coins;
    bool cashInteractable;
    bool coinsVideoShown;
  } cases[] = {{0, 199, false, false}, {0, 200, true, false}, {2, 799, false, true}, {2, 800, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tab " << c.tab << " coins " << c.coins);
    SetCoins(c.coins);
    Open();
    Tabs()->onTabSelect(Tabs()->m_AllTabs[static_cast<size_t>(c.tab)].Get());
    // Refreshed by hand, because no frame runs between choosing the tab and the checks.
    Buttons()->updateButtonsState();
    EXPECT_EQ(Buttons()->m_UnlockCashRandomButton->Interactable, c.cashInteractable);
    EXPECT_EQ(Buttons()->m_RVCashButton->Node()->ActiveSelf(), c.coinsVideoShown);
    EXPECT_EQ(Buttons()->m_RVUnlockRandomButton->Node()->ActiveSelf(), !c.coinsVideoShown);
    if (c.coinsVideoShown) {
      EXPECT_EQ(Buttons()->m_RVCashText->Value, "200");
    }
    // The shop is closed and given time to finish, so the next case goes through a full opening
    // with its own balance.
    Screen()->Close(false);
    Frames(40);
  }
}

TEST_F(ShopScreenTest, ARandomUnlockTakesItsCoinsOnlyWhenItLandsAndHopsNeverRepeatASlotInARow) {
  // Set before the unlock starts, so the hop list has a known length. The level below leaves three
  // candidates, enough for neighbouring hops to differ.
  Config().Shop.ShopSettings.RandomUnlock.SequenceLength = 10;
  StorageManager::Instance()->SetCurrentLevel(5);  // Common_1 (level 3) joins Common_2 and Common_5
  // Enough for two unlocks at 200. If the second tap also bought, 50 coins would be left instead
  // of the 250 checked at the end.
  SetCoins(450);
  Open();
  std::vector<const ShopItem*> seen;
  Buttons()->onUnlockRandomCashClick();
  Buttons()->onUnlockRandomCashClick();  // a double tap buys once
  // Runs until the screen reports the unlock as over. In each frame before that the balance must
  // be whole and the close button dead, so the player can't leave between the choice and the
  // payment.
  while (Screen()->IsUnlocking()) {
    const auto& hops = Screen()->m_UnlockSequenceList;
    ASSERT_EQ(hops.size(), 10u);
    EXPECT_EQ(Coins(), 450) << "nothing is taken before the item";
    EXPECT_FALSE(Screen()->m_CloseButton->Interactable);
    Frames(1);
  }
  const auto& hops = Screen()->m_UnlockSequenceList;
  for (size_t k = 1; k < hops.size(); ++k) EXPECT_NE(hops[k].Get(), hops[k - 1].Get()) << "hop " << k;
  // The last hop is the prize: the slot the sequence stops on holds the item that is unlocked,
  // worn and paid for.
  const ItemData* landed = hops.back()->Item();
  ASSERT_TRUE(landed);
  EXPECT_TRUE(landed->IsUnlocked());
  EXPECT_TRUE(landed->IsSelected()) << "the player wears it";
  EXPECT_EQ(Coins(), 250);
  EXPECT_EQ(unlocks, (std::vector<std::string>{landed->Name + " coins 200"}));
  EXPECT_TRUE(Screen()->m_CloseButton->Interactable);
}

// The purchase goes through the button's own OnPointerClick. Calling the controller's handler
// would pass even if the button had lost its listener while it was hidden.
TEST_F(ShopScreenTest, AnUnlockButtonHiddenAndShownAgainStillBuys) {
  struct Case {
    const char* name;
    // Lambdas without captures fit a plain function pointer, so the controllers are handed in as
    // arguments.
    void (*hideAndShow)(ShopButtonsController*, ShopTabController*);
  } cases[] = {
      {"a video item previewed, then let go",
       [](ShopButtonsController* buttons, ShopTabController*) {
         const ItemData& video = ShopManager::Instance()->GetItems(eItemType::Skin)[4];  // Skin_Common_4
         ShopManager::Instance()->SelectItem(video, true);
         EXPECT_FALSE(buttons->m_UnlockCashRandomButton->Node()->ActiveSelf());
         // A failed ASSERT leaves only this lambda. The test body goes on and then stops at its
         // own check that the buy button is visible.
         ASSERT_TRUE(buttons->m_LoseFocusButton) << "a tap beside the buttons reaches nobody";
         buttons->m_LoseFocusButton->OnPointerClick(engine::PointerEventData{});
       }},
      {"a tab emptied, then another chosen",
       [](ShopButtonsController* buttons, ShopTabController* tabs) {
         // Item 0 is left out, being the skin worn from the start. The others are unlocked through
         // ShopManager, and the button must be hidden right after the last one, with no frame in
         // between.
         for (const ItemData* item : tabs->ActiveTab()->Items())
           if (item->Index != 0 && item->UnlockMethod == eItemUnlockMethod::Random) ShopManager::Instance()->UnlockItem(*item);
         EXPECT_FALSE(buttons->m_UnlockCashRandomButton->Node()->ActiveSelf());
         tabs->m_AllTabs[1]->m_TabButton->OnPointerClick(engine::PointerEventData{});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Level and coins are set again for each case and kept high, so that neither can be why the
    // button does not respond.
    StorageManager::Instance()->SetCurrentLevel(20);
    SetCoins(5000);
    Open();
    c.hideAndShow(Buttons(), Tabs());
    ExtendedButton* buy = Buttons()->m_UnlockCashRandomButton.Get();
    ASSERT_TRUE(buy->Node()->ActiveInHierarchy());
    ASSERT_TRUE(buy->IsInteractable());
    buy->OnPointerClick(engine::PointerEventData{});
    EXPECT_TRUE(Screen()->IsUnlocking()) << "the tap reached nobody";
    while (Screen()->IsUnlocking()) Frames(1);
    EXPECT_EQ(unlocks.size(), 1u);
    // The list lives as long as the test, so without this the second case would count two unlocks.
    unlocks.clear();
    Screen()->Close(false);
    Frames(40);
  }
}

// Starting an unlock locks the close button, the slots and the button controller. When there is no
// candidate, all three must be free again and the 1000 coins untouched.
TEST_F(ShopScreenTest, ARandomUnlockWithNothingToHopOverGivesTheScreenBackAndTakesNothing) {
  SetCoins(1000);
  Open();
  // The items are unlocked directly, not through ShopManager, and the event below is raised by
  // hand. That brings the request to the screen without the button's own checks.
  for (auto& s : Screen()->m_ShopItems)  // what the grid shows is all owned already
    if (s->Item()) s->Item()->UnlockItem();
  ShopButtonsController::OnUnlockRandomItem.Raise(200);
  EXPECT_FALSE(Screen()->IsUnlocking());
  EXPECT_EQ(Coins(), 1000);
  EXPECT_TRUE(Screen()->m_CloseButton->Interactable);
  for (auto& s : Screen()->m_ShopItems) EXPECT_FALSE(s->IsClickDisabled());
  EXPECT_FALSE(Buttons()->IsBusy());
  EXPECT_TRUE(unlocks.empty());
}

// The event carries the item, so the count must not follow the selection. Skin_Common_4 needs two
// videos: the first raise only counts one, the second unlocks it and reports a price of 0.
TEST_F(ShopScreenTest, AVideoCountsForTheItemItWasStartedFor) {
  Open();
  const auto& items = ShopManager::Instance()->GetItems(eItemType::Skin);
  const ItemData& watched = items[4];  // Skin_Common_4, two videos
  ShopManager::Instance()->SelectItem(items[0], false);  // something else is selected when it ends
  ShopButtonsController::OnUnlockSelectedItem.Raise(watched);
  EXPECT_EQ(watched.WatchedAds(), 1);
  EXPECT_EQ(items[0].WatchedAds(), 0);
  ShopButtonsController::OnUnlockSelectedItem.Raise(watched);
  EXPECT_TRUE(watched.IsUnlocked());
  EXPECT_EQ(unlocks, (std::vector<std::string>{"Skin_Common_4 videos 0"}));
}

TEST_F(ShopScreenTest, TheEntryBadgeFollowsCoinsAndGoesWhenNothingIsLeftToWin) {
  OpenShopButton* entry = Entry();
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->IsBadgeShown()) << "a fresh player cannot pay";
  SetCoins(199);
  EXPECT_FALSE(entry->IsBadgeShown());
  // 200 is the Common price, so the badge turns on exactly at it. The checks follow the balance
  // change directly, without a frame.
  SetCoins(200);
  EXPECT_TRUE(entry->IsBadgeShown());
  // Every item the level allows for a random unlock is won: nothing left to buy in any tab.
  for (const ItemData& item : ShopManager::Instance()->GetItems(eItemType::Skin))
    if (item.UnlockMethod == eItemUnlockMethod::Random && item.RequiredLevel <= 1) item.UnlockItem();
  // The loop unlocked the items directly. This unlock goes through the manager, and after it the
  // badge must be gone although the 200 coins are still there.
  ShopManager::Instance()->UnlockItem(ShopManager::Instance()->GetItems(eItemType::Skin)[0]);
  EXPECT_FALSE(entry->IsBadgeShown());
}

TEST_F(ShopScreenTest, ClosingTheShopWhileCoinsFlyStillCreditsThemAll) {
  SetCoins(0);
  Open();
  Tabs()->onTabSelect(Tabs()->m_AllTabs[2].Get());  // Epic: a video pays 200 coins
  // Stands in for a video watched to its end. Three frames later the coins are still under way
  // when the shop closes.
  Buttons()->onRVCashSuccess();
  Frames(3);
  Screen()->Close(false);
  Frames(60);
  // The sum shows that no coin was lost, the next check that none is still waiting. A balance of
  // 150 with 50 pending would pass here and fail there.
  EXPECT_EQ(Coins() + StorageManager::Instance()->PendingCollectable(Collectable::eCollectableType::Coin), 200);
  EXPECT_EQ(StorageManager::Instance()->PendingCollectable(Collectable::eCollectableType::Coin), 0);
}

TEST_F(ShopScreenTest, TheCatalogueCheckRefusesWhatTheShopCannotSell) {
  struct Case {
    const char* name;
    void (*edit)(ShopParametersEditor&);
    // Where the checker must report the fault, with positions in the lists: valueData[1] is Rare
    // and valueData[2] is Epic.
    const char* path;
  } cases[] = {
      {"no hops", [](ShopParametersEditor& c) { c.ShopSettings.RandomUnlock.SequenceLength = 0; },
       "$.ShopSettings.RandomUnlock.SequenceLength"},
      {"free random unlock",
       [](ShopParametersEditor& c) { c.Shops.ShopData.Find(eItemType::Skin)->ShopTabData().Tabs.Find(eItemRarity::Rare)->RandomSkinCost = 0; },
       "$.Shops.ShopData.valueData[0].m_ShopTabData.Tabs.valueData[1].RandomSkinCost"},
      {"a coin video paying nothing",
       [](ShopParametersEditor& c) { c.Shops.ShopData.Find(eItemType::Skin)->ShopTabData().Tabs.Find(eItemRarity::Epic)->m_CashPerRV = 0; },
       "$.Shops.ShopData.valueData[0].m_ShopTabData.Tabs.valueData[2].m_CashPerRV"},
  };
  std::vector<std::string> names;
  for (const auto& look : m_Assets->Find<tilefall::SkinLooks>(tilefall::SkinLooks::kAssetFile)->Skins)
    names.push_back(look.Name);
  // The unedited catalogue has to pass first. Otherwise an error it already had could be the one
  // reported for the cases below.
  ASSERT_FALSE(tilefall::CheckCatalogue(Config().Shop, "Shop.json", names)) << "the shipped catalogue passes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, not the loaded asset, so one broken field can't be mistaken
    // for another's.
    ShopParametersEditor catalogue = Config().Shop;
    c.edit(catalogue);
    auto error = tilefall::CheckCatalogue(catalogue, "Shop.json", names);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Path, c.path);
  }
}

}  // namespace
