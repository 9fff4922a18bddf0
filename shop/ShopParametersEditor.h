// The shop section of the configuration: the catalogue, the shop-screen tuning and the
// authoring colours. It is kept in its own data file (Shop.json), which start-up reads into
// GameConfig's Shop section; GameConfig.json does not carry it.
#pragma once
#include <string_view>

#include "engine/assets/Reflect.h"
#include "shop/ShopEditorSettings.h"
#include "shop/ShopSettings.h"
#include "shop/ShopsData.h"

namespace VantrelSDKSlim::Shop {

struct ShopParametersEditor {
  static constexpr std::string_view kAssetFile = "Shop.json";

  ShopsData Shops;
  Shop::ShopSettings ShopSettings;
  Shop::ShopEditorSettings ShopEditorSettings;
  TF_FIELDS(Shops, ShopSettings, ShopEditorSettings)
};

}  // namespace VantrelSDKSlim::Shop
