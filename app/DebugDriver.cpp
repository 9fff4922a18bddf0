#include "app/DebugDriver.h"

#include "app/Game.h"
#include "app/KickDemo.h"
#include "core/GameManagerBase.h"
#include "core/debug/ShortcutsManager.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "ui/menus/MenuManager.h"

namespace tilefall {

using VantrelSDKSlim::GameManagerBase;

namespace {
constexpr char kOpenPrefix[] = "Open:";
}

bool DebugDriver::Run(const std::string& op) {
  if (op == "KickDemo") return KickDemo::Begin();
  if (op.starts_with(kTapPrefix))
    return TapInterfaceObject(std::string_view(op).substr(std::size(kTapPrefix) - 1), kTapFingerId);
  // "Open:<screen>" shows a screen out of turn, e.g. the consent screen that only a first start
  // with the ads' consent check would show.
  if (op.starts_with(kOpenPrefix)) {
    VantrelSDKSlim::MenuManager* menus = VantrelSDKSlim::MenuManager::Instance();
    const std::string_view name = std::string_view(op).substr(std::size(kOpenPrefix) - 1);
    if (!menus || !menus->HasMenuScreen(name)) return false;
    menus->OpenMenuScreen(name);
    return true;
  }
  GameManagerBase* gm = GameManagerBase::Instance();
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
