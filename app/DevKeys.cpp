/*
 * Each update looks up the keys that went down and invokes the operations bound to them.
 */
#include "app/DevKeys.h"

#include <string>

#include "app/DebugOperations.h"
#include "core/debug/ShortcutsManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace tilefall {

void DevKeys::Update() {
  if (!engine::Application::IsDevelopmentBuild()) return;
  for (char key : engine::Input::KeysDown())
    if (const DebugOperation* op = DebugOperations::ForKey(key)) {
      engine::Log::Trace(std::string("key ") + key + ": " + std::string(op->Name));
      // The result is not looked at: a key whose operation could not run adds to no failure count.
      VantrelSDKSlim::ShortcutsManager::Instance()->Invoke(op->Name);
    }
}

}  // namespace tilefall
