/*
 * Stands between the game and the mediation adapter: it decides whether an advert may be
 * requested, wraps the caller's callbacks and hands the adapter a new event object for each
 * request. Start-up leads from a remote settings update or its time-out through InitMediation to
 * onMediationInitialized, which sets IsInit, and after a delay to DelayedStart. Until IsInit is
 * set, requests are turned away. The wrapped callbacks reach the manager through a Ref, and those
 * of interstitials and reward videos share a record that stops repeats. The level hooks gather
 * what LevelLoaded needs to decide about an interstitial.
 */
#include "ads/AdsManager.h"

#include <string>
#include <utility>

#include "ads/AdsMediationConfig.h"
#include "ads/BannerPanel.h"
#include "core/ConfigSections.h"
#include "core/StorageManagerBase.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"

namespace VantrelSDKSlim {

namespace {

constexpr const char* kRemoteConfigTimeout = "RemoteConfigTimeout";
constexpr const char* kDelayedStart = "DelayedStart";

// Null while there is no settings manager. The pointer leads into that manager, so callers use it
// at once and do not store it.
const FirebaseRemoteConfigBase* Remote() {
  const RemoteSettingsManager* r = RemoteSettingsManager::Instance();
  return r ? &r->m_FirebaseRemoteConfig : nullptr;
}

void Trace(eAdKind kind, std::string_view event, std::string_view detail = {}) {
  // Without a listener no string is built. With one, a line reads for example "interstitial
  // skipped not-loaded".
  if (AdsManagerBase::OnAdTrace.Count() == 0) return;
  std::string line = std::string(AdKindName(kind)) + " " + std::string(event);
  if (!detail.empty()) line += " " + std::string(detail);
  AdsManagerBase::OnAdTrace.Raise(line);
}

void Tally(eAdTally what) { AdsManagerBase::OnAdTally.Raise(what); }


}  // namespace

const char* RewardVideoCallResultName(eRewardVideoCallResult r) {
  // There is no default case, so a compiler with switch warnings turned on reports a new
  // enumerator that has no name here. The "?" covers values outside the enumeration.
  switch (r) {
    case eRewardVideoCallResult::Success: return "Success";
    case eRewardVideoCallResult::AdsMediationNotInitialized: return "AdsMediationNotInitialized";
    case eRewardVideoCallResult::AdsMediationIsDisabledByRemoteSettings: return "AdsMediationIsDisabledByRemoteSettings";
    case eRewardVideoCallResult::RewardVideoIsDisabledByRemoteSettings: return "RewardVideoIsDisabledByRemoteSettings";
    case eRewardVideoCallResult::RewardVideoIsNotAvailable: return "RewardVideoIsNotAvailable";
  }
  return "?";
}

const char* AdKindName(eAdKind kind) {
  switch (kind) {
    case eAdKind::Banner: return "banner";
    case eAdKind::Interstitial: return "interstitial";
    case eAdKind::Rewarded: return "rewarded";
  }
  return "?";
}

// What one request has heard so far, so a repeated callback does nothing the second time.
struct AdsManagerBase::RewardRequest {
  // closed ends the request: once it is set, a late open, reward or failure is ignored as well.
  bool opened = false, rewarded = false, closed = false;
};
// failed and closed are separate because a failed show sets both, while a normal show sets closed
// alone.
struct AdsManagerBase::InterstitialRequest {
  bool shown = false, failed = false, closed = false;
};

// The three request objects exist from the start without handlers, so raising on them before the
// first request does nothing.
AdsManagerBase::AdsManagerBase()
    : m_InterstitialHandler(this),
      m_BannerEventsDummy(std::make_shared<BannerEvents>()),
      m_InterstitialEventsDummy(std::make_shared<InterstitialEvents>()),
      m_RewardVideoCallbacksDummy(std::make_shared<RewardVideoEvents>()) {}

AdsManagerBase::~AdsManagerBase() = default;

void AdsManagerBase::ReportAdEvent(eAdKind kind, std::string_view event) { Trace(kind, event); }

void AdsManagerBase::ReportInterstitialSkipped(std::string_view reason) {
  Trace(eAdKind::Interstitial, "skipped", reason);
}

void AdsManagerBase::logError(std::string_view what) const {
  engine::Log::Error(Node()->Name() + " : " + std::string(what));
}

// --- the adapter --------------------------------------------------------------------------

void AdsManagerBase::SetNetwork(IMediationNetwork* network) {
  m_Network = network;
  // The adapter may be an engine object or a plain class. For an engine object the handle is kept,
  // so that Network() can tell when it has been destroyed; a plain one must stay alive until
  // SetNetwork replaces it. A null network gives a null cast and clears both fields.
  const auto* object = dynamic_cast<const engine::Object*>(network);
  m_NetworkIsObject = object != nullptr;
  m_NetworkLife = object ? object->Handle() : engine::ObjectHandle{};
  // Plugged in after the start-up window: start now rather than never.
  if (network && m_IsInitWindowOver && !m_WasInitMediationCalled) InitMediation();
}

IMediationNetwork* AdsManagerBase::Network() const {
  // Other methods should go through here rather than read m_Network, which still holds the old
  // address after an engine object has been destroyed.
  if (m_NetworkIsObject && !engine::Object::IsAlive(m_NetworkLife)) return nullptr;
  return m_Network;
}

bool AdsManagerBase::UseDummyAdsOnDevice() const {
  // Settings assigned to the manager take precedence over the config section.
  return m_MediationSettings ? m_MediationSettings->UseDummyAdsOnDevice()
                             : ConfigSections::Or<AdsMediation>().UseDummyAdsOnDevice();
}

// --- start-up -----------------------------------------------------------------------------

void AdsManagerBase::OnAwakeEvent() {
  // Cleared outside the editor, so the switches below, which test this flag alone, cannot be
  // forced on in a device build.
  AdsAlwaysAvailableInEditor = AdsAlwaysAvailableInEditor && engine::Application::IsEditor();
  // An adapter plugged in before wake-up is kept; the child nodes are searched when there is none.
  if (!m_Network) SetNetwork(Node()->GetComponentInChildren<IMediationNetwork>(true));
  RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Add(this, &AdsManagerBase::OnFirebaseRemotConfigUpdated);
  // Keeps start-up from waiting forever for a settings update: when the time runs out,
  // InitMediation goes on with the values at hand.
  if (engine::Timers* timers = engine::Timers::Current())
    timers->Schedule(
        this, kRemoteConfigTimeout, static_cast<float>(RemoteConfigTimeoutSeconds), [s = this] { s->RemoteConfigTimeout(); },
        true);
}

// No interstitial during the first seconds of a session. Read at Start, not at wake-up: the
// remote values wake only after the managers have set up logging.
void AdsManagerBase::Start() {
  // At Start, once every component has been enabled: following earlier would subscribe twice.
  if (BannerHelpManager* help = BannerHelpManager::Instance()) help->Follow(OnBannerShown, OnBannerHidden);
  if (StorageManagerBase* s = StorageManagerBase::Instance())
    if (const FirebaseRemoteConfigBase* r = Remote()) s->InterstitialCoolDownCounter = r->InterstitialCoolDown.Value();
}

void AdsManagerBase::OnDestroy() {
  RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Remove(this, &AdsManagerBase::OnFirebaseRemotConfigUpdated);
  // The subscription sits on the adapter's event, so it has to be taken back while the adapter
  // still exists. If the adapter has gone, there is nothing to remove it from.
  if (m_IsLaunchInterstitialSubscribed)
    if (IMediationNetwork* net = Network()) net->OnInterstitialAdReadyEvent().Remove(this, &AdsManagerBase::ShowInterstitialOnLaunch);
}

void AdsManagerBase::RemoteConfigTimeout() { InitMediation(); }

void AdsManagerBase::OnFirebaseRemotConfigUpdated(bool) {
  if (engine::Timers* timers = engine::Timers::Current()) timers->Cancel(this, kRemoteConfigTimeout);
  // Does nothing if mediation was already started. It still matters after the time-out: a start
  // that found adverts switched off left m_WasInitMediationCalled false, so the new values can
  // start it now.
  InitMediation();
  // Started by the time-out under the old values: what the new ones switch on starts now.
  if (m_IsDelayedStartDone) DelayedStart();
}

void AdsManagerBase::InitMediation() {
  // Set before the checks, so that SetNetwork can catch up when the adapter was what was missing.
  m_IsInitWindowOver = true;
  IMediationNetwork* net = Network();
  if (!net || !IsAdsMediationRemotelyEnabled() || m_WasInitMediationCalled) return;
  m_WasInitMediationCalled = true;
  const FirebaseRemoteConfigBase* r = Remote();
  if (r && r->InterstitalSessionStartEnabled.Value()) {
    // Subscribed before Init, so that an interstitial that becomes ready during Init is not
    // missed.
    net->OnInterstitialAdReadyEvent().Add(this, &AdsManagerBase::ShowInterstitialOnLaunch);
    m_IsLaunchInterstitialSubscribed = true;
  }
  // Init may report back after this manager has been destroyed; the Ref then yields null and the
  // callback does nothing.
  engine::Ref<AdsManagerBase> self(this);
  net->Init([self] {
    if (AdsManagerBase* m = self.Get()) m->onMediationInitialized();
  });
}

void AdsManagerBase::onMediationInitialized() {
  if (IsInit) return;
  // Set before the event is raised, so that a listener can request an advert straight from its
  // handler.
  IsInit = true;
  OnAdsMediationInitialized.Raise();
  if (engine::Timers* timers = engine::Timers::Current())
    timers->Schedule(this, kDelayedStart, BannerDelayStart, [s = this] { s->DelayedStart(); }, true);
}

void AdsManagerBase::DelayedStart() {
  m_IsDelayedStartDone = true;
  // DelayedStart can run again after a late settings update, and the flag keeps it from asking for
  // a second automatic banner. It is set only when the banner is allowed, so a banner that was off
  // the first time can still start on a later run.
  if (!m_IsAutoBannerRequested && IsBannerRemotelyEnabled() && AutoShowBanner) {
    m_IsAutoBannerRequested = true;
    ShowBanner({}, kNoPlacement, {}, {}, {});
  }
  if (IsInterstitialRemotelyEnabled()) LoadInterstitial();
}

void AdsManagerBase::ShowInterstitialOnLaunch() {
  const FirebaseRemoteConfigBase* r = Remote();
  // The switch is read again because an update may have turned it off since InitMediation
  // subscribed. The subscription ends below either way, so later ready events do not show another
  // launch interstitial.
  if (r && r->InterstitalSessionStartEnabled.Value()) ShowInterstitial({}, kNoPlacement, {}, {}, {});
  if (IMediationNetwork* net = Network()) net->OnInterstitialAdReadyEvent().Remove(this, &AdsManagerBase::ShowInterstitialOnLaunch);
  m_IsLaunchInterstitialSubscribed = false;
}

// --- switches and availability ---------------------------------------------------------------

bool AdsManagerBase::IsAdsMediationRemotelyEnabled() const {
  if (AdsAlwaysAvailableInEditor) return true;
  // Without remote settings adverts count as switched off.
  const FirebaseRemoteConfigBase* r = Remote();
  return r && r->IsAdsEnabled.Value();
}

bool AdsManagerBase::IsBannerRemotelyEnabled() const {
  if (AdsAlwaysAvailableInEditor) return true;
  // Looks at the banner switch alone, not at IsAdsEnabled, which is why ShowBanner tests both. The
  // interstitial and reward video switches work the same way.
  const FirebaseRemoteConfigBase* r = Remote();
  return r && r->IsBannerEnabled.Value();
}

bool AdsManagerBase::IsInterstitialRemotelyEnabled() const {
  if (AdsAlwaysAvailableInEditor) return true;
  const FirebaseRemoteConfigBase* r = Remote();
  return r && r->IsInterstitialEnabled.Value();
}

bool AdsManagerBase::IsRewardVideoRemotelyEnabled() const {
  if (AdsAlwaysAvailableInEditor) return true;
  const FirebaseRemoteConfigBase* r = Remote();
  return r && r->IsRewardVideosEnabled.Value();
}

bool AdsManagerBase::IsRewardVideoLoaded() const {
  // The editor and dummy answers come before the IsInit test, so true here does not promise that a
  // show will be accepted: ShowRewardVideo still refuses before initialisation.
  if (AdsAlwaysAvailableInEditor && engine::Application::IsEditor()) return true;
  if (UseDummyAdsOnDevice()) return true;
  if (!IsInit) return false;
  IMediationNetwork* net = Network();
  return net && IsAdsMediationRemotelyEnabled() && net->IsRewardVideoAvailable();
}

bool AdsManagerBase::IsInterstitialLoaded() const {
  if (AdsAlwaysAvailableInEditor && engine::Application::IsEditor()) return true;
  if (UseDummyAdsOnDevice()) return true;
  if (!IsInit) return false;
  IMediationNetwork* net = Network();
  return net && IsAdsMediationRemotelyEnabled() && net->IsInterstitialAvailable();
}

void AdsManagerBase::Update() {
  if (!IsInit) return;
  // Unscaled: a paused game (time scale 0) still hears about videos.
  const engine::Time* time = engine::Time::Current();
  m_RVAvailbilityCounterChecker -= time ? time->UnscaledDeltaTime() : 0.0f;
  if (m_RVAvailbilityCounterChecker > 0) return;
  m_RVAvailbilityCounterChecker = k_RVAvailbilityCounterCheckerTimer;
  const bool loaded = IsRewardVideoLoaded();
  // Listeners hear changes, not polls: with a stored state of false, readings of false, true, true
  // raise the event once, with true.
  if (loaded == m_RVAvailabilityState) return;
  m_RVAvailabilityState = loaded;
  OnRewardVideoAvailabilityChange.Raise(loaded);
}

void AdsManagerBase::OnApplicationPause(bool paused) {
  if (engine::Application::IsEditor()) return;
  if (IMediationNetwork* net = Network()) net->OnApplicationPause(paused);
}

// --- banner -------------------------------------------------------------------------------

void AdsManagerBase::onBannerShown(const std::string&) { OnBannerShown.Raise(); }
void AdsManagerBase::onBannerHidden(const std::string&) { OnBannerHidden.Raise(); }

void AdsManagerBase::ShowBanner(BannerShown shown, std::string_view placement, BannerHidden hidden,
                                BannerFailed failed, BannerDestroyed destroyed) {
  IMediationNetwork* net = Network();
  if (!IsInit || !net || !IsAdsMediationRemotelyEnabled() || !IsBannerRemotelyEnabled()) return;
  engine::Ref<AdsManagerBase> self(this);
  // A new object for each request: an adapter that still holds the previous one goes on raising to
  // the previous caller's callbacks.
  auto events = std::make_shared<BannerEvents>();
  events->ResetCallbacks(
      BannerEventsGlobal,
      [self, shown = std::move(shown)](const std::string& p) {
        // The wrapper is added even when the caller gave no callback, and that is what makes the
        // manager's own OnBannerShown fire. The trace goes through a static event and does not
        // need a living manager.
        Trace(eAdKind::Banner, "shown");
        if (AdsManagerBase* m = self.Get()) m->onBannerShown(p);
        if (shown) shown(p);
      },
      [self, hidden = std::move(hidden)](const std::string& p) {
        Trace(eAdKind::Banner, "hidden");
        if (AdsManagerBase* m = self.Get()) m->onBannerHidden(p);
        if (hidden) hidden(p);
      },
      [failed = std::move(failed)](const std::string& p, const IAdNetworkError& e) {
        Trace(eAdKind::Banner, "load-failed");
        if (failed) failed(p, e);
      },
      std::move(destroyed), placement);
  // Stored before the adapter is called, so it is already the current object if the adapter raises
  // an event from within ShowBanner.
  m_BannerEventsDummy = events;
  Trace(eAdKind::Banner, "requested");
  net->ShowBanner(events);
}

void AdsManagerBase::HideBanner() {
  if (IMediationNetwork* net = Network(); IsInit && net) net->HideBanner();
}

void AdsManagerBase::DestroyBanner() {
  if (IMediationNetwork* net = Network(); IsInit && net) net->DestroyBanner();
}

// --- interstitials --------------------------------------------------------------------------

void AdsManagerBase::LoadInterstitial() {
  IMediationNetwork* net = Network();
  if (!IsInit || !net || !IsAdsMediationRemotelyEnabled() || !IsInterstitialRemotelyEnabled()) return;
  net->LoadInterstitial();
}

void AdsManagerBase::ShowInterstitial(InterstitialShown shown, std::string_view placement, InterstitialOpen open,
                                      InterstitialClose close, InterstitialShownFail shownFail) {
  IMediationNetwork* net = Network();
  // A skipped request runs none of the given callbacks, here or in the not-loaded case below, so a
  // caller must not wait for close without allowing for that.
  if (!IsInit || !net || !IsAdsMediationRemotelyEnabled() || !IsInterstitialRemotelyEnabled())
    return ReportInterstitialSkipped("ads-off");
  engine::Ref<AdsManagerBase> self(this);
  auto request = std::make_shared<InterstitialRequest>();
  auto events = std::make_shared<InterstitialEvents>();
  // Shared because the close handler and the failure handler both need the callback; moving it
  // into one of them would leave the other empty.
  auto closeOnce = std::make_shared<InterstitialClose>(std::move(close));
  events->ResetCallbacks(
      InterstitialEventsGlobal,
      [request, shown = std::move(shown)](const std::string& p) {
        if (request->shown) return;
        // Set before anything is called, so an event raised again from inside a handler is already
        // seen as a repeat.
        request->shown = true;
        Trace(eAdKind::Interstitial, "shown");
        if (StorageManagerBase* s = StorageManagerBase::Instance()) {
          s->SetTotalInterstitialsWatched(s->TotalInterstitialsWatched() + 1);
          // The cool-down restarts when the advert is actually shown, not when it is requested, so
          // a request that fails does not cost waiting time.
          s->InterstitialCoolDownCounter = InterstitialHandler::InterstitialCoolDown();
        }
        Tally(eAdTally::InterstitialShown);
        if (shown) shown(p);
      },
      std::move(open),
      [request, closeOnce](const std::string& p) {
        // If the adapter reports a failure and then a close, the failure handler has already run
        // the caller's close and this call stops here.
        if (request->closed) return;
        request->closed = true;
        Trace(eAdKind::Interstitial, "closed");
        if (*closeOnce) (*closeOnce)(p);
      },
      [request, closeOnce, shownFail = std::move(shownFail)](const std::string& p, const IAdNetworkError& e) {
        if (request->failed) return;
        request->failed = true;
        Trace(eAdKind::Interstitial, "show-failed");
        if (shownFail) shownFail(p, e);
        // A failed show is over: whoever waits for the close is not left waiting.
        if (request->closed) return;
        request->closed = true;
        Trace(eAdKind::Interstitial, "closed");
        if (*closeOnce) (*closeOnce)(p);
      },
      placement);
  m_InterstitialEventsDummy = events;
  // Tested before the loaded check, which also answers true in dummy mode: falling through would
  // request a real advert and might run the preview.
  if (UseDummyAdsOnDevice()) {
    Trace(eAdKind::Interstitial, "requested", "dummy");
    net->ShowInterstitial(events, true);
    return;
  }
  if (!IsInterstitialLoaded()) {
    ReportInterstitialSkipped("not-loaded");
    // The request is not queued; loading now prepares for a later one.
    LoadInterstitial();
    return;
  }
  if (ShowInterstitialPreview)
    if (::VantrelSDKSlim::AdsInterstitialPreview* preview = AdsInterstitialPreview.Get()) {
      preview->Show(
          [self, events] {
            if (AdsManagerBase* m = self.Get()) m->showInterstitialNow(events);
          },
          {});
      return;
    }
  showInterstitialNow(events);
}

void AdsManagerBase::showInterstitialNow(const std::shared_ptr<InterstitialEvents>& events) {
  // Looked up again, because the adapter may have been destroyed while the preview was counting.
  IMediationNetwork* net = Network();
  if (!net) return;
  Trace(eAdKind::Interstitial, "requested");
  net->ShowInterstitial(events, false);
}

// --- reward videos --------------------------------------------------------------------------

void AdsManagerBase::finishRewardVideo(RewardRequest&, bool earned) {
  // A video closed without a reward changes neither the total nor the cool-down, and does not hold
  // back the next level's interstitial.
  if (!earned) return;
  if (StorageManagerBase* s = StorageManagerBase::Instance()) {
    s->SetTotalVideosWatched(s->TotalVideosWatched() + 1);
    const FirebaseRemoteConfigBase* r = Remote();
    // Replaces whatever was left of the cool-down, with 0 when there are no remote settings.
    s->InterstitialCoolDownCounter = r ? r->RewardVideoCoolDown.Value() : 0;
  }
  m_IsRewardVideoShownOnThisLevel = true;
}

eRewardVideoCallResult AdsManagerBase::ShowRewardVideo(RewardVideoSuccess success, std::string_view placement,
                                                       RewardVideoOpen open, RewardVideoClose close,
                                                       RewardVideoFail fail) {
  IMediationNetwork* net = Network();
  // Success from this method means that the request went to the adapter, not that a reward was
  // earned; that arrives later through the callbacks.
  if (!IsInit || !net) return eRewardVideoCallResult::AdsMediationNotInitialized;
  if (!IsAdsMediationRemotelyEnabled()) {
    logError("ShowRewardVideo() Ads Mediation is disabled by RemoteSettings");
    return eRewardVideoCallResult::AdsMediationIsDisabledByRemoteSettings;
  }
  if (!IsRewardVideoRemotelyEnabled()) {
    logError("ShowRewardVideo() RewardVideo is disabled by RemoteSettings");
    return eRewardVideoCallResult::RewardVideoIsDisabledByRemoteSettings;
  }
  const bool dummy = UseDummyAdsOnDevice();
  if (!dummy && !IsRewardVideoLoaded()) return eRewardVideoCallResult::RewardVideoIsNotAvailable;

  engine::Ref<AdsManagerBase> self(this);
  auto request = std::make_shared<RewardRequest>();
  auto closeOnce = std::make_shared<RewardVideoClose>(std::move(close));
  // The one way a request ends, whichever callback comes first.
  auto finish = [self, request, closeOnce](const std::string& p, bool earned) {
    // The copies of this lambda share request and closeOnce, so a failure followed by a close ends
    // the request once, with earned false. A reward followed by close(true) tallies
    // RewardedWatched from the reward event and RewardGranted here.
    if (request->closed) return;
    request->closed = true;
    Trace(eAdKind::Rewarded, "closed");
    if (earned) {
      Tally(eAdTally::RewardGranted);
      if (AdsManagerBase::OnAdTrace.Count() > 0) AdsManagerBase::OnAdTrace.Raise("reward granted " + p);
    }
    // The bookkeeping runs before the caller's close, so a close handler that loads the next level
    // already finds the reward flag set. If the manager is gone, the bookkeeping is skipped but
    // close still runs.
    if (AdsManagerBase* m = self.Get()) m->finishRewardVideo(*request, earned);
    if (*closeOnce) (*closeOnce)(p, earned);
  };
  auto events = std::make_shared<RewardVideoEvents>();
  events->ResetCallbacks(
      RewardVideoEventsGlobal,
      [request, success = std::move(success)](const std::string& p) {
        if (request->rewarded || request->closed) return;
        request->rewarded = true;
        Trace(eAdKind::Rewarded, "reward");
        Tally(eAdTally::RewardedWatched);
        if (success) success(p);
      },
      [request, open = std::move(open)](const std::string& p) {
        if (request->opened || request->closed) return;
        request->opened = true;
        Trace(eAdKind::Rewarded, "shown");
        Tally(eAdTally::RewardedShown);
        if (open) open(p);
      },
      [finish](const std::string& p, bool earned) { finish(p, earned); },
      [request, finish, fail = std::move(fail)](const std::string& p, const IAdNetworkError& e) {
        if (request->closed) return;
        Trace(eAdKind::Rewarded, "show-failed");
        // Runs before finish, so the caller hears fail first and then close with false.
        if (fail) fail(p, e);
        finish(p, false);
      },
      placement);
  m_RewardVideoCallbacksDummy = events;
  Trace(eAdKind::Rewarded, "requested", dummy ? "dummy" : placement);
  net->ShowRewardVideo(events, dummy);
  return eRewardVideoCallResult::Success;
}

eRewardVideoCallResult AdsManagerBase::ShowRewardVideo(Action closeWithSuccess, Action closeWithFail,
                                                       std::string_view placement) {
  // One of the two actions runs when the request ends, and a failed show counts as closeWithFail.
  // A refused request runs neither, so the caller has to look at the result.
  RewardVideoClose close = [closeWithSuccess = std::move(closeWithSuccess),
                            closeWithFail = std::move(closeWithFail)](const std::string&, bool earned) {
    if (earned) {
      if (closeWithSuccess) closeWithSuccess();
    } else if (closeWithFail) {
      closeWithFail();
    }
  };
  return ShowRewardVideo(nullptr, placement, nullptr, std::move(close), nullptr);
}

// --- level hooks ----------------------------------------------------------------------------

void AdsManagerBase::LevelCompleted() { m_IsLevelCompleted = true; }
// The outcome stays until the next completed or failed level; LevelLoaded reads it without
// clearing it.
void AdsManagerBase::LevelFailed() { m_IsLevelCompleted = false; }

void AdsManagerBase::LevelLoaded() {
  const StorageManagerBase* s = StorageManagerBase::Instance();
  // Missing storage counts as a first attempt. The branches below rely on this when they use s
  // without a null check.
  const bool firstAttempt = !s || s->IsFirstAttempt();
  if (firstAttempt) {
    ReportInterstitialSkipped("first-load");
  } else if (m_IsRewardVideoShownOnThisLevel) {
    ReportInterstitialSkipped("reward-watched");
  } else if (m_IsLevelCompleted) {
    // The pacing asks about the level just won; the game manager has already moved on by one.
    TryShowInterstitial(true, s->CurrentLevel() - 1);
  } else {
    TryShowInterstitial(false, s->CurrentLevel());
  }
  // Cleared after the decision, so a reward video holds back one load: earned on level 7, it skips
  // the interstitial as level 8 loads, and the load after that is judged afresh.
  m_IsRewardVideoShownOnThisLevel = false;
}

void AdsManagerBase::TryShowInterstitial(bool completed, std::optional<int> level) {
  const FirebaseRemoteConfigBase* r = Remote();
  using Type = InterstitialHandler::InterstitialType;
  // Time-based pacing overrides the level's outcome; completed matters only when it is off or
  // there are no remote settings.
  const Type type = r && r->IsInterstitialTimeBased() ? Type::TimeBased
                    : completed                       ? Type::LevelCompleted
                                                      : Type::LevelFailed;
  m_InterstitialHandler.TryShowInterstitial(type, level);
}

// --- development --------------------------------------------------------------------------

void AdsManagerBase::ShowMediationDebugPanel() {
  if (IMediationNetwork* net = Network()) net->ShowMediationDebugger();
}

void AdsManagerBase::ShowInterstitialTimedBased_Debug() {
  // Goes straight to the handler without a level, past the first-attempt and reward checks in
  // LevelLoaded.
  m_InterstitialHandler.TryShowInterstitial(InterstitialHandler::InterstitialType::TimeBased);
}

void AdsManagerBase::ShowInterstitialNormal_Debug() {
  m_InterstitialHandler.TryShowInterstitial(InterstitialHandler::InterstitialType::LevelCompleted);
}

void AdsManagerBase::ShowRewardVideo_Debug() {
  const eRewardVideoCallResult r = ShowRewardVideo(Action{}, Action{}, RewardVideoPlacementIDs::Debug);
  // The empty actions would not reveal a refusal, so it is traced here.
  if (r != eRewardVideoCallResult::Success) Trace(eAdKind::Rewarded, "refused", RewardVideoCallResultName(r));
}

// Skips the pacing of the InterstitialHandler, but ShowInterstitial still applies its own checks.
void AdsManagerBase::InvokeInterstitialShown() { ShowInterstitial({}, kNoPlacement, {}, {}, {}); }
void AdsManagerBase::InvokeBannerShown() { ShowBanner({}, kNoPlacement, {}, {}, {}); }
void AdsManagerBase::InvokeBannerHidden() { HideBanner(); }
void AdsManagerBase::InvokeDestroyBanner() { DestroyBanner(); }
void AdsManagerBase::OnShortcutKeyPressed() { engine::Log::Trace("AdsManager.OnShortcutKeyPressed"); }

}  // namespace VantrelSDKSlim
