/*
 * Passes each request for an interstitial through a chain of gates and ends it as a show, a load
 * request or a skip reason sent to the owner. Remote values and the stored level are read anew
 * through their singletons, and an absent singleton reads as false or 0. The only state kept here
 * is one countdown per level outcome and the pending mark, which TryShowInterstitial and
 * tryShowPending move between them.
 */
#include "ads/InterstitialHandler.h"

#include "ads/AdsManager.h"
#include "core/StorageManagerBase.h"
#include "core/remote/RemoteSettingsManager.h"

namespace VantrelSDKSlim {

namespace {

const FirebaseRemoteConfigBase* Remote() {
  const RemoteSettingsManager* r = RemoteSettingsManager::Instance();
  return r ? &r->m_FirebaseRemoteConfig : nullptr;
}

}  // namespace

int InterstitialHandler::CurrentLevel() {
  const StorageManagerBase* s = StorageManagerBase::Instance();
  return s ? s->CurrentLevel() : 0;
}

bool InterstitialHandler::IsInterstitialRemotelyEnabled() {
  const FirebaseRemoteConfigBase* r = Remote();
  return r && r->IsInterstitialEnabled.Value();
}

bool InterstitialHandler::IsInterstitialRemoteLevelFailedCounterPositive() {
  const FirebaseRemoteConfigBase* r = Remote();
  return r && r->InterstitialLevelFailedCounter.Value() > 0;
}

bool InterstitialHandler::IsInterstitialRemoteLevelCompletedCounterPositive() {
  const FirebaseRemoteConfigBase* r = Remote();
  return r && r->InterstitialLevelCompleteCounter.Value() > 0;
}

int InterstitialHandler::InterstitialCoolDownCounter() {
  const StorageManagerBase* s = StorageManagerBase::Instance();
  return s ? s->InterstitialCoolDownCounter : 0;
}

int InterstitialHandler::InterstitialCoolDown() {
  const FirebaseRemoteConfigBase* r = Remote();
  return r ? r->InterstitialCoolDown.Value() : 0;
}

int InterstitialHandler::InterstitialMinLevel() {
  const FirebaseRemoteConfigBase* r = Remote();
  return r ? r->InterstitialMinLevel.Value() : 0;
}

// TimeBased would read the completed count here, but TryShowInterstitial returns before it gets
// this far. Without settings the 0 means that the count is off.
int InterstitialHandler::remoteCounterOf(InterstitialType type) const {
  const FirebaseRemoteConfigBase* r = Remote();
  if (!r) return 0;
  return type == InterstitialType::LevelFailed ? r->InterstitialLevelFailedCounter.Value()
                                               : r->InterstitialLevelCompleteCounter.Value();
}

int& InterstitialHandler::counterOf(InterstitialType type) {
  return type == InterstitialType::LevelFailed ? m_InterstitialLevelFailedCounter
                                               : m_InterstitialLevelCompleteCounter;
}

int InterstitialHandler::InterstitialLevelFailedCounter() {
  // A negative value means no round has begun. The read itself starts one: with a remote 3 it
  // stores 3, and a later remote 5 waits for the next refill.
  if (m_InterstitialLevelFailedCounter < 0)
    m_InterstitialLevelFailedCounter = remoteCounterOf(InterstitialType::LevelFailed);
  return m_InterstitialLevelFailedCounter;
}

int InterstitialHandler::InterstitialLevelCompleteCounter() {
  if (m_InterstitialLevelCompleteCounter < 0)
    m_InterstitialLevelCompleteCounter = remoteCounterOf(InterstitialType::LevelCompleted);
  return m_InterstitialLevelCompleteCounter;
}

void InterstitialHandler::skipped(std::string_view reason) {
  if (m_Owner) m_Owner->ReportInterstitialSkipped(reason);
}

void InterstitialHandler::show() {
  if (m_Owner) m_Owner->ShowInterstitial({}, kNoPlacement, {}, {}, {});
}

// Nothing loaded: a load starts, or a pending ad would wait for one that nobody asks for.
void InterstitialHandler::notLoaded(std::string_view reason) {
  skipped(reason);
  if (m_Owner) m_Owner->LoadInterstitial();
}

void InterstitialHandler::tryShowPending() {
  // The pending mark survives both early returns, so a later request tries again.
  if (!IsInterstitialCoolDownSatisfied()) return skipped("pending-cool-down");
  if (!m_Owner || !m_Owner->IsInterstitialLoaded()) return notLoaded("pending-not-loaded");
  show();
  m_IsInterstitialPendingToShow = false;
}

void InterstitialHandler::TryShowInterstitial(InterstitialType type, std::optional<int> level) {
  if (!IsInterstitialRemotelyEnabled()) return skipped("disabled");
  if (level.value_or(CurrentLevel()) < InterstitialMinLevel()) return skipped("min-level");
  if (type == InterstitialType::TimeBased) {
    if (!IsInterstitialCoolDownSatisfied()) return skipped("cool-down");
    return show();
  }
  if (m_IsInterstitialPendingToShow) return tryShowPending();
  // Tested before the countdown is touched, so a remote 0 freezes a running count where it stands.
  if (remoteCounterOf(type) <= 0) return skipped("counter-off");
  int& counter = counterOf(type);
  if (counter < 0) counter = remoteCounterOf(type);
  // With N = 3 and a fresh counter, three requests leave 2, 1 and 0, and only the third goes on.
  --counter;
  if (counter != 0) return skipped("counter");
  if (!IsInterstitialCoolDownSatisfied()) {
    counter = -1;
    m_IsInterstitialPendingToShow = true;
    return skipped("cool-down");
  }
  if (m_Owner && m_Owner->IsInterstitialLoaded()) {
    show();
    counter = -1;
    return;
  }
  // The counter stays at 0. With N = 2 the next requests after the pending ad give -1 (skipped),
  // then a refill and 1 (skipped), then 0.
  m_IsInterstitialPendingToShow = true;
  notLoaded("not-loaded");
}

}  // namespace VantrelSDKSlim
