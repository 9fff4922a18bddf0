// Section of the ad mediation settings carried by the root configuration.
#pragma once
#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

struct AdsMediation {
  TF_FIELDS()
};

}  // namespace VantrelSDKSlim
