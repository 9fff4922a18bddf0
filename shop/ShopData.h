// One shop: its items in display order, its tabs, and fields derived from the items (index,
// type, per-rarity groups and order, the rarities present). The derived fields are rebuilt by
// onItemsChanged when the catalogue is authored and read as stored at run time.
#pragma once
#include <string>
#include <vector>

#include "core/SerializedDictionary.h"
#include "engine/assets/Reflect.h"
#include "shop/ItemData.h"
#include "shop/ShopTypes.h"
#include "shop/TabData.h"

namespace VantrelSDKSlim::Shop {

struct ItemDataArray {
  std::vector<ItemData> Items;
  TF_FIELDS(Items)
  bool operator==(const ItemDataArray&) const = default;
};

class ItemRarityItemDataArrayDictionary : public SerializedDictionary<eItemRarity, ItemDataArray> {};

class ShopData {
 public:
  std::vector<ItemData>& Items() { return m_Items; }
  const std::vector<ItemData>& Items() const { return m_Items; }
  TabData& ShopTabData() { return m_ShopTabData; }
  const TabData& ShopTabData() const { return m_ShopTabData; }
  eItemType ItemType() const { return m_ItemType; }
  const ItemRarityItemDataArrayDictionary& ItemsDictionary() const { return m_ItemsDictionary; }
  const std::vector<eItemRarity>& UsedRarity() const { return m_UsedRarity; }

  // The items of one rarity in list order; empty when the shop has none of it.
  const std::vector<ItemData>& GetItemsByRarity(eItemRarity i_ItemRarity) const;

  // Rebuilds Index, ItemType, Order, the rarity table and UsedRarity from the item list.
  void onItemsChanged();
  // Names every item <type>_<rarity>_<k> by its position k within its rarity, then rebuilds.
  void AutoFillNames();
  // Stable sort by rarity; the derived fields are left for onItemsChanged.
  void SortByRarity();
  void RemoveUnusedRewardScreens();
  void SetShopType(eItemType i_Type) { m_ItemType = i_Type; }

 private:
  std::vector<ItemData> m_Items;
  TabData m_ShopTabData;
  eItemType m_ItemType = eItemType::Skin;
  ItemRarityItemDataArrayDictionary m_ItemsDictionary;
  std::vector<eItemRarity> m_UsedRarity;
  TF_FIELDS(m_Items, m_ShopTabData, m_ItemType, m_ItemsDictionary, m_UsedRarity)
};

}  // namespace VantrelSDKSlim::Shop
