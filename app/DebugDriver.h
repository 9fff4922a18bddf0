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
  // A finger that neither the window nor the other stand-ins use.
  static constexpr int kTapFingerId = 901;
  // Calls one game-manager operation by its name; false if unknown. "Tap:<name>" taps the
  // middle of the named interface object, as a finger would.
  static bool Run(const std::string& operation);
};

}  // namespace tilefall
