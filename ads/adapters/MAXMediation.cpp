/*
 * Carries the game's ad requests to the mediation service and brings its answers back to the
 * request's events. MAXMediation checks the settings, starts the service once and then starts
 * three child components at staggered delays: banner, interstitial and reward video. The children
 * reach the service and the ad unit ids through their link to MAXMediation, and drop service
 * events meant for other units. The two full-screen kinds step a show state at once inside the
 * service's callback, while listeners are told later through the dispatcher. That state refuses a
 * second show and filters repeated events; the Simulate methods enter the same steps.
 */
#include "ads/adapters/MAXMediation.h"

#include <algorithm>
#include <utility>

#include "ads/AdsManager.h"
#include "core/MenuScreens.h"
#include "core/StorageManagerBase.h"
#include "core/Utils.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Dispatcher.h"
#include "engine/time/Timers.h"

namespace VantrelSDKSlim {

using sdk::mediation::AdError;
using sdk::mediation::AdInfo;
using sdk::mediation::MediationService;

namespace {

constexpr int kSimulatedErrorCode = 100;
constexpr const char* kConsentScreen = "Screen_GDPR";

// Runs `f` on the object on the main thread `delay` seconds from the next dispatcher run, only
// while the object lives.
template <class T, class F>
void Queue(T* self, F&& f, double delay = 0) {
  engine::Dispatcher* dispatcher = engine::Dispatcher::Current();
  // With no dispatcher the work is dropped, not run in place.
  if (!dispatcher) return;
  dispatcher->Enqueue(
      [ref = engine::Ref<T>(self), f = std::forward<F>(f)]() mutable {
        if (T* t = ref.Get()) f(*t);
      },
      delay);
}

// Engine timers, not tweens: a level reset kills tweens. Unscaled, so a paused game still loads.
template <class T>
void After(T* self, const char* name, double delay, void (T::*method)()) {
  engine::Timers* timers = engine::Timers::Current();
  if (!timers) return;
  // Object and name together identify a timer, so asking again replaces the waiting call and does
  // not add a second one.
  timers->Cancel(self, name);
  timers->Schedule(
      self, name, static_cast<float>(delay),
      [ref = engine::Ref<T>(self), method] {
        if (T* t = ref.Get()) (t->*method)();
      },
      true);
}

// 2, 4, 8, 16, then 16 for every later failure.
double RetryDelay(int attempt) { return static_cast<double>(1 << std::clamp(attempt, 1, 4)); }

// Plain ASCII ranges: unlike std::isalnum they do not depend on the locale and accept a negative
// char.
bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Empty sets with static lifetime, so the Global...Events getters can return a reference even when
// no global events were given.
const BannerEvents kNoBannerEvents;
const InterstitialEvents kNoInterstitialEvents;
const RewardVideoEvents kNoRewardVideoEvents;

}  // namespace

// Tests only length and alphabet; whether the service knows the key is not asked.
bool IsValidMAXSdkKey(std::string_view key) { return key.size() == 86 && std::all_of(key.begin(), key.end(), IsKeyChar); }
bool IsValidMAXAdUnitId(std::string_view id) { return id.size() == 16 && std::all_of(id.begin(), id.end(), IsHex); }

// Returns the first fault found, or an empty string when the settings pass. The ids of both
// platforms are checked wherever the game runs, so a malformed iOS id keeps ads off on Android as
// well.
std::string CheckAdsMediationSettings(const GameSettingsAdsMediation& s) {
  if (!IsValidMAXSdkKey(s.MAXSDKKey))
    return "GameSettings.json: $.AdsMediation.MAXSDKKey: expected 86 letters, digits, '-' or '_', got " +
           std::to_string(s.MAXSDKKey.size()) + " characters";
  const std::pair<const char*, const std::string*> ids[] = {
      {"MAXBannerAdUnitIdAndroid", &s.MAXBannerAdUnitIdAndroid},
      {"MAXInterstitialAdUnitIdAndroid", &s.MAXInterstitialAdUnitIdAndroid},
      {"MAXRewardVideoAdUnitIdAndroid", &s.MAXRewardVideoAdUnitIdAndroid},
      {"MAXBannerAdUnitIdIOS", &s.MAXBannerAdUnitIdIOS},
      {"MAXInterstitialAdUnitIdIOS", &s.MAXInterstitialAdUnitIdIOS},
      {"MAXRewardVideoAdUnitIdIOS", &s.MAXRewardVideoAdUnitIdIOS}};
  // The message quotes a bad id in full, while for a bad key it gives only the length, which keeps
  // the key out of the log.
  for (const auto& [field, id] : ids)
    if (!IsValidMAXAdUnitId(*id))
      return std::string("GameSettings.json: $.AdsMediation.") + field + ": expected 16 hexadecimal digits, got \"" +
             *id + "\"";
  return {};
}

// MAXMediation -------------------------------------------------------------------------------

MediationService* MAXMediation::Service() const {
  // A service set on this object wins over the shared default. Both may be empty, so callers must
  // test the result for null.
  if (MediationService* s = m_Service.Get()) return s;
  return s_DefaultService.Get();
}

const BannerEvents& MAXMediation::GlobalBannerEvents() const {
  return m_Globals.Banner ? *m_Globals.Banner : kNoBannerEvents;
}
const InterstitialEvents& MAXMediation::GlobalInterstitialEvents() const {
  return m_Globals.Interstitial ? *m_Globals.Interstitial : kNoInterstitialEvents;
}
const RewardVideoEvents& MAXMediation::GlobalRewardVideoEvents() const {
  return m_Globals.RewardVideo ? *m_Globals.RewardVideo : kNoRewardVideoEvents;
}

// Every platform that is not Android takes the iOS id; the other two getters choose the same way.
const std::string& MAXMediation::BannerAdUnitId() const {
  return engine::Application::IsAndroid() ? Settings.MAXBannerAdUnitIdAndroid : Settings.MAXBannerAdUnitIdIOS;
}
const std::string& MAXMediation::InterstitialAdUnitId() const {
  return engine::Application::IsAndroid() ? Settings.MAXInterstitialAdUnitIdAndroid
                                          : Settings.MAXInterstitialAdUnitIdIOS;
}
const std::string& MAXMediation::RewardVideoAdUnitId() const {
  return engine::Application::IsAndroid() ? Settings.MAXRewardVideoAdUnitIdAndroid
                                          : Settings.MAXRewardVideoAdUnitIdIOS;
}

// Worked out on each call, so a change to Settings or to the service counts at once.
bool MAXMediation::AdsOff() const { return !Service() || !CheckAdsMediationSettings(Settings).empty(); }

void MAXMediation::SetRefs() {
  engine::SceneNode* node = Node();
  if (!node) return;
  // Only empty links are looked up, so a child that was set beforehand is kept and calling this
  // again does no harm.
  if (!m_MAXBanner) m_MAXBanner = node->GetComponentInChildren<MAXBanner>(true);
  if (!m_MAXInterstitial) m_MAXInterstitial = node->GetComponentInChildren<MAXInterstitial>(true);
  if (!m_MAXRewardVideo) m_MAXRewardVideo = node->GetComponentInChildren<MAXRewardVideo>(true);
  // The link back is what gives a child its service and ad unit id. Without it the child finds no
  // service and makes no requests.
  if (MAXBanner* b = m_MAXBanner.Get()) b->m_Mediation = this;
  if (MAXInterstitial* i = m_MAXInterstitial.Get()) i->m_Mediation = this;
  if (MAXRewardVideo* r = m_MAXRewardVideo.Get()) r->m_Mediation = this;
}

void MAXMediation::Init(std::function<void()> callback) {
  if (callback) m_OnInitializedCallback.Add(std::move(callback));
  if (m_InitCalled) return;
  // Set before the checks, so a fault found below is final: a later Init adds its callback and
  // returns.
  m_InitCalled = true;
  SetRefs();
  MediationService* service = Service();
  std::string fault = service ? CheckAdsMediationSettings(Settings) : "no mediation service";
  if (!fault.empty()) {
    // CreateMediationAdapter may have logged the same fault already; the flag keeps it to one
    // line.
    if (!m_FaultSaid) engine::Log::Error("ads: " + fault + "; ads stay off");
    m_FaultSaid = true;
    return;
  }
  // Remembered because Service() may answer with another object by the time OnDestroy
  // unsubscribes.
  m_Subscribed = service;
  // The handlers go on before Initialize, so an answer given inside that call is heard too.
  service->InitializedCallback.Add(this, &MAXMediation::OnSdkInitializedEvent);
  service->InterstitialCallbacks.Loaded.Add(this, &MAXMediation::OnSdkInterstitialLoadedEvent);
  service->SetSdkKey(Settings.MAXSDKKey);
  service->Initialize();
}

void MAXMediation::OnSdkInitializedEvent(const sdk::mediation::SdkConfiguration& configuration) {
  // Only the state is copied into the queued work, so nothing refers to the configuration after
  // the callback returns.
  Queue(this, [state = configuration.ConsentDialogState](MAXMediation& m) { m.initialized(state); });
}

void MAXMediation::initialized(sdk::mediation::eConsentDialogState state) {
  // A repeated event from the service ends here, so the children are scheduled and the listeners
  // told once.
  if (m_IsInit) return;
  if (MediationService* service = Service()) service->SetHasUserConsent(true);
  // An unknown state is treated like one where the consent rules apply.
  const bool stateAsks = state == sdk::mediation::eConsentDialogState::Unknown ||
                         state == sdk::mediation::eConsentDialogState::Applies;
  StorageManager* storage = StorageManager::Instance();
  // Missing storage counts as consent not given, so the screen can still open.
  const bool given = storage && storage->IsGDPRConsentGiven();
  // On a device the service's state must call for the screen; in the editor any state will do,
  // which lets the screen be tried there. In both cases the requirement must be on and consent not
  // yet stored.
  if (m_IsGDPRRequired && !given && (stateAsks || engine::Application::IsEditor())) {
    // A hook set by the game takes the place of the menu screen.
    if (OpenConsentScreen)
      OpenConsentScreen();
    else if (IMenuScreens* screens = IMenuScreens::Current())
      screens->OpenMenuScreen(kConsentScreen);
  }
  // The starts are spread out: with a delay of 1 the banner starts after 1 second, the
  // interstitial after 6 and the reward video after 10. A banner or interstitial used earlier
  // initializes itself, and its timer then finds m_Initialized set and changes nothing.
  const double delay = m_DelayInit;
  if (m_MAXBanner) After(m_MAXBanner.Get(), "Initialize", delay, &MAXBanner::Initialize);
  if (m_MAXInterstitial) After(m_MAXInterstitial.Get(), "Initialize", delay + 5, &MAXInterstitial::Initialize);
  if (m_MAXRewardVideo) After(m_MAXRewardVideo.Get(), "Initialize", delay + 9, &MAXRewardVideo::Initialize);
  // Set before the callbacks run, so a listener that looks at it sees the start as done.
  m_IsInit = true;
  m_OnInitializedCallback.Raise();
}

void MAXMediation::OnSdkInterstitialLoadedEvent(const AdInfo&) {
  Queue(this, [](MAXMediation& m) { m.m_OnInterstitialAdReadyEvent.Raise(); });
}

bool MAXMediation::IsInterstitialAvailable() {
  MAXInterstitial* i = m_MAXInterstitial.Get();
  // A missing child counts as no ad available.
  return i && i->IsInterstitialAvailable();
}
bool MAXMediation::IsRewardVideoAvailable() {
  MAXRewardVideo* r = m_MAXRewardVideo.Get();
  return r && r->IsRewardVideoAvailable();
}

void MAXMediation::ShowBanner(std::shared_ptr<BannerEvents> events) {
  if (MAXBanner* b = m_MAXBanner.Get()) b->ShowBanner(std::move(events));
}
void MAXMediation::ShowInterstitial(std::shared_ptr<InterstitialEvents> events, bool dummy) {
  if (MAXInterstitial* i = m_MAXInterstitial.Get()) i->ShowInterstitial(std::move(events), dummy);
}
void MAXMediation::ShowRewardVideo(std::shared_ptr<RewardVideoEvents> events, bool dummy) {
  if (MAXRewardVideo* r = m_MAXRewardVideo.Get()) r->ShowRewardVideo(std::move(events), dummy);
}
void MAXMediation::HideBanner() {
  if (MAXBanner* b = m_MAXBanner.Get()) b->HideBanner();
}
void MAXMediation::DestroyBanner() {
  if (MAXBanner* b = m_MAXBanner.Get()) b->DestroyBanner();
}
void MAXMediation::LoadInterstitial() {
  if (MAXInterstitial* i = m_MAXInterstitial.Get()) i->LoadInterstitial();
}
void MAXMediation::ShowMediationDebugger() {
  if (MediationService* s = Service()) s->ShowMediationDebugger();
}

void MAXMediation::OnDestroy() {
  // Empty if Init never reached the subscription, and then there is nothing to take off.
  if (MediationService* s = m_Subscribed.Get()) {
    s->InitializedCallback.RemoveAll(this);
    s->InterstitialCallbacks.Loaded.RemoveAll(this);
  }
}

MAXMediation* CreateMediationAdapter(engine::Scene& scene, engine::SceneNode* parent) {
  engine::SceneNode* node = scene.CreateNode("MAXMediation", parent);
  auto* mediation = node->AddComponent<MAXMediation>();
  // The children must exist before SetRefs below, which finds them by searching under this node.
  scene.CreateNode(std::string(MAXBanner::ClassName), node)->AddComponent<MAXBanner>();
  scene.CreateNode(std::string(MAXInterstitial::ClassName), node)->AddComponent<MAXInterstitial>();
  scene.CreateNode(std::string(MAXRewardVideo::ClassName), node)->AddComponent<MAXRewardVideo>();
  // Assigned before the check further down, which reads the adapter's own Settings. Without game
  // settings the defaults stay in place and are checked instead.
  if (const GameSettings* settings = GameSettings::Instance()) mediation->Settings = settings->AdsMediation;
  mediation->SetRefs();
  // Checked at creation so that a fault reaches the log even if Init is never called. The adapter
  // is returned all the same, and AdsOff tells that it cannot serve.
  const std::string fault = CheckAdsMediationSettings(mediation->Settings);
  if (!fault.empty()) {
    engine::Log::Error("ads: " + fault + "; ads stay off");
    mediation->m_FaultSaid = true;
  }
  return mediation;
}

// MAXBanner ----------------------------------------------------------------------------------

void MAXBanner::Initialize() {
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  // Without a service the flag stays false, so a later call can still subscribe. With it set, the
  // handlers are not added twice.
  if (!s || m_Initialized) return;
  m_Initialized = true;
  s->BannerCallbacks.Loaded.Add(this, &MAXBanner::OnBannerAdLoadedEvent);
  s->BannerCallbacks.LoadFailed.Add(this, &MAXBanner::OnBannerAdLoadFailedEvent);
}

void MAXBanner::OnBannerAdLoadedEvent(const AdInfo& info) {
  MAXMediation* m = m_Mediation.Get();
  // The service's events are not tied to one ad unit, so each handler compares the id before it
  // acts.
  if (m && info.AdUnitId == m->BannerAdUnitId()) AdsManagerBase::ReportAdEvent(eAdKind::Banner, "loaded");
}

void MAXBanner::ShowBanner(std::shared_ptr<BannerEvents> events) {
  Initialize();  // a banner before the delayed start must still hear its answers
  // The newest request takes over: later hide, destroy and failure answers go to its events and no
  // longer to those of the request before.
  m_BannerEventsDummy = std::move(events);
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  if (s) {
    const std::string& unit = m->BannerAdUnitId();
    // The banner is created once and then only shown again. A placement given by a later request
    // therefore takes effect only after DestroyBanner has cleared this flag.
    if (!m_IsBannerRequested) {
      m_IsBannerRequested = true;
      // Clears whatever the service still holds for this unit before a new banner is made.
      s->DestroyBanner(unit);
      s->CreateBanner(unit, sdk::mediation::eBannerPosition::BottomCenter);
      s->SetBannerBackgroundColor(unit, engine::Color::White());
      const std::string& placement = m_BannerEventsDummy ? m_BannerEventsDummy->PlacementId : PlatformPlacementIds();
      // Both a request without events and one that names no placement end up with the platform's
      // own.
      s->SetBannerPlacement(unit, placement == kNoPlacement ? PlatformPlacementIds() : placement);
    }
    s->ShowBanner(unit);
  }
  // Told on the call itself, without waiting for the load; a load that fails is reported later
  // through OnFailed.
  if (m_BannerEventsDummy) m_BannerEventsDummy->OnShown();
}

void MAXBanner::HideBanner() {
  MAXMediation* m = m_Mediation.Get();
  // The banner is kept and the requested flag stays set, so the next ShowBanner brings it back
  // without creating it.
  if (MediationService* s = m ? m->Service() : nullptr) s->HideBanner(m->BannerAdUnitId());
  if (m_BannerEventsDummy) m_BannerEventsDummy->OnHidden();
}

void MAXBanner::DestroyBanner() {
  MAXMediation* m = m_Mediation.Get();
  if (MediationService* s = m ? m->Service() : nullptr) s->DestroyBanner(m->BannerAdUnitId());
  m_IsBannerRequested = false;
  // The local copy keeps the events alive while they run, even if a listener calls ShowBanner and
  // replaces the member.
  if (std::shared_ptr<BannerEvents> events = m_BannerEventsDummy) {
    events->OnDestroyed();
    events->OnHidden();
  }
}

void MAXBanner::OnBannerAdLoadFailedEvent(const AdInfo& info, const AdError& error) {
  MAXMediation* m = m_Mediation.Get();
  if (!m || info.AdUnitId != m->BannerAdUnitId()) return;
  loadFailed(error.Code);
}

void MAXBanner::loadFailed(int code) {
  Queue(this, [code](MAXBanner& b) {
    MAXMediation* m = b.m_Mediation.Get();
    if (!m) return;
    // The events are looked up when the queued work runs, so the failure goes to the request held
    // at that moment.
    RequestOrFresh(b.m_BannerEventsDummy, m->GlobalBannerEvents())->OnFailed(IAdNetworkError(code, m->BannerAdUnitId()));
  });
}

void MAXBanner::SimulateFailedBannerLoad() {
  if (MAXMediation* m = m_Mediation.Get()) RequestOrFresh(m_BannerEventsDummy, m->GlobalBannerEvents());
  loadFailed(kSimulatedErrorCode);
}

// MAXInterstitial ----------------------------------------------------------------------------

void MAXInterstitial::Initialize() {
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  if (!s || m_Initialized) return;
  m_Initialized = true;
  // Only subscribes. Unlike the reward video's Initialize it starts no load; that waits for
  // LoadInterstitial.
  auto& c = s->InterstitialCallbacks;
  c.Loaded.Add(this, &MAXInterstitial::OnInterstitialLoadedEvent);
  c.LoadFailed.Add(this, &MAXInterstitial::OnInterstitialLoadFailedEvent);
  c.Displayed.Add(this, &MAXInterstitial::OnInterstitialDisplayedEvent);
  c.DisplayFailed.Add(this, &MAXInterstitial::OnInterstitialAdFailedToDisplayEvent);
  c.Hidden.Add(this, &MAXInterstitial::OnInterstitialHiddenEvent);
}

bool MAXInterstitial::IsInterstitialAvailable() {
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  return s && s->IsInterstitialReady(m->InterstitialAdUnitId());
}

void MAXInterstitial::LoadInterstitial() {
  Initialize();  // a load before the delayed start must still hear its answer
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  // Set only when the service accepts the load. loaded and loadFailed ignore an answer while this
  // is false.
  if (s && s->LoadInterstitial(m->InterstitialAdUnitId())) m_Loading = true;
}

void MAXInterstitial::ShowInterstitial(std::shared_ptr<InterstitialEvents> events, bool dummy) {
  Initialize();  // a show before the delayed start must still hear its callbacks
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  const bool busy = m_State != eAdShowState::Idle;
  // A refused request must not replace the events of the ad that is still showing, which has yet
  // to hear its close.
  if (!busy) m_InterstitialEventsDummy = events;
  // A dummy never reaches the service. It opens at once and stays Requested until another step,
  // such as SimulateShownSuccessAndClose, moves it on.
  if (dummy && !busy) {
    m_State = eAdShowState::Requested;
    if (events) events->OnOpened();
    return;
  }
  const bool ready = !busy && s && s->IsInterstitialReady(m->InterstitialAdUnitId());
  if (!ready) {
    // Prepares an ad for a later request; this one is still answered with a failure.
    if (!busy) LoadInterstitial();
    // Nobody waits for ever: the request hears a failure and a close.
    const int code = busy ? sdk::mediation::ErrorCode::kAlreadyShowing : sdk::mediation::ErrorCode::kNotReady;
    // The events are captured from this request and not read from the member, so a caller refused
    // while another ad shows gets its own answer. The show state is left as it was.
    Queue(this, [events, code](MAXInterstitial& i) {
      if (!events) return;
      MAXMediation* med = i.m_Mediation.Get();
      events->OnShownFailed(IAdNetworkError(code, med ? med->InterstitialAdUnitId() : std::string()));
      events->OnClosed();
    });
    return;
  }
  // Set before the service is called, as displayed and failedToDisplay accept an event only in
  // this state.
  m_State = eAdShowState::Requested;
  const std::string& placement = events ? events->PlacementId : PlatformPlacementId();
  s->ShowInterstitial(m->InterstitialAdUnitId(), placement == kNoPlacement ? PlatformPlacementId() : placement);
  if (events) events->OnOpened();
}

// This handler and those after it only compare the ad unit and pass the event on to a step such as
// loaded or hidden. The Simulate methods call the steps directly.
void MAXInterstitial::OnInterstitialLoadedEvent(const AdInfo& info) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->InterstitialAdUnitId()) loaded();
}
void MAXInterstitial::OnInterstitialLoadFailedEvent(const AdInfo& info, const AdError&) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->InterstitialAdUnitId()) loadFailed();
}
void MAXInterstitial::OnInterstitialDisplayedEvent(const AdInfo& info) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->InterstitialAdUnitId()) displayed();
}
void MAXInterstitial::OnInterstitialAdFailedToDisplayEvent(const AdInfo& info, const AdError& error) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->InterstitialAdUnitId()) failedToDisplay(error.Code);
}
void MAXInterstitial::OnInterstitialHiddenEvent(const AdInfo& info) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->InterstitialAdUnitId()) hidden();
}

void MAXInterstitial::loaded() {
  if (!m_Loading) return;  // a repeated answer
  m_Loading = false;
  // A success ends the run of failures, so the next one waits 2 seconds again.
  m_RetryAttempt = 0;
  AdsManagerBase::ReportAdEvent(eAdKind::Interstitial, "loaded");
}

void MAXInterstitial::loadFailed() {
  // Lets one accepted load start at most one retry, however often the failure is reported.
  if (!m_Loading) return;
  m_Loading = false;
  AdsManagerBase::ReportAdEvent(eAdKind::Interstitial, "load-failed");
  ++m_RetryAttempt;
  // The first failure waits 2 seconds, the third 8, and the fourth and all later ones 16.
  m_RetryDelay = RetryDelay(m_RetryAttempt);
  After(this, "LoadInterstitial", m_RetryDelay, &MAXInterstitial::LoadInterstitial);
}

void MAXInterstitial::displayed() {
  // Also stops a repeated event, as the state is Displayed by then.
  if (m_State != eAdShowState::Requested) return;
  m_State = eAdShowState::Displayed;
  // The events are captured now, so the answer reaches the request that was shown even if the
  // member changes before the queue runs.
  Queue(this, [events = m_InterstitialEventsDummy](MAXInterstitial&) {
    if (events) events->OnShownSuccess();
    Utils::MuteAllAudioSources();
  });
}

void MAXInterstitial::failedToDisplay(int code) {
  // Accepted only between the request and the display; a failure reported after that is dropped.
  if (m_State != eAdShowState::Requested) return;
  m_State = eAdShowState::Failed;
  Queue(this, [events = m_InterstitialEventsDummy, code](MAXInterstitial& i) {
    MAXMediation* m = i.m_Mediation.Get();
    if (events) events->OnShownFailed(IAdNetworkError(code, m ? m->InterstitialAdUnitId() : std::string()));
  });
  LoadInterstitial();
}

void MAXInterstitial::hidden() {
  if (m_State == eAdShowState::Idle || m_State == eAdShowState::Closing) return;
  // Closing still counts as busy, so no new request can take over before the queued close has told
  // this one.
  m_State = eAdShowState::Closing;
  AdsManagerBase::ReportAdEvent(eAdKind::Interstitial, "hidden");
  // The next load starts now and does not wait for the listeners.
  LoadInterstitial();
  Queue(this, [events = m_InterstitialEventsDummy](MAXInterstitial& i) {
    // Idle comes before OnClosed, so a listener may ask for another ad from inside it.
    i.m_State = eAdShowState::Idle;
    if (events) events->OnClosed();
    Utils::UnMuteAllAudioSources();
  });
}

void MAXInterstitial::SimulateShownSuccessAndClose() {
  if (MAXMediation* m = m_Mediation.Get()) RequestOrFresh(m_InterstitialEventsDummy, m->GlobalInterstitialEvents());
  // displayed accepts only Requested. A dummy request is in that state already, so this call also
  // carries it through to its close.
  if (m_State == eAdShowState::Idle) m_State = eAdShowState::Requested;
  displayed();
  hidden();
}

void MAXInterstitial::SimulateFailedInterstitialLoad() {
  if (MAXMediation* m = m_Mediation.Get()) RequestOrFresh(m_InterstitialEventsDummy, m->GlobalInterstitialEvents());
  m_Loading = true;  // as if a load of ours had failed
  loadFailed();
}

// MAXRewardVideo -----------------------------------------------------------------------------

void MAXRewardVideo::Initialize() {
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  if (!s || m_Initialized) return;
  m_Initialized = true;
  auto& c = s->RewardedCallbacks;
  c.Loaded.Add(this, &MAXRewardVideo::OnRewardedAdLoadedEvent);
  c.LoadFailed.Add(this, &MAXRewardVideo::OnRewardedAdLoadFailedEvent);
  c.DisplayFailed.Add(this, &MAXRewardVideo::OnRewardedAdFailedToDisplayEvent);
  c.Displayed.Add(this, &MAXRewardVideo::OnRewardedAdDisplayedEvent);
  c.Clicked.Add(this, &MAXRewardVideo::OnRewardedAdClickedEvent);
  c.Hidden.Add(this, &MAXRewardVideo::OnRewardedAdHiddenEvent);
  c.ReceivedReward.Add(this, &MAXRewardVideo::OnRewardedAdReceivedRewardEvent);
  // The first load starts here, after the handlers are on, so its answer is heard.
  LoadRewardVideo();
}

bool MAXRewardVideo::IsRewardVideoAvailable() {
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  // Asks the service each time; m_Loading tells only whether an answer is still awaited.
  return s && s->IsRewardedAdReady(m->RewardVideoAdUnitId());
}

void MAXRewardVideo::LoadRewardVideo() {
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  if (s && s->LoadRewardedAd(m->RewardVideoAdUnitId())) m_Loading = true;
}

void MAXRewardVideo::ShowRewardVideo(std::shared_ptr<RewardVideoEvents> events, bool dummy) {
  MAXMediation* m = m_Mediation.Get();
  MediationService* s = m ? m->Service() : nullptr;
  const bool busy = m_State != eAdShowState::Idle;
  if (!busy) m_RewardVideoEventsDummy = events;
  if (dummy && !busy) {
    m_State = eAdShowState::Requested;
    // Takes the same step as a real display, so the audio is muted and OnOpened is told through
    // the queue.
    displayed();
    return;
  }
  const bool ready = !busy && s && s->IsRewardedAdReady(m->RewardVideoAdUnitId());
  if (!ready) {
    if (!busy) LoadRewardVideo();
    const int code = busy ? sdk::mediation::ErrorCode::kAlreadyShowing : sdk::mediation::ErrorCode::kNotReady;
    // The answer goes to this request's own events, with false for no reward, and leaves the video
    // that is showing untouched.
    Queue(this, [events, code](MAXRewardVideo& r) {
      if (!events) return;
      MAXMediation* med = r.m_Mediation.Get();
      events->OnFailed(IAdNetworkError(code, med ? med->RewardVideoAdUnitId() : std::string()));
      events->OnClosed(false);
    });
    return;
  }
  m_State = eAdShowState::Requested;
  // Cleared before the service is called, so a reward for this video is not taken for a repeat.
  m_RewardHeard = false;
  s->ShowRewardedAd(m->RewardVideoAdUnitId(), events ? events->PlacementId : std::string(kNoPlacement));
}

void MAXRewardVideo::OnRewardedAdLoadedEvent(const AdInfo& info) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->RewardVideoAdUnitId()) loaded();
}
void MAXRewardVideo::OnRewardedAdLoadFailedEvent(const AdInfo& info, const AdError&) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->RewardVideoAdUnitId()) loadFailed();
}
void MAXRewardVideo::OnRewardedAdFailedToDisplayEvent(const AdInfo& info, const AdError& error) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->RewardVideoAdUnitId()) failedToDisplay(error.Code);
}
void MAXRewardVideo::OnRewardedAdDisplayedEvent(const AdInfo& info) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->RewardVideoAdUnitId()) displayed();
}
void MAXRewardVideo::OnRewardedAdHiddenEvent(const AdInfo& info) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->RewardVideoAdUnitId()) hidden();
}
void MAXRewardVideo::OnRewardedAdReceivedRewardEvent(const AdInfo& info, const sdk::mediation::Reward&) {
  MAXMediation* m = m_Mediation.Get();
  if (m && info.AdUnitId == m->RewardVideoAdUnitId()) rewardReceived();
}

void MAXRewardVideo::loaded() {
  // An answer to no accepted load is ignored, which also covers repeated ones.
  if (!m_Loading) return;
  m_Loading = false;
  m_RetryAttempt = 0;
  AdsManagerBase::ReportAdEvent(eAdKind::Rewarded, "loaded");
}

void MAXRewardVideo::loadFailed() {
  if (!m_Loading) return;
  m_Loading = false;
  AdsManagerBase::ReportAdEvent(eAdKind::Rewarded, "load-failed");
  ++m_RetryAttempt;
  m_RetryDelay = RetryDelay(m_RetryAttempt);
  // Waits by the same steps as the interstitial, but with its own count of failures.
  After(this, "LoadRewardVideo", m_RetryDelay, &MAXRewardVideo::LoadRewardVideo);
}

void MAXRewardVideo::displayed() {
  if (m_State != eAdShowState::Requested) return;
  m_State = eAdShowState::Displayed;
  // Here OnOpened waits for the display, while a real interstitial is told on the request itself.
  Queue(this, [events = m_RewardVideoEventsDummy](MAXRewardVideo&) {
    Utils::MuteAllAudioSources();
    if (events) events->OnOpened();
  });
}

void MAXRewardVideo::rewardReceived() {
  // Pays only for a video that shows or is closing, once.
  const bool live = m_State == eAdShowState::Requested || m_State == eAdShowState::Displayed ||
                    m_State == eAdShowState::Closing;
  if (!live || m_RewardHeard) return;
  // Set at once and not in the queued work, so a second reward event that arrives before the queue
  // runs is refused.
  m_RewardHeard = true;
  Queue(this, [events = m_RewardVideoEventsDummy, video = m_Video](MAXRewardVideo& r) {
    // The close adds one to m_Video. A reward noted during video 3 that runs after the close finds
    // 4 and pays nothing, so it cannot mark the next video as watched.
    if (r.m_Video != video) return;  // closed already: too late to pay
    // Kept for the close, which passes it to OnClosed.
    r.m_IsRVSuccess = true;
    if (events) events->OnSuccess();
  });
}

void MAXRewardVideo::failedToDisplay(int code) {
  // Unlike the interstitial, a failure after the display is accepted too.
  if (m_State != eAdShowState::Requested && m_State != eAdShowState::Displayed) return;
  m_State = eAdShowState::Failed;
  Queue(this, [events = m_RewardVideoEventsDummy, code](MAXRewardVideo& r) {
    MAXMediation* m = r.m_Mediation.Get();
    if (events) events->OnFailed(IAdNetworkError(code, m ? m->RewardVideoAdUnitId() : std::string()));
    // The display may already have muted the sound, so the failure gives it back.
    Utils::UnMuteAllAudioSources();
  });
  LoadRewardVideo();
}

void MAXRewardVideo::hidden() {
  if (m_State == eAdShowState::Idle || m_State == eAdShowState::Closing) return;
  // Read before the state is overwritten on the next line.
  const bool failed = m_State == eAdShowState::Failed;
  m_State = eAdShowState::Closing;
  AdsManagerBase::ReportAdEvent(eAdKind::Rewarded, "hidden");
  // Needed because rewardReceived accepts the Closing state; the flag makes it refuse a reward
  // that arrives now.
  if (failed) m_RewardHeard = true;  // a video that never showed never pays
  // The delay leaves room for a reward reported after the hide. Such a reward is queued without
  // delay, so when it arrives early enough the listener hears OnSuccess first and then
  // OnClosed(true).
  Queue(
      this,
      [events = m_RewardVideoEventsDummy](MAXRewardVideo& r) {
        // Copied and then reset with the rest before OnClosed, so a listener that starts another
        // video from there finds a clean state and the new one does not inherit this result.
        const bool success = r.m_IsRVSuccess;
        r.m_IsRVSuccess = false;
        r.m_RewardHeard = false;
        r.m_State = eAdShowState::Idle;
        ++r.m_Video;
        if (events) events->OnClosed(success);
        Utils::UnMuteAllAudioSources();
      },
      kCloseDelay);
  // Runs at once, so the next video can load while the close is still waiting.
  LoadRewardVideo();
}

void MAXRewardVideo::SimulateShownSuccessAndClose() {
  if (MAXMediation* m = m_Mediation.Get()) RequestOrFresh(m_RewardVideoEventsDummy, m->GlobalRewardVideoEvents());
  // From Idle the display step is left out, so OnOpened is not told. Displayed is a state that
  // both steps below accept.
  if (m_State == eAdShowState::Idle) m_State = eAdShowState::Displayed;
  // Must come before hidden, so that the reward is queued ahead of the close that reports it.
  rewardReceived();
  hidden();
}

void MAXRewardVideo::SimulateFailedRewardVideoLoad() {
  if (MAXMediation* m = m_Mediation.Get()) RequestOrFresh(m_RewardVideoEventsDummy, m->GlobalRewardVideoEvents());
  if (m_State == eAdShowState::Idle) m_State = eAdShowState::Displayed;
  // Takes the way of a failed display and not of loadFailed: no retry timer is set. hidden then
  // finds the Failed state, blocks any reward and queues the close after the failure.
  failedToDisplay(kSimulatedErrorCode);
  hidden();
}

}  // namespace VantrelSDKSlim
