/*
 * Turns network-style ad callbacks into the game's banner, interstitial and reward video events
 * for two adapters. On the ironSource side a simulation first settles which event object to use,
 * then calls the same handlers a network would; most full-screen handlers queue their work on the
 * engine dispatcher, while the banner handlers raise at once. The two mediation classes hold
 * references to child components, filled by SetRefs, and forward each call to them. A forward
 * whose child is absent does nothing, and an availability question then answers false.
 */
#include "ads/adapters/OtherAdapters.h"

#include <utility>

#include "core/Utils.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Dispatcher.h"

namespace VantrelSDKSlim {
namespace {

// Measured from the close callback: a reward reported 0.03 s after it is due at 0.03, ahead of the
// close at 0.05, and so still counts.
constexpr double kCloseDelay = 0.05;

// Runs f on the dispatcher after the delay, handing it the live component. The Ref is checked when
// the work runs, so work for a destroyed component is skipped. With no current dispatcher the work
// is dropped, and its events are never raised.
template <class T, class F>
void Queue(T* self, F&& f, double delay = 0) {
  engine::Dispatcher* dispatcher = engine::Dispatcher::Current();
  if (!dispatcher) return;
  dispatcher->Enqueue(
      [ref = engine::Ref<T>(self), f = std::forward<F>(f)]() mutable {
        if (T* t = ref.Get()) f(*t);
      },
      delay);
}

// The static empty object stands in when no global handlers were set, one per event type. The
// simulations ignore the returned pointer, because the handlers they call next read the remembered
// member themselves.
template <class E>
std::shared_ptr<E> Request(std::shared_ptr<E>& remembered, const E* global) {
  static const E none;
  return RequestOrFresh(remembered, global ? *global : none);
}

IAdNetworkError ErrorOf(const IronSourceError& e) { return IAdNetworkError(e.getErrorCode(), e.getDescription()); }

// Fills only an empty reference, so one that was set by hand is kept and SetRefs can be called
// again.
template <class T>
void FindFirst(engine::SceneNode* node, engine::Ref<T>& ref) {
  if (!ref && node) ref = node->GetComponentInChildren<T>(true);
}

}  // namespace

// ironSource ---------------------------------------------------------------------------------

void IronSourceBanner::SimulateFailedBannerLoad() {
  Request(m_BannerEventsDummy, GlobalEvents);
  BannerAdLoadFailedEvent(IronSourceError(0, "Simulated Banner Error"));
}
void IronSourceBanner::BannerAdLoadFailedEvent(const IronSourceError& error) {
  if (m_BannerEventsDummy) m_BannerEventsDummy->OnFailed(ErrorOf(error));
}
// The local copy keeps the events alive, and both calls on the same object, even if a listener
// replaces the member during the first.
void IronSourceBanner::BannerAdDestroyedEvent() {
  if (std::shared_ptr<BannerEvents> e = m_BannerEventsDummy) {
    e->OnDestroyed();
    e->OnHidden();
  }
}

void IronSourceInterstitial::InterstitialAdOpenedEvent() {
  if (m_InterstitialEventsDummy) m_InterstitialEventsDummy->OnOpened();
}
// The events are captured now, not when the queued work runs, so a later request does not receive
// this show's result.
void IronSourceInterstitial::InterstitialAdShowSucceededEvent() {
  Queue(this, [e = m_InterstitialEventsDummy](IronSourceInterstitial&) {
    if (e) e->OnShownSuccess();
    Utils::MuteAllAudioSources();
  });
}
void IronSourceInterstitial::InterstitialAdClosedEvent() {
  Queue(this, [e = m_InterstitialEventsDummy](IronSourceInterstitial&) {
    if (e) e->OnClosed();
    Utils::UnMuteAllAudioSources();
  });
}
void IronSourceInterstitial::InterstitialAdShowFailedEvent(const IronSourceError& error) {
  if (m_InterstitialEventsDummy) m_InterstitialEventsDummy->OnShownFailed(ErrorOf(error));
}
void IronSourceInterstitial::SimulateShownSuccessAndClose() {
  Request(m_InterstitialEventsDummy, GlobalEvents);
  // The show goes first because it mutes and the close unmutes; the other way round the game would
  // stay silent.
  InterstitialAdShowSucceededEvent();
  InterstitialAdClosedEvent();
}

void IronSourceRewardVideo::RewardedVideoAdOpenedEvent() {
  Queue(this, [e = m_RewardVideoEventsDummy](IronSourceRewardVideo&) {
    Utils::MuteAllAudioSources();
    if (e) e->OnOpened();
  });
}
void IronSourceRewardVideo::RewardedVideoAdRewardedEvent(const std::string&) {
  Queue(this, [e = m_RewardVideoEventsDummy](IronSourceRewardVideo& r) {
    r.m_IsRVSuccess = true;
    if (e) e->OnSuccess();
  });
}
void IronSourceRewardVideo::RewardedVideoAdClosedEvent() {
  Queue(
      this,
      [e = m_RewardVideoEventsDummy](IronSourceRewardVideo& r) {
        // The flag is read and cleared before the listener runs, so a reward pays for one close
        // only: reward then close gives OnClosed(true), and a second close without a new reward
        // gives OnClosed(false).
        const bool success = r.m_IsRVSuccess;
        r.m_IsRVSuccess = false;
        if (e) e->OnClosed(success);
        Utils::UnMuteAllAudioSources();
      },
      kCloseDelay);
}
void IronSourceRewardVideo::RewardedVideoAdShowFailedEvent(const IronSourceError& error) {
  // The error is converted before queueing, since the reference may be gone by the time the work
  // runs.
  Queue(this, [e = m_RewardVideoEventsDummy, err = ErrorOf(error)](IronSourceRewardVideo&) {
    if (e) e->OnFailed(err);
  });
}
// Opened is not simulated: the listener gets OnSuccess, then OnClosed(true) 0.05 s later.
void IronSourceRewardVideo::SimulateShownSuccessAndClose() {
  Request(m_RewardVideoEventsDummy, GlobalEvents);
  RewardedVideoAdRewardedEvent("Simulated");
  RewardedVideoAdClosedEvent();
}
void IronSourceRewardVideo::SimulateFailedRewardVideoLoad() {
  Request(m_RewardVideoEventsDummy, GlobalEvents);
  RewardedVideoAdShowFailedEvent(IronSourceError(0, "Simulated RewardVideo Error"));
  RewardedVideoAdClosedEvent();
}

// Init is empty in this adapter and does not call this, so the forwards below do nothing until
// SetRefs runs or the references are set directly.
void IronSourceMediation::SetRefs() {
  FindFirst(Node(), m_IronSourceBanner);
  FindFirst(Node(), m_IronSourceInterstitial);
  FindFirst(Node(), m_IronSourceRewardVideo);
}
bool IronSourceMediation::IsInterstitialAvailable() {
  IronSourceInterstitial* i = m_IronSourceInterstitial.Get();
  return i && i->IsInterstitialAvailable();
}
bool IronSourceMediation::IsRewardVideoAvailable() {
  IronSourceRewardVideo* r = m_IronSourceRewardVideo.Get();
  return r && r->IsRewardVideoAvailable();
}
void IronSourceMediation::ShowBanner(std::shared_ptr<BannerEvents> events) {
  if (auto* b = m_IronSourceBanner.Get()) b->ShowBanner(std::move(events));
}
void IronSourceMediation::ShowInterstitial(std::shared_ptr<InterstitialEvents> events, bool dummy) {
  if (auto* i = m_IronSourceInterstitial.Get()) i->ShowInterstitial(std::move(events), dummy);
}
void IronSourceMediation::ShowRewardVideo(std::shared_ptr<RewardVideoEvents> events, bool dummy) {
  if (auto* r = m_IronSourceRewardVideo.Get()) r->ShowRewardVideo(std::move(events), dummy);
}
void IronSourceMediation::HideBanner() {
  if (auto* b = m_IronSourceBanner.Get()) b->HideBanner();
}
void IronSourceMediation::DestroyBanner() {
  if (auto* b = m_IronSourceBanner.Get()) b->DestroyBanner();
}
void IronSourceMediation::LoadInterstitial() {
  if (auto* i = m_IronSourceInterstitial.Get()) i->LoadInterstitial();
}

// The partner adapter ------------------------------------------------------------------------

void BepicBanner::ShowBanner(std::shared_ptr<BannerEvents> events) {
  m_BannerEventsDummy = std::move(events);
  m_IsBannerRequested = true;
  if (m_BannerEventsDummy) m_BannerEventsDummy->OnShown();
}
// The events stay remembered afterwards, so each further call raises both again.
void BepicBanner::HideBanner() {
  if (std::shared_ptr<BannerEvents> e = m_BannerEventsDummy) {
    e->OnDestroyed();
    e->OnHidden();
  }
}

// The order matters: the callback is added before the raise so that it is included, the children
// are found before they are initialised, and m_IsInit is set first so that a listener asking
// IsInit gets true.
void BepicMediation::Init(std::function<void()> callback) {
  if (callback) m_OnInitializedCallback.Add(std::move(callback));
  SetRefs();
  if (auto* b = SupereraBanner.Get()) b->Initialize();
  if (auto* i = SupereraInterstitial.Get()) i->Initialize();
  if (auto* r = SupereraRewardVideo.Get()) r->Initialize();
  m_IsInit = true;
  m_OnInitializedCallback.Raise();
}
void BepicMediation::SetRefs() {
  FindFirst(Node(), SupereraBanner);
  FindFirst(Node(), SupereraInterstitial);
  FindFirst(Node(), SupereraRewardVideo);
}
bool BepicMediation::IsInterstitialAvailable() {
  auto* i = SupereraInterstitial.Get();
  return i && i->IsInterstitialAvailable();
}
bool BepicMediation::IsRewardVideoAvailable() {
  auto* r = SupereraRewardVideo.Get();
  return r && r->IsRewardVideoAvailable();
}
void BepicMediation::ShowBanner(std::shared_ptr<BannerEvents> events) {
  if (auto* b = SupereraBanner.Get()) b->ShowBanner(std::move(events));
}
void BepicMediation::ShowInterstitial(std::shared_ptr<InterstitialEvents> events, bool dummy) {
  if (auto* i = SupereraInterstitial.Get()) i->ShowInterstitial(std::move(events), dummy);
}
void BepicMediation::ShowRewardVideo(std::shared_ptr<RewardVideoEvents> events, bool dummy) {
  if (auto* r = SupereraRewardVideo.Get()) r->ShowRewardVideo(std::move(events), dummy);
}
void BepicMediation::HideBanner() {
  if (auto* b = SupereraBanner.Get()) b->HideBanner();
}
// Raises no event, as the banner's own DestroyBanner is empty; OnDestroyed comes from HideBanner
// instead.
void BepicMediation::DestroyBanner() {
  if (auto* b = SupereraBanner.Get()) b->DestroyBanner();
}
void BepicMediation::LoadInterstitial() {
  if (auto* i = SupereraInterstitial.Get()) i->LoadInterstitial();
}

}  // namespace VantrelSDKSlim
