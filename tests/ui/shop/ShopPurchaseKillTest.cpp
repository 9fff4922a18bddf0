// Purchases under SIGKILL: a child plays the shop over a store file, tapping the coin random
// unlock in every tab (the hops, the landing, a close or a game reset now and then) until it is
// killed at a random moment. After every kill and restart the coins missing from the budget must
// be exactly the prices of the items won: never coins gone without the item, never an item
// without its coins.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "game/GameConfig.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_Shop.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/shop/ShopButtonsController.h"
#include "ui/widgets/shop/ShopItem.h"
#include "ui/widgets/shop/ShopTab.h"

using namespace VantrelSDKSlim;
using namespace VantrelSDKSlim::Shop;

namespace {

constexpr int kChildCannotStart = 3;
constexpr int kBudget = 1000000;
constexpr int kLevel = 60;  // past every item's required level

std::unique_ptr<engine::PreferenceStore> OpenStore(const std::filesystem::path& file) {
  auto opened = engine::SqlitePreferenceStore::Open(file);
  return std::move(opened.store);
}

int PriceOf(const ItemData& item) {
  const ShopData* shop = ShopManager::Instance()->GetShopData(item.ItemType);
  const UniqueTabData* tab = shop ? shop->ShopTabData().Tabs.Find(item.ItemRarity) : nullptr;
  return tab ? tab->RandomSkinCost : 0;
}

// What the store's items cost: every owned random-unlock item but the one every player starts with.
int SpentOnOwnedItems() {
  int spent = 0;
  for (const ItemData& item : ShopManager::Instance()->GetItems(eItemType::Skin))
    if (item.Index != 0 && item.UnlockMethod == eItemUnlockMethod::Random && item.IsUnlocked()) spent += PriceOf(item);
  return spent;
}

void Tap(ExtendedButton* b) {
  if (b && b->Node()->ActiveInHierarchy()) b->OnPointerClick(engine::PointerEventData{});
}

class ShopPurchaseKillTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    m_Folder = std::filesystem::temp_directory_path() / ("tf-shop-kill-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_Folder);
    std::filesystem::create_directories(m_Folder);
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(m_Folder);
  }
  Screen_Shop* Screen() { return MenuManager::Instance()->GetMenuScreen<Screen_Shop>(); }

  // Never returns: buys until killed.
  [[noreturn]] void RunChild(const std::filesystem::path& file, uint32_t seed) {
    auto store = OpenStore(file);
    if (!store) _exit(kChildCannotStart);
    Start(std::move(store));
    if (::testing::Test::HasFatalFailure()) _exit(kChildCannotStart);
    // Nobody starts a level: the shop is all this child does.
    if (engine::SceneNode* standIns = m_Engine->GetScene().FindNode("ScreenStandIns")) standIns->SetActive(false);
    // Shorter sequences than the game's: more landings, and so more kills near one, per round.
    m_Assets->Find<GameConfig>(GameConfig::kAssetFile)->Shop.ShopSettings.RandomUnlock.SequenceLength = 4;
    // The test's own marks travel in the frames of the events they mark.
    engine::EventToken landed = Screen_Shop::OnShopUnlock.Add([this](const ItemData&, std::string_view, int) {
      Prefs().SetInt("Bought", Prefs().GetInt("Bought", 0) + 1);
      Prefs().SetInt("Hopping", 0);
    });
    (void)landed;  // the process ends by a kill
    std::mt19937 random(seed);
    ShopManager* shop = ShopManager::Instance();
    for (int frame = 0;; ++frame) {
      Screen_Shop* screen = Screen();
      MenuManager* menus = MenuManager::Instance();
      if (!screen->Node()->ActiveSelf()) {
        if (frame % 5 == 0) shop->OpenShop(eItemType::Skin);
      } else if (!menus->IsScreenOpened(Screen_Shop::kName)) {
        // fading in or out
      } else if (!screen->IsUnlocking()) {
        ShopTabController* tabs = screen->m_Tabs.Get();
        ShopButtonsController* buttons = screen->m_Buttons.Get();
        const int pick = std::uniform_int_distribution<int>(0, 99)(random);
        if (pick < 6 && tabs && !tabs->m_Tabs.empty()) {
          auto it = tabs->m_Tabs.begin();
          std::advance(it, std::uniform_int_distribution<int>(0, static_cast<int>(tabs->m_Tabs.size()) - 1)(random));
          if (ShopTab* tab = it->second.Get()) Tap(tab->m_TabButton.Get());
        } else if (pick < 7) {
          Tap(screen->m_CloseButton.Get());
        } else if (pick < 40 && buttons) {
          ExtendedButton* buy = buttons->m_UnlockCashRandomButton.Get();
          Tap(buy);
          Tap(buy);  // a double tap buys once
          if (screen->IsUnlocking()) Prefs().SetInt("Hopping", 1);
        }
        // Everything won: the budget comes back with every item locked again, in one frame.
        if (SpentOnOwnedItems() > 0 && !shop->GetItems(eItemType::Skin).empty()) {
          bool anyLeft = false;
          for (const ItemData& item : shop->GetItems(eItemType::Skin))
            anyLeft |= item.UnlockMethod == eItemUnlockMethod::Random && !item.IsUnlocked();
          if (!anyLeft) {
            shop->LockAllItems(eItemType::Skin);
            Prefs().SetInt("Skin", 0);
            StorageManager::Instance()->SetCoinsAmount(kBudget);
            Prefs().SetInt("Refills", Prefs().GetInt("Refills", 0) + 1);
            screen->Close(false);
          }
        }
      } else if (frame % 61 == 30) {
        // A reset mid-sequence cuts it short: nothing may be taken for it.
        GameManagerV1::GameManagerBase::Instance()->ResetGame();
        Prefs().SetInt("Hopping", 0);
        Prefs().SetInt("Cut", Prefs().GetInt("Cut", 0) + 1);
      }
      Frames();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  std::filesystem::path m_Folder;
};

TEST_F(ShopPurchaseKillTest, AKillAtAnyMomentLeavesTheCoinsAndTheItemTogether) {
  const auto file = m_Folder / "prefs.db";
  {
    Start(OpenStore(file));
    StorageManager::Instance()->SetCurrentLevel(kLevel);
    StorageManager::Instance()->SetCoinsAmount(kBudget);
    Frames(2);
    Stop();
  }
  std::mt19937 random(20260317);
  int roundsMidSequence = 0, bought = 0;
  // Kills land by the clock: on a loaded machine the child gets less done between them, so the
  // rounds go on (up to a cap) until enough of them caught a purchase under way.
  for (int round = 0; round < 40 && (round < 12 || roundsMidSequence < 2 || bought <= 20); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(file, static_cast<uint32_t>(round + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 1100)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with exit code "
                                     << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    Start(OpenStore(file));
    const int coins = StorageManager::Instance()->CoinsAmount(), spent = SpentOnOwnedItems();
    EXPECT_EQ(coins + spent, kBudget) << coins << " coins left, " << spent << " worth of items owned";
    roundsMidSequence += Prefs().GetInt("Hopping", 0);
    Prefs().SetInt("Hopping", 0);
    bought = Prefs().GetInt("Bought", 0);
    Frames(1);
    Stop();
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(bought, 20) << "too few purchases landed; the test proves little";
  EXPECT_GT(roundsMidSequence, 1) << "too few kills caught a sequence under way";
}

}  // namespace
