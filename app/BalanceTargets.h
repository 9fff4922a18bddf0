// The difficulty the levels are tuned to, by design: per block of levels, the share of attempts
// the autoplay agent should win at its default skill and the median length of a level. The
// balance tool measures the game against it; the game itself never reads it.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Reflect.h"

namespace tilefall {

struct BalanceBlock {
  int FirstLevel = 1;
  int LastLevel = 1;
  float PassRate = 1;           // share of attempts won, 0 to 1
  float MedianSeconds = 20;     // median game seconds from a level's start to its result
  TF_FIELDS(FirstLevel, LastLevel, PassRate, MedianSeconds)
  TF_RANGES(TF_RANGE(FirstLevel, 1, 10000), TF_RANGE(LastLevel, 1, 10000), TF_RANGE(PassRate, 0, 1),
            TF_RANGE(MedianSeconds, 1, 600))
};

struct BalanceTargets {
  static constexpr std::string_view kAssetFile = "Balance.json";
  float Tolerance = 0.1f;  // how far a block's measured pass rate may stray from its target
  std::vector<BalanceBlock> Blocks;
  TF_FIELDS(Tolerance, Blocks)
  TF_RANGES(TF_RANGE(Tolerance, 0, 1))
};

// What the ranges cannot say: the blocks start at level 1 and follow one another without a gap or
// an overlap, each from its first level to a last one not before it. `file` names the file.
std::optional<engine::AssetError> CheckBalanceTargets(const BalanceTargets& targets, std::string_view file);
// Loads Balance.json from the store and checks it.
std::optional<engine::AssetError> LoadBalanceTargets(engine::AssetStore& store);

}  // namespace tilefall
