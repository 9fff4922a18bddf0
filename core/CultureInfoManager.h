// Sets the number-formatting culture before any other component wakes.
#pragma once
#include "core/ExecutionOrder.h"
#include "engine/scene/Component.h"

namespace VantrelSDKSlim {

class CultureInfoManager : public engine::Component {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::CultureInfoManager);
  void Awake() override;
};

}  // namespace VantrelSDKSlim
