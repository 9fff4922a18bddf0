// The shop's enumerations and the names of its records.
// Rules:
//  - Member names are the data names, the default tab labels and parts of storage keys
//    ("Skin" is also the key of the skin shop's selected index), so they never change.
//  - The catalogue is configuration, read-only at run time; per-player item state lives in the
//    preference store under keys built from the item's identity (see ItemData).
#pragma once
#include <cstdint>

#include "engine/assets/EnumNames.h"

namespace VantrelSDKSlim::Shop {

enum class eItemType : int32_t { Skin = 0, Weapon = 1 };
TF_ENUM_NAMES(eItemType, Skin, Weapon)

enum class eItemRarity : int32_t { Common = 0, Rare = 1, Epic = 2, Cool = 3 };
TF_ENUM_NAMES(eItemRarity, Common, Rare, Epic, Cool)

enum class eItemUnlockMethod : int32_t { Random = 0, WatchAD = 1 };
TF_ENUM_NAMES(eItemUnlockMethod, Random, WatchAD)

class ItemData;
class ShopData;
class ShopsData;
class ShopManager;
struct ShopParametersEditor;

}  // namespace VantrelSDKSlim::Shop
