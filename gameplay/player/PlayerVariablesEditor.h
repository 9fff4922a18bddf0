// Player and camera sections: present in the configuration, no tuned fields yet.
#pragma once
#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

struct PlayerVariablesEditor {
  TF_FIELDS()
};
struct CameraVariablesEditor {
  TF_FIELDS()
};

}  // namespace VantrelSDKSlim
