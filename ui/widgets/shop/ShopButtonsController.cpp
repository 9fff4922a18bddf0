/*
 * Chooses which shop buttons are visible and usable, and turns their clicks and video closings
 * into unlock requests. Tab and item events pick a state, each state shows its own set of buttons,
 * and updateButtonsState then sets interactivity from the coins and the busy flag. A random
 * purchase sets the busy flag, disables the buttons and raises an event; OnRequestEnded, reached
 * directly or through an unlock event, lifts it. Price, payout and candidates are read from the
 * active tab, so they count as zero or none until a tab is selected.
 */
#include "ui/widgets/shop/ShopButtonsController.h"

#include <string>

#include "core/ExtensionMethods.h"
#include "core/StorageManagerBase.h"
#include "currency/CollectableSender.h"
#include "engine/scene/SceneNode.h"
#include "shop/ShopManager.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"
#include "ui/widgets/shop/ShopTab.h"

namespace VantrelSDKSlim::Shop {

namespace {

constexpr const char* kPlacement = "None";

int CurrentLevel() {
  StorageManager* storage = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  // Level 0 stands in when there is no store, so items that require a higher level count as out of
  // reach.
  return storage ? storage->CurrentLevel() : 0;
}

int Coins() {
  ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance();
  return shop ? shop->CoinsAmount() : 0;
}

template <class B>
void Show(const engine::Ref<B>& button, bool on) {
  // Changes visibility only; whether a visible button reacts is set separately through
  // SetInteractable. A button that was not found is skipped.
  if (B* b = button.Get()) b->Node()->SetActive(on);
}

// The matching item of the catalogue: the records shown are the catalogue's, so a pointer is
// the identity; an event's argument may be a copy.
const ItemData* InCatalogue(const ItemData& item) {
  ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance();
  if (!shop) return nullptr;
  const std::vector<ItemData>& items = shop->GetItems(item.ItemType);
  // The index comes from the event's item, so it is checked against the list first. In a list of
  // 10 items, -1 and 10 are both refused.
  if (item.Index < 0 || static_cast<size_t>(item.Index) >= items.size()) return nullptr;
  const ItemData& found = items[static_cast<size_t>(item.Index)];
  // The name has to agree as well, so an index that now points at another item does not match.
  return found.Name == item.Name ? &found : nullptr;
}

}  // namespace

void ShopButtonsController::SetRefs() {
  const engine::SceneNode* n = Node();
  m_CoinSender = n->GetComponentInChildren<Collectable::CollectableSender>(true);
  // The lose-focus button lies behind the whole panel, so it is looked for outwards from here.
  m_LoseFocusButton = nullptr;
  // The search starts at this node and widens by one ancestor at a time, so the nearest match wins
  // and the reference stays null if the root is passed.
  for (const engine::SceneNode* at = n; at && !m_LoseFocusButton; at = at->Parent())
    m_LoseFocusButton = ExtensionMethods::FindDeepChild<ExtendedButton>(at, "Lose Focus Button");
  m_RVCashButton = ExtensionMethods::FindDeepChild<ExtendedButton_RV>(n, "RV Cash Button");
  m_RVUnlockRandomButton = ExtensionMethods::FindDeepChild<ExtendedButton_RV>(n, "RV Unlock Random Button");
  m_RVUnlockButton = ExtensionMethods::FindDeepChild<ExtendedButton_RV>(n, "RV Unlock Button");
  m_UnlockCashRandomButton = ExtensionMethods::FindDeepChild<ExtendedButton>(n, "Unlock Cash Random Button");
  // Looked for under the button found above, so the button has to be assigned first.
  m_RVCashText = m_RVCashButton ? ExtensionMethods::FindDeepChild<engine::Text>(m_RVCashButton->Node(), "Collectable Text")
                                : nullptr;
  m_RandomSkinCostText = ExtensionMethods::FindDeepChild<engine::Text>(n, "Random Skin Cost Text");
}

void ShopButtonsController::OnEnable() {
  ShopManager::OnSelectItem.Add(this, &ShopButtonsController::onSelectItem);
  ShopManager::OnClickItem.Add(this, &ShopButtonsController::onClickItem);
  ShopManager::OnUnlockItem.Add(this, &ShopButtonsController::onUnlockItem);
  ShopManager::OnShopOpen.Add(this, &ShopButtonsController::onShopOpen);
  ShopTabController::OnSelectionChanged.Add(this, &ShopButtonsController::onSelectTab);
  m_State = eState::Idle;
  // A request cut short by closing the panel must not leave the reopened one refusing every
  // purchase.
  m_Busy = false;
  m_VideoItem = nullptr;
  setupButtons();
}

void ShopButtonsController::OnDisable() {
  ShopManager::OnSelectItem.Remove(this, &ShopButtonsController::onSelectItem);
  ShopManager::OnClickItem.Remove(this, &ShopButtonsController::onClickItem);
  ShopManager::OnUnlockItem.Remove(this, &ShopButtonsController::onUnlockItem);
  ShopManager::OnShopOpen.Remove(this, &ShopButtonsController::onShopOpen);
  ShopTabController::OnSelectionChanged.Remove(this, &ShopButtonsController::onSelectTab);
  for (ExtendedButton* b : {static_cast<ExtendedButton*>(m_RVCashButton.Get()),
                            static_cast<ExtendedButton*>(m_RVUnlockRandomButton.Get()),
                            static_cast<ExtendedButton*>(m_RVUnlockButton.Get()), m_UnlockCashRandomButton.Get(),
                            m_LoseFocusButton.Get()})
    if (b) b->ResetState();
  m_Busy = false;
  m_VideoItem = nullptr;
}

void ShopButtonsController::setupButtons() {
  // The handlers look this controller up through a handle: a video may close after it is gone.
  engine::Ref<ShopButtonsController> self(this);
  // Wraps a member function as a click handler that does nothing once the controller is gone.
  auto call = [self](void (ShopButtonsController::*fn)()) {
    return [self, fn] {
      if (ShopButtonsController* c = self.Get()) (c->*fn)();
    };
  };
  // The sets below show and hide these buttons all the time; hiding one must not drop its
  // handlers, or it comes back dead. This controller's own disabling resets them all.
  for (ExtendedButton* b : {static_cast<ExtendedButton*>(m_RVCashButton.Get()),
                            static_cast<ExtendedButton*>(m_RVUnlockRandomButton.Get()),
                            static_cast<ExtendedButton*>(m_RVUnlockButton.Get()), m_UnlockCashRandomButton.Get()})
    if (b) b->ResetOnDisable = false;
  // Only the success closing does anything here; the result and failure handlers are left empty.
  if (ExtendedButton_RV* b = m_RVCashButton.Get())
    b->Setup({}, call(&ShopButtonsController::onRVCashSuccess), {}, kPlacement, {});
  if (ExtendedButton_RV* b = m_RVUnlockRandomButton.Get())
    b->Setup({}, call(&ShopButtonsController::onUnlockRandomRVSuccess), {}, kPlacement, {});
  if (ExtendedButton_RV* b = m_RVUnlockButton.Get()) {
    b->Setup(
        [self](eRewardVideoCallResult r) {
          ShopButtonsController* c = self.Get();
          // Pins the previewed item at the moment of the call. The player may select another item
          // before the video closes, and onRVUnlockSuccess prefers the pinned one.
          if (c && r == eRewardVideoCallResult::Success) c->m_VideoItem = c->m_PreviousSelectedItem;
        },
        call(&ShopButtonsController::onRVUnlockSuccess), call(&ShopButtonsController::updateButtonsState), kPlacement,
        {});
  }
  if (ExtendedButton* b = m_UnlockCashRandomButton.Get()) b->Setup(call(&ShopButtonsController::onUnlockRandomCashClick));
  if (ExtendedButton* b = m_LoseFocusButton.Get()) b->Setup(call(&ShopButtonsController::onLoseFocusButtonClick));
}

int ShopButtonsController::Price() const {
  const ShopTab* tab = m_ActiveShopTab.Get();
  const UniqueTabData* data = tab ? tab->TabData() : nullptr;
  // A price of 0 means no tab or no tab data as well as a free entry, which is why the coin
  // purchase refuses it.
  return data ? data->RandomSkinCost : 0;
}

int ShopButtonsController::CashPerRV() const {
  const ShopTab* tab = m_ActiveShopTab.Get();
  const UniqueTabData* data = tab ? tab->TabData() : nullptr;
  return data ? data->CashPerRV() : 0;
}

bool ShopButtonsController::hasCandidate() const {
  const ShopTab* tab = m_ActiveShopTab.Get();
  // Judges the active tab's items at the player's current level.
  return tab && HasRandomUnlockCandidate(tab->Items(), CurrentLevel());
}

void ShopButtonsController::setIdleState() {
  // The tab's payout decides which video is offered. With a payout of 200 the video for coins is
  // shown; with 0 it is the video for a random unlock. The coin purchase is shown beside either
  // one.
  const bool coinsVideo = CashPerRV() != 0;
  Show(m_RVCashButton, coinsVideo);
  Show(m_RVUnlockRandomButton, !coinsVideo);
  Show(m_UnlockCashRandomButton, true);
  Show(m_RVUnlockButton, false);
  m_State = eState::Idle;
  if (ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance()) shop->ResetSelection();
  // Must come after the Show calls above, because it only hides and would be undone by them.
  hideButtonsIfNothingToUnlock();
}

void ShopButtonsController::setRVState() {
  Show(m_RVCashButton, false);
  Show(m_RVUnlockRandomButton, false);
  Show(m_UnlockCashRandomButton, false);
  // This button concerns one chosen item, so the check below, which is about random unlocks,
  // leaves it visible.
  Show(m_RVUnlockButton, true);
  m_State = eState::RV;
  hideButtonsIfNothingToUnlock();
}

void ShopButtonsController::setCashState() {
  Show(m_RVCashButton, false);
  Show(m_RVUnlockRandomButton, false);
  Show(m_UnlockCashRandomButton, false);
  Show(m_RVUnlockButton, false);
  m_State = eState::Cash;
  hideButtonsIfNothingToUnlock();
}

void ShopButtonsController::hideButtonsIfNothingToUnlock() {
  // Nothing is shown again from here: a button hidden by this check returns only through
  // setIdleState.
  if (hasCandidate()) return;
  Show(m_RVCashButton, false);
  Show(m_RVUnlockRandomButton, false);
  Show(m_UnlockCashRandomButton, false);
}

void ShopButtonsController::updateButtonsState() {
  // With a price of 500, a player holding 300 coins gets the video for coins and a disabled
  // purchase button; at exactly 500 the two swap.
  const bool canPay = Coins() >= Price();
  // Free coins only for a player who cannot pay yet; nothing while a request runs.
  if (ExtendedButton_RV* b = m_RVCashButton.Get()) b->SetInteractable(!m_Busy && !canPay);
  if (ExtendedButton_RV* b = m_RVUnlockRandomButton.Get()) b->SetInteractable(!m_Busy);
  if (ExtendedButton* b = m_UnlockCashRandomButton.Get()) b->SetInteractable(!m_Busy && canPay);
  if (ExtendedButton_RV* b = m_RVUnlockButton.Get()) b->SetInteractable(!m_Busy);
  hideButtonsIfNothingToUnlock();
}

void ShopButtonsController::disableButtonsInteractabe() {
  if (ExtendedButton_RV* b = m_RVCashButton.Get()) b->SetInteractable(false);
  if (ExtendedButton_RV* b = m_RVUnlockRandomButton.Get()) b->SetInteractable(false);
  if (ExtendedButton* b = m_UnlockCashRandomButton.Get()) b->SetInteractable(false);
  // Leaving the RV state matters to onSelectItem: the next tap on the same video item shows its
  // button again instead of closing it.
  m_State = eState::Idle;
  hideButtonsIfNothingToUnlock();
}

void ShopButtonsController::onSelectTab(ShopTab* tab) {
  // Has to come first, since CashPerRV and Price below read the active tab.
  m_ActiveShopTab = tab;
  const int payout = CashPerRV();
  // The sender gets the same amount that the button displays, so the coins sent match the offer.
  if (Collectable::CollectableSender* sender = m_CoinSender.Get()) sender->Set(payout);
  if (engine::Text* t = m_RVCashText.Get()) t->Value = std::to_string(payout);
  if (engine::Text* t = m_RandomSkinCostText.Get()) t->Value = std::to_string(Price());
  setIdleState();
  updateButtonsState();
}

// Forgets the item from the last visit, so the first selection is not taken for a second tap on
// it.
void ShopButtonsController::onShopOpen(eItemType) { m_PreviousSelectedItem = nullptr; }

void ShopButtonsController::onSelectItem(const ItemData& i_Item) {
  if (!m_ActiveShopTab) return;
  const ItemData* item = InCatalogue(i_Item);
  if (!item) return;
  // An unlocked item needs no video, so the general buttons return. A locked item that is not
  // unlocked by video leaves the buttons as they are.
  if (item->IsUnlocked()) {
    setIdleState();
  } else if (item->UnlockMethod == eItemUnlockMethod::WatchAD) {
    // A second tap on the previewed video item closes its button. Tapping A shows it, tapping A
    // again goes idle, and tapping B instead keeps the video button for B.
    if (item == m_PreviousSelectedItem && m_State == eState::RV) setIdleState();
    else setRVState();
  }
  // Updated last, because the comparison above needs the item selected before this one.
  m_PreviousSelectedItem = item;
}

void ShopButtonsController::onClickItem(const ItemData& i_Item) {
  const ItemData* item = InCatalogue(i_Item);
  if (!item || item->IsUnlocked()) return;
  // A locked item that cannot be worked towards directly, being random or a video item above the
  // player's level, brings back the general buttons. At level 4, a video item requiring level 5
  // does so.
  if (item->UnlockMethod == eItemUnlockMethod::Random ||
      (item->UnlockMethod == eItemUnlockMethod::WatchAD && item->RequiredLevel > CurrentLevel()))
    setIdleState();
}

void ShopButtonsController::onUnlockItem(const ItemData&) { OnRequestEnded(); }

void ShopButtonsController::OnRequestEnded() {
  // Cleared before the update, which would otherwise keep every button disabled.
  m_Busy = false;
  updateButtonsState();
}

void ShopButtonsController::onUnlockRandomCashClick() {
  const int price = Price();
  // Everything is checked again at the click, since the coins or items may have changed since the
  // buttons were last updated.
  if (m_Busy || price <= 0 || Coins() < price || !hasCandidate()) return;
  // Set before the event is raised. A listener may answer at once through OnRequestEnded, and
  // setting the flag afterwards would leave it on with nothing to clear it.
  m_Busy = true;
  disableButtonsInteractabe();
  OnUnlockRandomItem.Raise(price);
}

void ShopButtonsController::onUnlockRandomRVSuccess() {
  if (m_Busy || !hasCandidate()) return;
  m_Busy = true;
  disableButtonsInteractabe();
  // The video has already paid for this unlock, so the price passed on is 0.
  OnUnlockRandomItem.Raise(0);
}

void ShopButtonsController::onRVCashSuccess() {
  Collectable::CollectableSender* sender = m_CoinSender.Get();
  if (m_Busy || !sender) return;
  // Payout counts as a request too: no purchase can start until the sender calls back.
  m_Busy = true;
  disableButtonsInteractabe();
  engine::Ref<ShopButtonsController> self(this);
  sender->Send([self] {
    // The sender may finish after this controller is gone, so the handle is checked before the
    // request is ended.
    if (ShopButtonsController* c = self.Get()) c->OnRequestEnded();
  });
}

void ShopButtonsController::onRVUnlockSuccess() {
  // Falls back to the current selection when no item was pinned.
  const ItemData* item = m_VideoItem ? m_VideoItem : m_PreviousSelectedItem;
  // Cleared before the event, so this item cannot be credited again by a later video.
  m_VideoItem = nullptr;
  disableButtonsInteractabe();
  if (item) OnUnlockSelectedItem.Raise(*item);
  // This path does not set the busy flag, so the buttons are brought back here without waiting for
  // an unlock event.
  updateButtonsState();
}

}  // namespace VantrelSDKSlim::Shop
