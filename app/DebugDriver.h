// Runs the --at operations at their frames (development builds only).
#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/scene/Component.h"

namespace tilefall {

class DebugDriver : public engine::Component {
 public:
  std::vector<ScheduledOperation> Operations;
  void Update() override;
  // Calls one game-manager operation by its name; false if unknown.
  static bool Run(const std::string& operation);
};

}  // namespace tilefall
