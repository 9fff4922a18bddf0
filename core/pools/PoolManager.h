// The game's pool manager; all logic is in PoolManagerBase.
#pragma once
#include "core/pools/PoolManagerBase.h"

namespace VantrelSDKSlim {

class PoolManager : public PoolManagerBase {};

}  // namespace VantrelSDKSlim
