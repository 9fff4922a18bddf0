// Analytics manager: the level hooks the game loop calls; the services come later (README status).
#pragma once
#include "core/ExecutionOrder.h"
#include "core/Singleton.h"

namespace VantrelSDKSlim {

class AnalyticsManager;

class AnalyticsManagerBase : public Singleton<AnalyticsManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::AnalyticsManager);
  virtual void LevelLoaded();
  virtual void LevelStarted();
  virtual void LevelCompleted();
  virtual void LevelFailed();
  virtual void LevelContinued();
};

class AnalyticsManager : public AnalyticsManagerBase {};

}  // namespace VantrelSDKSlim
