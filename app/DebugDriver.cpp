#include "app/DebugDriver.h"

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
      if (!Run(op.Operation)) engine::Log::Error("--at: " + op.Operation + " could not run");
    }
}

}  // namespace tilefall
