// One catalogue item and its per-player state. The record is configuration; the state
// (unlocked, reward videos watched) lives in the preference store under keys built from
// Identifier, so renaming or moving an item after release changes which keys it reads.
#pragma once
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "shop/ShopTypes.h"

namespace VantrelSDKSlim::Shop {

class ItemData {
 public:
  int Index = 0;  // position in the shop's item list; 0 is the item every player owns
  int Order = 0;  // position among the shop's items of the same rarity
  eItemType ItemType = eItemType::Skin;
  std::string Name;
  eItemRarity ItemRarity = eItemRarity::Common;
  eItemUnlockMethod UnlockMethod = eItemUnlockMethod::Random;
  int RequiredAdsToWatch = 0;
  int RequiredLevel = 0;  // 0: not a level reward
  std::string ShopSprite;
  std::string RewardSprite;
  TF_FIELDS(Index, Order, ItemType, Name, ItemRarity, UnlockMethod, RequiredAdsToWatch, RequiredLevel, ShopSprite,
            RewardSprite)
  TF_RANGES(TF_RANGE(Index, 0, 10000), TF_RANGE(Order, 0, 10000), TF_RANGE(RequiredAdsToWatch, 0, 1000),
            TF_RANGE(RequiredLevel, 0, 100000))

  // "Shop_Skin_Skin_Common_3_3" for the skin Skin_Common_3 at index 3.
  std::string Identifier() const;
  // The default item (index 0) is written as unlocked whenever it is asked about.
  bool IsUnlocked() const;
  void UnlockItem() const;
  void LockItem() const;
  int WatchedAds() const;
  void SetWatchedAds(int i_Count) const;
  // Counts one more reward video; true once the count reaches RequiredAdsToWatch.
  bool OnAdWatched() const;
  // Whether this is the stored selection of its shop.
  bool IsSelected() const;

  // Authoring colours; white when the editor table has no entry.
  engine::Color RarityColorEditor() const;
  engine::Color UnlockMethodColorEditor() const;

  bool operator==(const ItemData&) const = default;
};

}  // namespace VantrelSDKSlim::Shop
