// Ads manager: only the level hooks and the shortcut notice the game loop calls exist so far;
// the mediation, pacing and reward videos come with the advertising work (see README status).
#pragma once
#include "core/ExecutionOrder.h"
#include "core/Singleton.h"

namespace VantrelSDKSlim {

class AdsManager;

class AdsManagerBase : public Singleton<AdsManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::AdsManager);
  virtual void LevelLoaded();
  virtual void LevelCompleted();
  virtual void LevelFailed();
  // No mediation is connected yet, so no reward video is ever ready.
  bool IsRewardVideoLoaded() const { return false; }
  // A developer shortcut key was pressed.
  void OnShortcutKeyPressed();
};

class AdsManager : public AdsManagerBase {};

}  // namespace VantrelSDKSlim
