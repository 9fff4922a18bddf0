/*
 * Rewrites every tab's caption and zero-based order from the dictionary's keys and iteration
 * order.
 */
#include "shop/TabData.h"

namespace VantrelSDKSlim::Shop {

void TabData::onTabsChanged() {
  int position = 0;
  for (auto& [rarity, tab] : Tabs) {
    tab.Label = engine::EnumToString(rarity);
    tab.Order = position++;
  }
}

}  // namespace VantrelSDKSlim::Shop
