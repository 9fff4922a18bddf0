// Runs the --at operations at their frames (development builds only).
#pragma once
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "engine/scene/Component.h"

namespace tilefall {

class DebugDriver : public engine::Component {
 public:
  std::vector<ScheduledOperation> Operations;
  int Failures = 0;  // operations that could not run, each said on one line
  void Update() override;
  // Runs one debug operation by its name through the shortcut tool, as the keys do; false if
  // unknown or it could not run.
  static bool Run(std::string_view operation);
};

}  // namespace tilefall
