/*
 * Turns coin, unlock and tab-badge events into a single yes or no, and shows that as a badge and a
 * pulsing picture. Most events lead to refresh, which works the answer out from the shop data, the
 * coins and the level; the tab controller's event brings a ready answer straight to show. The show
 * method remembers the last answer and acts only on a change. OnEnable subscribes and OnDisable
 * unsubscribes, and the two lists must stay matched.
 */
#include "ui/widgets/shop/OpenShopButton.h"

#include "core/ExtensionMethods.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "shop/ShopManager.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/shop/ShopTab.h"

namespace VantrelSDKSlim::Shop {

bool OpenShopButton::IsRandomUnlockAffordable(eItemType type) {
  // Without a shop or a store there is nothing to judge by, so the answer is no.
  if (ShopManager::IsInstanceNull() || StorageManager::IsInstanceNull()) return false;
  const ShopManager* shop = ShopManager::Instance();
  const Shop::ShopData* data = shop->GetShopData(type);
  if (!data) return false;
  const int coins = shop->CoinsAmount();
  const int level = StorageManager::Instance()->CurrentLevel();
  for (eItemRarity rarity : data->UsedRarity()) {
    const UniqueTabData* tab = data->ShopTabData().Tabs.Find(rarity);
    // One tab is enough. With 300 coins and tabs priced 500 and 250, the first fails on price and
    // the second passes if it holds a candidate for this level. A price of 0 marks a tab that does
    // not count, and the item search runs only once the price is met.
    if (tab && tab->RandomSkinCost > 0 && coins >= tab->RandomSkinCost &&
        HasRandomUnlockCandidate(data->GetItemsByRarity(rarity), level))
      return true;
  }
  return false;
}

void OpenShopButton::SetRefs() {
  m_Button = Node()->GetComponentInChildren<ExtendedButton>(true);
  m_Scaler = ExtensionMethods::FindDeepChild<Scaler>(Node(), "ButtonImage");
  m_Notification = ExtensionMethods::FindDeepChild(Node(), "Notification");
}

void OpenShopButton::OnEnable() {
  // These events belong to classes, not to this object, so each handler added here has to be
  // removed in OnDisable or it would outlast the component's active time.
  ShopTabController::OnUpdateNotification.Add(this, &OpenShopButton::onUpdateNotification);
  StorageManagerBase::OnCoinsAmountChanged.Add(this, &OpenShopButton::onCoinsAmountChanged);
  StorageManagerBase::OnCollectableAmountChanged.Add(this, &OpenShopButton::onCollectableAmountChanged);
  ShopManager::OnUnlockItem.Add(this, &OpenShopButton::onUnlockItem);
  // Copied so that the click handler does not depend on this component. A later change of
  // m_ShopType reaches the handler only at the next enabling.
  const eItemType type = m_ShopType;
  if (ExtendedButton* button = m_Button.Get()) button->Setup([type] {
      if (!ShopManager::IsInstanceNull()) ShopManager::Instance()->OpenShop(type);
    });
  m_Known = false;  // the pulse stopped with the node: show it afresh
  refresh();
}

void OpenShopButton::OnDisable() {
  ShopTabController::OnUpdateNotification.Remove(this, &OpenShopButton::onUpdateNotification);
  StorageManagerBase::OnCoinsAmountChanged.Remove(this, &OpenShopButton::onCoinsAmountChanged);
  StorageManagerBase::OnCollectableAmountChanged.Remove(this, &OpenShopButton::onCollectableAmountChanged);
  ShopManager::OnUnlockItem.Remove(this, &OpenShopButton::onUnlockItem);
}

void OpenShopButton::onCollectableAmountChanged(Collectable::eCollectableType type, int, int) {
  // Other collectables cannot change what the player can afford here.
  if (type == Collectable::eCollectableType::Coin) refresh();
}

bool OpenShopButton::IsBadgeShown() const {
  const engine::SceneNode* n = m_Notification.Get();
  return n && n->ActiveSelf();
}

void OpenShopButton::refresh() { show(IsRandomUnlockAffordable(m_ShopType)); }

void OpenShopButton::show(bool on) {
  // Until m_Known is set, m_Shown is only a default. Without that test a first answer of false
  // would be dropped and a badge left active in the scene would stay visible.
  if (m_Known && on == m_Shown) return;  // a running pulse is not restarted
  m_Known = true;
  m_Shown = on;
  if (engine::SceneNode* badge = m_Notification.Get()) badge->SetActive(on);
  Scaler* scaler = m_Scaler.Get();
  if (!scaler) return;
  scaler->ResetValues();
  if (on) {
    scaler->StartAnimation();
  } else {
    scaler->StopAnimation();
    // The pulse can end at any size, so the picture is put back to its normal scale.
    scaler->Node()->SetLocalScale({1, 1, 1});
  }
}

}  // namespace VantrelSDKSlim::Shop
