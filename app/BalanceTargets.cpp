/*
 * Verifies that the balance table's blocks cover the level numbers from 1 upwards in one unbroken
 * run, and applies the same check to a table fresh from the store. Both functions return the first
 * fault met, or nullopt when there is none.
 */
#include "app/BalanceTargets.h"

#include <string>

namespace tilefall {

namespace {

// File faults are built in one place; the short name keeps the checks readable.
constexpr auto Fault = &engine::AssetError::At;

}  // namespace

std::optional<engine::AssetError> CheckBalanceTargets(const BalanceTargets& targets, std::string_view file) {
  if (targets.Blocks.empty()) return Fault(file, "$.Blocks", "at least one block of levels is needed");
  int next = 1;
  for (size_t i = 0; i < targets.Blocks.size(); ++i) {
    const BalanceBlock& b = targets.Blocks[i];
    const std::string at = "$.Blocks[" + std::to_string(i) + "]";
    // After a block 1 to 10, next is 11, so a block from 10 (overlap) or 12 (gap) is refused.
    if (b.FirstLevel != next)
      return Fault(file, at + ".FirstLevel",
                   "blocks follow one another from level 1: expected " + std::to_string(next) + ", got " +
                       std::to_string(b.FirstLevel));
    // Equal ends make a block of one level.
    if (b.LastLevel < b.FirstLevel)
      return Fault(file, at + ".LastLevel",
                   "must not come before FirstLevel (" + std::to_string(b.FirstLevel) + "), got " +
                       std::to_string(b.LastLevel));
    next = b.LastLevel + 1;
  }
  return std::nullopt;
}

std::optional<engine::AssetError> LoadBalanceTargets(engine::AssetStore& store) {
  const BalanceTargets* targets = store.Load<BalanceTargets>();
  if (!targets) return store.LastError();
  return CheckBalanceTargets(*targets, store.DisplayName(BalanceTargets::kAssetFile));
}

}  // namespace tilefall
