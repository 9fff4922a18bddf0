#include "ads/AdsManager.h"

#include "engine/platform/Log.h"

namespace VantrelSDKSlim {

// No interstitial can be granted until mediation exists: each hook only reports itself.
void AdsManagerBase::LevelLoaded() { engine::Log::Trace("AdsManager.LevelLoaded: no interstitial (no mediation)"); }
void AdsManagerBase::LevelCompleted() { engine::Log::Trace("AdsManager.LevelCompleted"); }
void AdsManagerBase::LevelFailed() { engine::Log::Trace("AdsManager.LevelFailed"); }
void AdsManagerBase::OnShortcutKeyPressed() { engine::Log::Trace("AdsManager.OnShortcutKeyPressed"); }

}  // namespace VantrelSDKSlim
