// Analytics manager: the level hooks the game loop calls, and the start of the remote-config
// service, whose ready signal starts the remote fetch. The analytics services come later
// (README status).
#pragma once
#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

class AnalyticsManager;

class AnalyticsManagerBase : public Singleton<AnalyticsManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::AnalyticsManager);
  // Raised once the remote-config service is ready; the remote settings listen to it.
  static inline engine::Event<>& OnFirebaseInitializedEvent = FirebaseInitializedEvent();

  bool m_IsFirebaseInitialized = false;

  void OnAwakeEvent() override;
  // Starts the remote-config service the app connected, if any.
  virtual void InitFirebase();

  virtual void LevelLoaded();
  virtual void LevelStarted();
  virtual void LevelCompleted();
  virtual void LevelFailed();
  virtual void LevelContinued();

 private:
  void OnFirebaseInitialized();
};

class AnalyticsManager : public AnalyticsManagerBase {};

}  // namespace VantrelSDKSlim
