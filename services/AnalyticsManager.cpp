#include "services/AnalyticsManager.h"

#include "engine/platform/Log.h"

namespace VantrelSDKSlim {

void AnalyticsManagerBase::LevelLoaded() { engine::Log::Trace("AnalyticsManager.LevelLoaded"); }
void AnalyticsManagerBase::LevelStarted() { engine::Log::Trace("AnalyticsManager.LevelStarted"); }
void AnalyticsManagerBase::LevelCompleted() { engine::Log::Trace("AnalyticsManager.LevelCompleted"); }
void AnalyticsManagerBase::LevelFailed() { engine::Log::Trace("AnalyticsManager.LevelFailed"); }
void AnalyticsManagerBase::LevelContinued() { engine::Log::Trace("AnalyticsManager.LevelContinued"); }

}  // namespace VantrelSDKSlim
