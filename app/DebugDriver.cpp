/*
 * Runs through the shortcut tool, in list order, each scheduled operation whose frame number
 * equals the current one.
 */
#include "app/DebugDriver.h"

#include <string>

#include "core/debug/ShortcutsManager.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace tilefall {

bool DebugDriver::Run(std::string_view operation) {
  VantrelSDKSlim::ShortcutsManager* shortcuts = VantrelSDKSlim::ShortcutsManager::Instance();
  return shortcuts && shortcuts->Invoke(operation);
}

void DebugDriver::Update() {
  const uint64_t frame = engine::Time::Current()->FrameCount();
  for (const ScheduledOperation& op : Operations)
    if (op.Frame == frame) {
      engine::Log::Trace("--at " + op.Operation);
      if (Run(op.Operation)) continue;
      // RunGame reads this count at the end and turns an exit code of 0 into 1.
      ++Failures;
      engine::Log::Error("tilefall: --at " + std::to_string(op.Frame) + ":" + op.Operation +
                         " could not run: nothing to act on at that frame");
    }
}

}  // namespace tilefall
