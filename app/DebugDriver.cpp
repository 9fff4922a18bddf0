#include "app/DebugDriver.h"

#include "app/KickDemo.h"
#include "core/GameManagerBase.h"
#include "core/debug/ShortcutsManager.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace tilefall {

using VantrelSDKSlim::GameManager;

bool DebugDriver::Run(const std::string& op) {
  if (op == "KickDemo") return KickDemo::Begin();
  GameManager* gm = GameManager::Instance();
  if (!gm) return false;
  if (op == "StartGame") gm->StartGame();
  else if (op == "ResetGame") gm->ResetGame();
  else if (op == "GameOver") gm->GameOver(true);
  else if (op == "GameOver(false)") gm->GameOver(false);
  else if (op == "LevelCompleted") gm->LevelCompleted();
  else if (op == "LevelContinue") gm->LevelContinue();
  else return VantrelSDKSlim::ShortcutsManager::Instance()->Invoke(op);
  return true;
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
