// The pool recipes as a data asset (data/Pools.json). The authored scene copies them into
// the pool manager before the scene loads, so the pools are pre-baked at start-up.
#pragma once
#include <string_view>

#include "core/SingletonConfigAsset.h"
#include "core/pools/PoolTables.h"
#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

class PoolsConfig : public SingletonConfigAsset<PoolsConfig> {
 public:
  static constexpr std::string_view kAssetFile = "Pools.json";

  DictionaryPoolTypeListPoolConfig PoolItemsDefinition;
  TF_FIELDS(PoolItemsDefinition)
};

}  // namespace VantrelSDKSlim
