// The game's manager registry: fills the references to the features' central managers too.
#pragma once
#include "core/Managers.h"

namespace VantrelSDKSlim {

class Managers : public ManagersBase {
 public:
  void SetRefs() override;
};

}  // namespace VantrelSDKSlim
