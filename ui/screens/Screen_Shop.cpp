/*
 * Shows the active tab's items in a fixed set of slots and carries out unlocks, either by a random
 * draw or by videos counted towards one item. While the screen is enabled, events from the shop
 * manager, the tabs and the unlock buttons fill, highlight and refresh the slots. A draw fixes its
 * whole list of hops at the start; Update then steps through it with clicks switched off and
 * unlocks the last slot. The hopping flag marks a draw in progress and holds back both a second
 * draw and a close.
 */
#include "ui/screens/Screen_Shop.h"

#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "shop/ShopManager.h"
#include "shop/ShopParametersEditor.h"
#include "ui/menus/MenuManager.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/shop/ShopButtonsController.h"
#include "ui/widgets/shop/ShopItem.h"
#include "ui/widgets/shop/ShopTab.h"

using VantrelSDKSlim::ExtensionMethods;

using namespace VantrelSDKSlim::Shop;

namespace {

constexpr std::string_view kWelcome = "Screen_Welcome";

// Falls back to default settings when the config section is absent; they are static so that the
// returned reference stays valid.
const ShopSettings& Settings() {
  static const ShopSettings s_Defaults;
  const ShopParametersEditor* params = VantrelSDKSlim::ConfigSections::Get<ShopParametersEditor>();
  return params ? params->ShopSettings : s_Defaults;
}

int CurrentLevel() {
  using VantrelSDKSlim::StorageManager;
  // Level 0 without a storage manager leaves a draw only those items that require level 0 or less.
  return StorageManager::IsInstanceNull() ? 0 : StorageManager::Instance()->CurrentLevel();
}

}  // namespace

void Screen_Shop::SetRefs() {
  MenuScreenBase::SetRefs();
  m_ShopItems.clear();
  for (ShopItem* item : Node()->GetComponentsInChildren<ShopItem>(true)) m_ShopItems.emplace_back(item);
  m_CloseButton = ExtensionMethods::FindDeepChild<VantrelSDKSlim::ExtendedButton>(Node(), "CloseButton");
  m_Tabs = Node()->GetComponentInChildren<ShopTabController>(true);
  m_Buttons = Node()->GetComponentInChildren<ShopButtonsController>(true);
  m_PreviewImage = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "Preview Image");
  // Lets buildHops refill the scratch list for each hop without allocating again.
  m_Shuffled.reserve(m_ShopItems.size());
}

void Screen_Shop::OnEnable() {
  // The stage stays up once built (its bodies are not put back into the physics world at each
  // opening); only its camera stops filming when the shop goes.
  if (engine::SceneNode* stage = m_PreviewStage.Get()) {
    stage->SetActive(true);
    if (auto* camera = stage->GetComponentInChildren<engine::Camera>(true)) camera->SetEnabled(true);
  }
  if (VantrelSDKSlim::ExtendedButton* close = m_CloseButton.Get()) close->Setup([this] { Close(); });
  // Each handler added here needs its matching Remove in OnDisable, or events would go on reaching
  // a hidden shop.
  ShopManager::OnSelectItem.Add(this, &Screen_Shop::onItemSelect);
  ShopManager::OnUnlockItem.Add(this, &Screen_Shop::onItemUnlock);
  ShopButtonsController::OnUnlockRandomItem.Add(this, &Screen_Shop::unlockRandomItem);
  ShopButtonsController::OnUnlockSelectedItem.Add(this, &Screen_Shop::unlockSelectedItem);
  ShopTabController::OnSelectionChanged.Add(this, &Screen_Shop::onTabSelectionChanged);
}

void Screen_Shop::OnDisable() {
  ShopManager::OnSelectItem.Remove(this, &Screen_Shop::onItemSelect);
  ShopManager::OnUnlockItem.Remove(this, &Screen_Shop::onItemUnlock);
  ShopButtonsController::OnUnlockRandomItem.Remove(this, &Screen_Shop::unlockRandomItem);
  ShopButtonsController::OnUnlockSelectedItem.Remove(this, &Screen_Shop::unlockSelectedItem);
  ShopTabController::OnSelectionChanged.Remove(this, &Screen_Shop::onTabSelectionChanged);
  if (engine::SceneNode* stage = m_PreviewStage.Get())
    if (auto* camera = stage->GetComponentInChildren<engine::Camera>(true)) camera->SetEnabled(false);
  // A sequence cut short unlocks nothing and, having taken nothing yet, owes nothing.
  m_Hopping = false;
  m_Price = 0;
  m_UnlockSequenceList.clear();
}

void Screen_Shop::Open(bool animate) {
  VantrelSDKSlim::MenuManager* menus = VantrelSDKSlim::MenuManager::Instance();
  // Showing, or still fading in: either way the shop takes its place.
  const MenuScreenBase* welcome = menus && menus->HasMenuScreen(kWelcome) ? menus->GetMenuScreen(kWelcome) : nullptr;
  if (welcome && welcome->Node()->ActiveSelf()) {
    // Remembers that this opening displaced the start screen. If it was not up, the flag is not
    // raised here and Close does not open it on this opening's account.
    m_ReturnToWelcome = true;
    menus->CloseMenuScreen(kWelcome, false);
  }
  MenuScreenBase::Open(animate);
}

void Screen_Shop::Close(bool animate) {
  if (m_Hopping) return;  // the close button is off meanwhile; nothing else may cut the draw short
  // An opening fade still running would end after this close and count the shop as open again.
  if (engine::TweenManager* tweens = engine::TweenManager::Current(); tweens && m_CanvasGroup)
    tweens->Kill(m_CanvasGroup.Get());
  MenuScreenBase::Close(animate);
  if (ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance()) shop->ResetSelection();
  if (m_ReturnToWelcome)
    if (VantrelSDKSlim::MenuManager* menus = VantrelSDKSlim::MenuManager::Instance()) menus->OpenMenuScreen(kWelcome, true);
  // Cleared so that a second close does not open the start screen again.
  m_ReturnToWelcome = false;
}

// An index counts within one item type, so the type has to match too: index 2 exists in several
// lists. Returns null when no slot currently holds the item, as when another tab is showing.
ShopItem* Screen_Shop::slotOf(const ItemData& item) const {
  for (const auto& s : m_ShopItems)
    if (ShopItem* slot = s.Get(); slot && slot->Item() && slot->Item()->Index == item.Index &&
                                  slot->Item()->ItemType == item.ItemType)
      return slot;
  return nullptr;
}

void Screen_Shop::onTabSelectionChanged(ShopTab* tab) {
  if (!tab) return;
  const auto& items = tab->Items();
  // With 9 slots and 7 items, slots 0 to 6 are filled and the last two get null; with 12 items
  // only the first 9 appear.
  const size_t n = std::min(m_ShopItems.size(), items.size());
  for (size_t i = 0; i < m_ShopItems.size(); ++i)
    if (ShopItem* slot = m_ShopItems[i].Get()) slot->Initialize(i < n ? items[i] : nullptr, i < n ? static_cast<int>(i) : 0);
  // The slots hold new items by now, so the old highlight is forgotten rather than deselected by
  // onItemSelect.
  m_SelectedItem = nullptr;
  if (!ShopManager::IsInstanceNull()) onItemSelect(ShopManager::Instance()->SelectedItem());
}

// Moves the highlight to the slot whose item has this name. If the item is not on the active tab,
// no slot is highlighted and m_SelectedItem stays null.
void Screen_Shop::onItemSelect(const ItemData& item) {
  if (ShopItem* previous = m_SelectedItem.Get()) previous->Deselect();
  m_SelectedItem = nullptr;
  for (const auto& s : m_ShopItems)
    if (ShopItem* slot = s.Get(); slot && slot->Item() && slot->Item()->Name == item.Name) {
      m_SelectedItem = slot;
      slot->Select(false, true);
      break;
    }
}

void Screen_Shop::onItemUnlock(const ItemData& item) {
  if (ShopItem* slot = slotOf(item)) slot->UpdateState();
  if (VantrelSDKSlim::ExtendedButton* close = m_CloseButton.Get()) close->SetInteractable(true);
}

void Screen_Shop::unlockSelectedItem(const ItemData& requested) {
  ShopManager* shop = ShopManager::Instance();
  // The request only says which item is meant; its lock state is read from the manager's own list,
  // and an index outside that list is ignored.
  const std::vector<ItemData>& items = shop->GetItems(requested.ItemType);
  if (requested.Index < 0 || static_cast<size_t>(requested.Index) >= items.size()) return;
  const ItemData& item = items[static_cast<size_t>(requested.Index)];
  if (item.IsUnlocked()) return;
  if (item.OnAdWatched()) {
    shop->UnlockItem(item);
    OnShopUnlock.Raise(item, "videos", 0);
    return;
  }
  // Reached when the item needs more than this video: the slot shows the new state, and the
  // manager's flag decides whether the highlight goes to this item or back to the selected one.
  if (ShopItem* slot = slotOf(item)) slot->UpdateState();
  onItemSelect(shop->m_IsPossibleElementSelected ? item : shop->SelectedItem());
}

void Screen_Shop::setClicks(bool on) {
  for (const auto& s : m_ShopItems)
    if (ShopItem* slot = s.Get()) on ? slot->EnableClick() : slot->DisableClick();
  if (VantrelSDKSlim::ExtendedButton* close = m_CloseButton.Get()) close->SetInteractable(on);
  // Tabs are locked along with the slots because a tab change would refill the very slots the hop
  // list points to.
  if (ShopTabController* tabs = m_Tabs.Get()) tabs->SetTabsInteractable(on);
}

// Picks each hop by shuffling the slots and taking the first one that is active, locked, within
// the player's level, open to random unlocks and not the previous hop. With two candidates A and B
// and a length of 5 the list may read A, B, A, B, A; with A alone the second pass finds nothing
// and the list ends after one hop.
void Screen_Shop::buildHops() {
  m_UnlockSequenceList.clear();
  const int level = CurrentLevel();
  const ShopItem* prev = nullptr;
  engine::Random& random = engine::Random::Global();
  for (int k = 0; k < Settings().RandomUnlock.SequenceLength; ++k) {
    m_Shuffled.assign(m_ShopItems.begin(), m_ShopItems.end());
    random.Shuffle(m_Shuffled);
    ShopItem* next = nullptr;
    for (const auto& s : m_Shuffled) {
      ShopItem* slot = s.Get();
      const ItemData* item = slot ? slot->Item() : nullptr;
      if (item && slot != prev && slot->Node()->ActiveSelf() && !item->IsUnlocked() && item->RequiredLevel <= level &&
          item->UnlockMethod == eItemUnlockMethod::Random) {
        next = slot;
        break;
      }
    }
    if (!next) break;
    m_UnlockSequenceList.emplace_back(next);
    prev = next;
  }
}

void Screen_Shop::unlockRandomItem(int price) {
  if (m_Hopping) return;
  setClicks(false);
  buildHops();
  if (m_UnlockSequenceList.empty()) {
    endRequest(false);
    return;
  }
  // Only noted here; the balance is checked and charged in UnlockItem when the draw lands.
  m_Price = price;
  m_Hopping = true;
  m_Hop = 0;
  startHop();
}

void Screen_Shop::startHop() {
  ShopItem* slot = m_UnlockSequenceList[static_cast<size_t>(m_Hop)].Get();
  if (slot) {
    slot->Select(true, true);
    slot->Punch(Settings().Tweens.PunchOnUnlockSelect);
  }
  // The wait is evaluated for each hop's index, so the pace can change along the sequence.
  m_HopWait = Settings().RandomUnlock.Delay.Evaluate(m_Hop);
}

void Screen_Shop::Update() {
  if (!m_Hopping) return;
  const engine::Time* time = engine::Time::Current();
  // Unscaled time keeps the draw running at its own pace when game time is slowed or stopped.
  m_HopWait -= time ? time->UnscaledDeltaTime() : 0.0f;
  if (m_HopWait > 0) return;
  if (ShopItem* slot = m_UnlockSequenceList[static_cast<size_t>(m_Hop)].Get()) slot->Deselect();
  // With three hops, m_Hop goes 0, 1, 2 and the step to 3 ends the draw, so the slot unlocked
  // below is the one highlighted last.
  if (++m_Hop < static_cast<int>(m_UnlockSequenceList.size())) {
    startHop();
    return;
  }
  // Lowered before the unlock, since Close refuses to act while it is set and a listener to the
  // unlock may want to close the shop.
  m_Hopping = false;
  UnlockItem(m_UnlockSequenceList.back().Get());
}

void Screen_Shop::UnlockItem(ShopItem* slot) {
  // Moved into a local and zeroed at once, so no path out of here leaves a price behind for a
  // later unlock.
  const int price = m_Price;
  m_Price = 0;
  const ItemData* item = slot ? slot->Item() : nullptr;
  ShopManager* shop = ShopManager::Instance();
  // The coins go in this frame, beside the unlock: one store transaction holds both.
  if (!item || item->IsUnlocked() || shop->CoinsAmount() < price) {
    // Checked on landing because the balance or the lock may have changed during the hops: a price
    // of 500 against 480 coins ends the draw with nothing taken.
    endRequest(false);
    return;
  }
  if (price > 0) shop->SetCoinsAmount(shop->CoinsAmount() - price);
  shop->UnlockItem(*item);
  slot->Punch(Settings().Tweens.PunchOnUnlock);
  setClicks(true);
  OnShopUnlock.Raise(*item, price > 0 ? "coins" : "video", price);
}

// Ends a draw that unlocked nothing, whether its list was empty or its landing was refused. Clicks
// come back before the buttons controller is told. A successful draw does not pass through here;
// UnlockItem turns the clicks on itself.
void Screen_Shop::endRequest(bool) {
  m_Hopping = false;
  m_Price = 0;
  setClicks(true);
  if (ShopButtonsController* buttons = m_Buttons.Get()) buttons->OnRequestEnded();
}
