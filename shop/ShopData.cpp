/*
 * Derives index, type, order and rarity groups from one item list, whose order decides them all.
 * Grouping yields positions, so the records can be edited in place before they are copied into
 * their group. Those copies do not follow later edits of the list.
 */
#include "shop/ShopData.h"

#include <algorithm>

namespace VantrelSDKSlim::Shop {
namespace {

// Rarity groups in order of first appearance, each holding item positions in list order.
std::vector<std::pair<eItemRarity, std::vector<size_t>>> GroupByRarity(const std::vector<ItemData>& items) {
  // Items of rarities X, Y, X give two groups: X with positions 0 and 2, then Y with position 1.
  std::vector<std::pair<eItemRarity, std::vector<size_t>>> groups;
  for (size_t i = 0; i < items.size(); ++i) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == items[i].ItemRarity; });
    if (it == groups.end()) it = groups.insert(groups.end(), {items[i].ItemRarity, {}});
    it->second.push_back(i);
  }
  return groups;
}

}  // namespace

const std::vector<ItemData>& ShopData::GetItemsByRarity(eItemRarity i_ItemRarity) const {
  // Static, because the method returns a reference that must outlive the call.
  static const std::vector<ItemData> s_None;
  const ItemDataArray* group = m_ItemsDictionary.Find(i_ItemRarity);
  return group ? group->Items : s_None;
}

void ShopData::onItemsChanged() {
  m_ItemsDictionary = {};
  for (size_t i = 0; i < m_Items.size(); ++i) {
    m_Items[i].Index = static_cast<int>(i);
    m_Items[i].ItemType = m_ItemType;
  }
  m_UsedRarity.clear();
  for (const auto& [rarity, positions] : GroupByRarity(m_Items)) {
    ItemDataArray group;
    for (size_t k = 0; k < positions.size(); ++k) {
      // Order must be set before the copy below, or the group's record would keep the old value.
      m_Items[positions[k]].Order = static_cast<int>(k);
      group.Items.push_back(m_Items[positions[k]]);
    }
    m_ItemsDictionary.Add(rarity, std::move(group));
    m_UsedRarity.push_back(rarity);
  }
}

void ShopData::AutoFillNames() {
  const std::string type = engine::EnumToString(m_ItemType);
  for (const auto& [rarity, positions] : GroupByRarity(m_Items))
    for (size_t k = 0; k < positions.size(); ++k)
      m_Items[positions[k]].Name = type + "_" + engine::EnumToString(rarity) + "_" + std::to_string(k);
  // The rebuild carries the new names into the group copies.
  onItemsChanged();
}

void ShopData::SortByRarity() {
  std::stable_sort(m_Items.begin(), m_Items.end(),
                   [](const ItemData& a, const ItemData& b) { return a.ItemRarity < b.ItemRarity; });
}

// Edits the list only; the group copies keep their sprite until onItemsChanged runs.
void ShopData::RemoveUnusedRewardScreens() {
  for (ItemData& item : m_Items)
    if (item.RequiredLevel == 0) item.RewardSprite.clear();
}

}  // namespace VantrelSDKSlim::Shop
