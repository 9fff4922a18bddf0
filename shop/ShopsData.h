// Every shop of the catalogue, one per item type, keyed by that type.
#pragma once
#include "core/SerializedDictionary.h"
#include "engine/assets/Reflect.h"
#include "shop/ShopData.h"
#include "shop/ShopTypes.h"

namespace VantrelSDKSlim::Shop {

class ItemTypeShopDataDictionary : public SerializedDictionary<eItemType, Shop::ShopData> {};

class ShopsData {
 public:
  ItemTypeShopDataDictionary ShopData;
  TF_FIELDS(ShopData)

  // Gives every shop the type it is filed under.
  void onShopDataChanged();
  // Developer tools: every item of every shop, through the shop manager.
  void LockAllItems() const;
  void UnlockAllItems() const;
};

}  // namespace VantrelSDKSlim::Shop
