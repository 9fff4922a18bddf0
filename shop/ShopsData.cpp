/*
 * Copies each dictionary key into the shop filed under it, and passes bulk locking and unlocking
 * to the shop manager one item type at a time, doing nothing without a manager.
 */
#include "shop/ShopsData.h"

#include "shop/ShopManager.h"

namespace VantrelSDKSlim::Shop {

void ShopsData::onShopDataChanged() {
  for (auto& [type, shop] : ShopData) shop.SetShopType(type);
}

void ShopsData::LockAllItems() const {
  ShopManager* manager = ShopManager::Instance();
  if (!manager) return;
  for (const auto& entry : ShopData) manager->LockAllItems(entry.first);
}

void ShopsData::UnlockAllItems() const {
  ShopManager* manager = ShopManager::Instance();
  if (!manager) return;
  for (const auto& entry : ShopData) manager->UnlockAllItems(entry.first);
}

}  // namespace VantrelSDKSlim::Shop
