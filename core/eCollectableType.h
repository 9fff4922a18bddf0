#pragma once
#include <cstdint>
#include <string_view>

#include "engine/assets/EnumNames.h"

namespace VantrelSDKSlim::Collectable {

enum class eCollectableType : int32_t { Coin = 0 };
TF_ENUM_NAMES(eCollectableType, Coin)

// The member name is the storage key of the amount.
constexpr std::string_view ToString(eCollectableType t) { return engine::EnumName(t); }

}  // namespace VantrelSDKSlim::Collectable
