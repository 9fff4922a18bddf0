// --trace: one line per game-loop event and state change, so the road of a level can be
// followed from a terminal.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

#include "core/GameManagerBase.h"
#include "core/eCollectableType.h"
#include "engine/scene/Component.h"
#include "sdk/analytics/AnalyticsLog.h"

namespace tilefall {

class GameTrace : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -2000;  // subscribes before every other listener
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override {
    checkState();
    traceBotChoices();
  }

  // "[frame     N] " with the number of the running frame; every trace line starts with it.
  static std::string Prefix();
  // Routes trace lines to stdout with the frame prefix (--trace).
  static void InstallPrefixedSink();
  // "analytics <service> <name>" for an event the analytics services were sent (", rejected: why").
  static void AnalyticsLine(const sdk::analytics::EventNote& note);

 private:
  engine::EventToken m_ShopUnlockToken = 0;
  void event(const char* name);
  void checkState();
  void onLevelLoaded() { event("OnLevelLoaded"); }
  void onLevelStarted() { event("OnLevelStarted"); }
  void onLevelCompleted() { event("OnLevelCompleted"); }
  void onLevelFailed() { event("OnLevelFailed"); }
  void onLevelFailedNoContinue() { event("OnLevelFailedNoContinue"); }
  void onLevelContinue() { event("OnLevelContinue"); }
  void onGameReset() { event("OnGameReset"); }
  void onLevelReset() { event("OnLevelReset"); }
  void onGamePause() { event("OnGamePause"); }
  void onGameUnPause() { event("OnGameUnPause"); }
  void onScreenChanged(int w, int h);
  // "bot N chose tile T (matching|not matching)" whenever a bot heads for a new place.
  void traceBotChoices();
  struct BotTarget {
    int id;
    engine::Vec3 target;
  };
  std::vector<BotTarget> m_BotTargets;
  void onRemoteConfigUpdated(bool i_IsUpdated);
  void onAdEvent(std::string_view line);
  void onRateUsShown(int level);
  void onCrossPromoShown();
  void onPayoutBooked(VantrelSDKSlim::Collectable::eCollectableType i_Type, int i_Amount);

  VantrelSDKSlim::eGameState m_LastState = VantrelSDKSlim::eGameState::Idle;
};

}  // namespace tilefall
