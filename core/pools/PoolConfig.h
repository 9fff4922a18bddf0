// The recipe of one pool kind. Models are prefab names (engine::PrefabRegistry); the app
// registers the prefabs before the scene loads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

struct PoolConfig {
  bool UseList = false;                // the kind has several models
  std::string Model;                   // used when UseList is clear
  std::vector<std::string> ModelList;  // used when UseList is set; empty names are skipped
  int32_t InitialQuantity = 0;         // rounds of copies made ahead of time
  TF_FIELDS(UseList, Model, ModelList, InitialQuantity)
  TF_RANGES(TF_RANGE(InitialQuantity, 0, 4096))
};

}  // namespace VantrelSDKSlim
