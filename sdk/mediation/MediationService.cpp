/*
 * Simulates an ad service: loads and shows draw their outcome from a seeded random generator and
 * answer through queued callbacks. Each answer is a Delivery that deliver submits; land applies it
 * to its ad unit and raise picks the matching callback. A full-screen show puts a test ad into the
 * scene and ends in finishShow, while banners go through refreshStrip. Loads and shows take their
 * ids from one counter, so a late answer or an old ad's close is recognised and ignored.
 * Initialize must have landed before a load or show can succeed.
 */
#include "sdk/mediation/MediationService.h"

#include <cmath>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "sdk/mediation/TestAdViews.h"

namespace sdk::mediation {
namespace {

constexpr std::string_view kServiceName = "mediation";

// FNV-1a of the service's name, mixed into the run's seed so no other service shares its draws.
uint64_t SeedFor(uint64_t runSeed) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : kServiceName) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // XOR with a fixed value maps different run seeds to different results, so no two runs collapse
  // into one.
  return runSeed ^ h;
}

const char* FormatTitle(eAdFormat format) {
  switch (format) {
    case eAdFormat::Banner:
      return "Banner";
    case eAdFormat::Interstitial:
      return "Interstitial";
    case eAdFormat::Rewarded:
      return "Rewarded video";
  }
  return "";
}

// Works on an empty reference or a node that is already gone. The reference is cleared at once, so
// a test of it right afterwards reads as no node.
void DestroyNode(engine::Ref<engine::SceneNode>& ref) {
  if (engine::SceneNode* n = ref.Get())
    if (engine::Scene* scene = n->GetScene()) scene->Destroy(n);
  ref = {};
}

}  // namespace

int BannerHeightPixels(float dpi, int screenHeight) {
  // Pixels per unit, with 160 dpi as one to one; a dpi that is zero, negative or not finite counts
  // as 160.
  const float d = (std::isfinite(dpi) && dpi > 0 ? dpi : 160.0f) / 160.0f;
  const float h = static_cast<float>(screenHeight);
  // The limits scale with density and are exclusive. At 320 dpi d is 2, so a 1920 pixel screen
  // exceeds 1440 and gets 90 units, 180 pixels; a 1280 pixel one exceeds only 800 and gets 50
  // units, 100 pixels.
  const float units = h > 720 * d ? 90.0f : h > 400 * d ? 50.0f : 32.0f;
  return static_cast<int>(std::lround(d * units));
}

MediationService::MediationService(engine::Engine& engine, const MediationSettings& settings,
                                   const MediationOptions& options)
    : Service(engine, std::string(kServiceName)),
      m_EngineRef(&engine),
      m_Settings(settings),
      m_Options(options),
      m_Random(SeedFor(options.RunSeed)) {}

MediationService::~MediationService() {
  // Stopped first, so no delivery can land while the views go.
  Stop();
  removeOverlays();
}

void MediationService::removeOverlays() {
  DestroyNode(m_TestAd);
  DestroyNode(m_Debugger);
  std::lock_guard<std::mutex> lock(m_UnitsMutex);
  for (auto& [id, unit] : m_Units) DestroyNode(unit.Strip);
}

// True means only that the answer is queued: m_Initialized is set when it lands, and a load made
// before that fails with kNotInitialized. A missing key returns before m_InitializeCalled is set,
// so the caller can supply one and try again; after a success, further calls return false.
bool MediationService::Initialize() {
  if (Stopped() || m_InitializeCalled) return false;
  if (m_SdkKey.empty()) {
    engine::Log::Error("sdk mediation: Initialize needs an SDK key; ads stay off");
    return false;
  }
  m_InitializeCalled = true;
  Delivery d;
  d.What = eCallback::Initialized;
  deliver(d, false);
  return true;
}

// Unknown until the start-up has landed. land sets m_Initialized before it asks, so the
// configuration it raises carries a real answer.
eConsentDialogState MediationService::ConsentDialogState() const {
  if (!m_Initialized) return eConsentDialogState::Unknown;
  return m_Settings.ConsentRequired ? eConsentDialogState::Applies : eConsentDialogState::DoesNotApply;
}

const AdFormatBehaviour& MediationService::behaviour(eAdFormat format) const {
  switch (format) {
    case eAdFormat::Banner:
      return m_Settings.Banner;
    case eAdFormat::Interstitial:
      return m_Settings.Interstitial;
    case eAdFormat::Rewarded:
      return m_Settings.Rewarded;
  }
  return m_Settings.Interstitial;
}

// Takes no lock, so the caller must hold m_UnitsMutex. Locking here would deadlock, as std::mutex
// is not recursive.
MediationService::Unit* MediationService::findUnit(std::string_view adUnit) {
  auto it = m_Units.find(adUnit);
  return it == m_Units.end() ? nullptr : &it->second;
}

// The first call for an id creates the unit and fixes its format; asking for the same id in
// another format gives null. Banner colour and placement can therefore be set before CreateBanner.
// Callers keep using the pointer after the lock is released, so entries must not be erased or
// moved while they do; DestroyBanner resets its entry instead.
MediationService::Unit* MediationService::unitFor(std::string_view adUnit, eAdFormat format) {
  std::lock_guard<std::mutex> lock(m_UnitsMutex);
  auto it = m_Units.find(adUnit);
  if (it == m_Units.end()) {
    it = m_Units.emplace(std::string(adUnit), Unit{}).first;
    it->second.Format = format;
  }
  return it->second.Format == format ? &it->second : nullptr;
}

// Loads -------------------------------------------------------------------------------------

bool MediationService::LoadInterstitial(std::string_view adUnit) { return load(adUnit, eAdFormat::Interstitial); }
bool MediationService::LoadRewardedAd(std::string_view adUnit) { return load(adUnit, eAdFormat::Rewarded); }

// True promises an answer, which may be a failure; false means that this call brings none, because
// the service is stopped or the unit is already loading or ready.
bool MediationService::load(std::string_view adUnit, eAdFormat format) {
  if (Stopped()) return false;
  const AdFormatBehaviour& b = behaviour(format);
  // Every draw every time, so one load's outcome never shifts the next one's.
  const bool fills = chance(m_Random, b.FillRate);
  const float latency = m_Random.Range(b.LoadLatencySeconds[0], b.LoadLatencySeconds[1]);
  const bool twice = duplicateDraw();

  Delivery d;
  d.Info.AdUnitId = std::string(adUnit);
  d.Info.Format = format;
  Unit* unit = unitFor(adUnit, format);
  // This failure is queued without a load token, so when it lands it only raises the callback and
  // leaves the unit's state alone.
  if (!unit || !m_Initialized) {
    d.What = eCallback::LoadFailed;
    d.Error = unit ? AdError{ErrorCode::kNotInitialized, "the service is not initialised"}
                   : AdError{ErrorCode::kInvalidAdUnit, "the ad unit belongs to another format"};
    deliver(d, twice);
    return true;
  }
  // A unit whose ad is on screen passes this test, because show has already set its State to Idle;
  // the next ad can load during the current one.
  if (unit->State == eAdUnitState::Loading || unit->State == eAdUnitState::Ready) return false;
  {
    std::lock_guard<std::mutex> lock(m_UnitsMutex);
    unit->State = eAdUnitState::Loading;
    // The answer carries this number, and land drops it if the unit has been given a newer one by
    // then.
    unit->LoadToken = m_NextToken++;
  }
  d.LoadToken = unit->LoadToken;
  if (fills) {
    d.What = eCallback::Loaded;
  } else {
    d.What = eCallback::LoadFailed;
    d.Error = {ErrorCode::kNoFill, "no fill"};
  }
  deliver(d, twice, latency);
  return true;
}

bool MediationService::IsInterstitialReady(std::string_view adUnit) const {
  return isReady(adUnit, eAdFormat::Interstitial);
}
bool MediationService::IsRewardedAdReady(std::string_view adUnit) const { return isReady(adUnit, eAdFormat::Rewarded); }

// A plain lookup: unlike unitFor it never creates the unit, so asking about an unknown id does not
// fix its format.
bool MediationService::isReady(std::string_view adUnit, eAdFormat format) const {
  std::lock_guard<std::mutex> lock(m_UnitsMutex);
  auto it = m_Units.find(adUnit);
  return it != m_Units.end() && it->second.Format == format && it->second.State == eAdUnitState::Ready;
}

eAdUnitState MediationService::UnitState(std::string_view adUnit) const {
  std::lock_guard<std::mutex> lock(m_UnitsMutex);
  auto it = m_Units.find(adUnit);
  if (it == m_Units.end()) return eAdUnitState::Idle;
  // ShowingNow outranks State. If the next ad has loaded while one is on screen, this says Showing
  // although isReady is already true.
  return it->second.ShowingNow ? eAdUnitState::Showing : it->second.State;
}

// Shows -------------------------------------------------------------------------------------

void MediationService::ShowInterstitial(std::string_view adUnit, std::string_view placement) {
  show(adUnit, placement, eAdFormat::Interstitial);
}
void MediationService::ShowRewardedAd(std::string_view adUnit, std::string_view placement) {
  show(adUnit, placement, eAdFormat::Rewarded);
}

void MediationService::show(std::string_view adUnit, std::string_view placement, eAdFormat format) {
  if (Stopped()) return;
  const bool rewarded = format == eAdFormat::Rewarded;
  // All of the show's draws now, whatever happens to it.
  const bool failsToDisplay = chance(m_Random, behaviour(format).DisplayFailureRate);
  const bool watched = chance(m_Random, m_Settings.Rewarded.WatchedToEndRate);
  const float earlyShare = m_Random.Range(0.1f, 0.9f);
  // The order setting decides unless it is Random, when the coin does. The coin is drawn in either
  // case, so changing the setting does not shift later draws.
  bool rewardFirst = m_Settings.Rewarded.RewardCallbackOrder != eRewardCallbackOrder::HiddenThenReward;
  const bool coin = m_Random.Bool();
  if (m_Settings.Rewarded.RewardCallbackOrder == eRewardCallbackOrder::Random) rewardFirst = coin;
  const bool twiceFirst = duplicateDraw();
  const bool twiceHidden = duplicateDraw();
  const bool twiceReward = duplicateDraw();

  Delivery d;
  d.Info.AdUnitId = std::string(adUnit);
  d.Info.Format = format;
  d.Info.Placement = std::string(placement);
  Unit* unit = unitFor(adUnit, format);
  AdError failure;
  // The first matching reason wins. An ad refused because another one is showing stays Ready and
  // can be shown later.
  if (!m_Initialized)
    failure = {ErrorCode::kNotInitialized, "the service is not initialised"};
  else if (!unit || unit->State != eAdUnitState::Ready)
    failure = {ErrorCode::kNotReady, "no ad is ready"};
  else if (m_Showing)
    failure = {ErrorCode::kAlreadyShowing, "another full-screen ad is showing"};
  // Only a show that passed all checks uses up the ad, and a failure to display uses it up too:
  // the unit must be loaded again after either.
  if (failure.Code == 0) {
    // Consumed, shown or not.
    std::lock_guard<std::mutex> lock(m_UnitsMutex);
    unit->State = eAdUnitState::Idle;
    if (failsToDisplay) failure = {ErrorCode::kDisplayFailed, "the ad failed to display"};
  }
  if (failure.Code != 0) {
    d.What = eCallback::DisplayFailed;
    d.Error = failure;
    deliver(d, twiceFirst);
    // A failed show also ends with Hidden, so a caller that waits for Hidden to go on is answered
    // in this case as well. The error is cleared because the same Delivery is reused.
    d.What = eCallback::Hidden;
    d.Error = {};
    deliver(d, twiceHidden);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_UnitsMutex);
    unit->ShowingNow = true;
  }
  // The draws that matter at the end are stored here, since finishShow runs much later and must
  // not draw again. The record is in place before the test ad is built, so a close or click with
  // this id finds it.
  Showing s;
  s.Id = m_NextToken++;
  s.Info = d.Info;
  s.RewardFirst = rewardFirst;
  s.DuplicateHidden = twiceHidden;
  s.DuplicateReward = twiceReward;
  m_Showing = s;

  TestAdContent content;
  content.Title = FormatTitle(format);
  content.Placement = d.Info.Placement;
  content.Seconds = m_Settings.TestAdSeconds;
  content.Rewarded = rewarded;
  if (m_Options.SelfClosingAds) {
    // An interstitial always runs its full time; only a rewarded ad can close early. With
    // TestAdSeconds at 30 and an early share of 0.25 it closes after 7.5 seconds as not watched,
    // which earns no reward.
    const bool stays = !rewarded || watched;
    content.CloseAt = stays ? m_Settings.TestAdSeconds : m_Settings.TestAdSeconds * earlyShare;
    content.CloseWatched = stays;
  }
  m_TestAd = BuildTestAd(m_EngineRef->GetScene(), *this, s.Id, content);

  d.What = eCallback::Displayed;
  deliver(d, twiceFirst);
}

void MediationService::finishShow(uint64_t showId, bool watchedToEnd) {
  // A second close of the same ad, or one from an earlier ad, fails the id test and raises
  // nothing.
  if (Stopped() || !m_Showing || m_Showing->Id != showId) return;
  // Copied first, because the reset destroys the stored record that the rest of the method needs.
  const Showing s = *m_Showing;
  m_Showing.reset();
  DestroyNode(m_TestAd);
  {
    std::lock_guard<std::mutex> lock(m_UnitsMutex);
    auto it = m_Units.find(s.Info.AdUnitId);
    // Cleared before Hidden is submitted, so a handler of Hidden no longer sees this show in
    // UnitState.
    if (it != m_Units.end()) it->second.ShowingNow = false;
  }
  Delivery hidden;
  hidden.What = eCallback::Hidden;
  hidden.Info = s.Info;
  const bool reward = s.Info.Format == eAdFormat::Rewarded && watchedToEnd;
  if (!reward) return deliver(hidden, s.DuplicateHidden);
  // The copy keeps ad unit, format and placement, so both callbacks name the same show. Each one
  // has its own duplicate draw.
  Delivery paid = hidden;
  paid.What = eCallback::Reward;
  if (s.RewardFirst) {
    deliver(paid, s.DuplicateReward);
    deliver(hidden, s.DuplicateHidden);
  } else {
    deliver(hidden, s.DuplicateHidden);
    deliver(paid, s.DuplicateReward);
  }
}

void MediationService::adClicked(uint64_t showId) {
  // A click counts only while its own ad is still up; it does not close the ad.
  if (Stopped() || !m_Showing || m_Showing->Id != showId) return;
  Delivery d;
  d.What = eCallback::Clicked;
  d.Info = m_Showing->Info;
  deliver(d, false);
}

// Banners -----------------------------------------------------------------------------------

void MediationService::CreateBanner(std::string_view adUnit, eBannerPosition position) {
  if (Stopped()) return;
  const AdFormatBehaviour& b = m_Settings.Banner;
  const bool fills = chance(m_Random, b.FillRate);
  const float latency = m_Random.Range(b.LoadLatencySeconds[0], b.LoadLatencySeconds[1]);
  const bool twice = duplicateDraw();
  Delivery d;
  d.Info.AdUnitId = std::string(adUnit);
  d.Info.Format = eAdFormat::Banner;
  Unit* unit = unitFor(adUnit, eAdFormat::Banner);
  if (!unit || !m_Initialized) {
    d.What = eCallback::LoadFailed;
    d.Error = unit ? AdError{ErrorCode::kNotInitialized, "the service is not initialised"}
                   : AdError{ErrorCode::kInvalidAdUnit, "the ad unit belongs to another format"};
    return deliver(d, twice);
  }
  // Creating an existing banner starts it over: the strip goes, loading begins again and the new
  // token makes an earlier answer void. Colour and placement are kept. Unlike load, this also
  // restarts a unit that is still loading.
  DestroyNode(unit->Strip);
  {
    std::lock_guard<std::mutex> lock(m_UnitsMutex);
    unit->Created = true;
    unit->Loaded = false;
    unit->Visible = false;
    unit->Position = position;
    unit->State = eAdUnitState::Loading;
    unit->LoadToken = m_NextToken++;
  }
  // The placement is copied now, so a later SetBannerPlacement does not change what this answer
  // reports.
  d.Info.Placement = unit->Placement;
  d.LoadToken = unit->LoadToken;
  d.What = fills ? eCallback::Loaded : eCallback::LoadFailed;
  if (!fills) d.Error = {ErrorCode::kNoFill, "no fill"};
  deliver(d, twice, latency);
}

void MediationService::SetBannerBackgroundColor(std::string_view adUnit, engine::Color color) {
  if (Unit* unit = unitFor(adUnit, eAdFormat::Banner)) {
    // Kept for the next strip to be built; a strip already on screen is tinted directly through
    // the first child of its root.
    unit->Background = color;
    if (engine::SceneNode* root = unit->Strip.Get())
      if (engine::SceneNode* strip = root->ChildCount() > 0 ? root->GetChild(0) : nullptr)
        if (auto* image = strip->GetComponent<engine::Image>()) image->Tint = color;
  }
}

void MediationService::SetBannerPlacement(std::string_view adUnit, std::string_view placement) {
  if (Unit* unit = unitFor(adUnit, eAdFormat::Banner)) unit->Placement = std::string(placement);
}

void MediationService::ShowBanner(std::string_view adUnit) {
  if (Stopped()) return;
  const bool fails = chance(m_Random, m_Settings.Banner.DisplayFailureRate);
  const bool twice = duplicateDraw();
  Unit* unit = unitFor(adUnit, eAdFormat::Banner);
  // Comes after the draws, so showing a banner that was never created uses up as many random
  // numbers as a real show.
  if (!unit || !unit->Created) return;
  if (fails) {
    Delivery d;
    // raise has no display failure for banners, so this is reported as LoadFailed. It carries no
    // load token, so the banner stays loaded and another ShowBanner can still succeed.
    d.What = eCallback::LoadFailed;
    d.Info = {std::string(adUnit), eAdFormat::Banner, unit->Placement};
    d.Error = {ErrorCode::kDisplayFailed, "the banner failed to display"};
    unit->Visible = false;
    refreshStrip(adUnit, *unit);
    return deliver(d, twice);
  }
  // May be set before the ad has loaded; the strip then appears when land marks the banner as
  // loaded.
  unit->Visible = true;
  refreshStrip(adUnit, *unit);
}

void MediationService::HideBanner(std::string_view adUnit) {
  if (Unit* unit = unitFor(adUnit, eAdFormat::Banner)) {
    unit->Visible = false;
    refreshStrip(adUnit, *unit);
  }
}

// The entry stays in m_Units with its format, colour and placement, so the id remains a banner's
// and can be created again.
void MediationService::DestroyBanner(std::string_view adUnit) {
  Unit* unit = unitFor(adUnit, eAdFormat::Banner);
  if (!unit) return;
  DestroyNode(unit->Strip);
  std::lock_guard<std::mutex> lock(m_UnitsMutex);
  unit->Created = unit->Loaded = unit->Visible = false;
  unit->State = eAdUnitState::Idle;
  unit->LoadToken = m_NextToken++;  // an answer on its way is for a banner that is gone
}

// Tells whether a strip exists, not whether one was asked for: it is false between ShowBanner and
// the load's answer.
bool MediationService::IsBannerShowing(std::string_view adUnit) const {
  std::lock_guard<std::mutex> lock(m_UnitsMutex);
  auto it = m_Units.find(adUnit);
  return it != m_Units.end() && static_cast<bool>(it->second.Strip);
}

// Brings the strip in line with the unit's flags, so callers change the flags first and then call
// this. When strip and flags already agree nothing happens, which keeps a duplicate Loaded from
// building a second strip. Position and colour are read only when a strip is built.
void MediationService::refreshStrip(std::string_view adUnit, Unit& unit) {
  const bool shows = !Stopped() && unit.Created && unit.Loaded && unit.Visible;
  if (shows == static_cast<bool>(unit.Strip)) return;
  if (!shows) return DestroyNode(unit.Strip);
  unit.Strip = BuildBannerStrip(m_EngineRef->GetScene(), std::string(adUnit), unit.Background,
                                unit.Position == eBannerPosition::TopCenter);
}

// The debugger ------------------------------------------------------------------------------

void MediationService::ShowMediationDebugger() {
  if (Stopped() || m_Debugger) return;
  m_Debugger = BuildDebugger(m_EngineRef->GetScene(), *this);
}

void MediationService::HideMediationDebugger() { DestroyNode(m_Debugger); }

// Says only whether an SDK key is set, never the key itself.
std::string MediationService::Describe() const {
  std::string out = std::string("SDK key: ") + (m_SdkKey.empty() ? "missing" : "set") + "\nInitialised: " +
                    (m_Initialized        ? "yes"
                     : m_InitializeCalled ? "starting"
                                          : "no") +
                    "\nConsent: " + std::string(engine::EnumName(ConsentDialogState())) +
                    (m_UserConsent ? ", given" : ", not given") + "\n";
  std::lock_guard<std::mutex> lock(m_UnitsMutex);
  if (m_Units.empty()) out += "No ad units yet\n";
  for (const auto& [id, unit] : m_Units) {
    out += std::string(engine::EnumName(unit.Format)) + " " + id + ": ";
    if (unit.Format == eAdFormat::Banner)
      out += !unit.Created                         ? "not created"
             : unit.Strip                          ? "showing"
             : unit.Loaded                         ? (unit.Visible ? "loaded" : "loaded, hidden")
             : unit.State == eAdUnitState::Loading ? "loading"
                                                   : "no ad";
    else
      out += std::string(engine::EnumName(unit.ShowingNow ? eAdUnitState::Showing : unit.State));
    out += "\n";
  }
  return out;
}

// Deliveries --------------------------------------------------------------------------------

void MediationService::deliver(const Delivery& d, bool twice, double delay) {
  // A duplicate is a second submission with the same delay; the start-up answer is never doubled.
  // The Delivery is captured by value, so show can alter its own and submit it again.
  for (int i = 0; i < (twice && d.What != eCallback::Initialized ? 2 : 1); ++i)
    Submit<Delivery>(
        delay, [d] { return d; },
        [self = engine::Ref<MediationService>(this)](Delivery&& landed) {
          // A service destroyed before the answer lands is found through the reference, and the
          // answer is dropped.
          if (MediationService* s = self.Get()) s->land(landed);
        });
}

void MediationService::land(const Delivery& d) {
  if (d.What == eCallback::Initialized) {
    // Set before the callback is raised, so a handler can start loading ads straight away.
    m_Initialized = true;
    SdkConfiguration config;
    config.ConsentDialogState = ConsentDialogState();
    InitializedCallback.Raise(config);
    return;
  }
  if (d.LoadToken != 0) {
    // A load's answer: dropped when its unit has been reset since; it makes the ad ready only
    // the first time (a duplicate only repeats the callback).
    Unit* unit = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_UnitsMutex);
      unit = findUnit(d.Info.AdUnitId);
      // If a banner loading with token 5 is created again and gets token 6, the answer for 5 ends
      // here without a callback.
      if (!unit || unit->LoadToken != d.LoadToken) return;
      // A duplicate that lands after the ad was shown finds the unit Idle, so it cannot bring back
      // a used ad.
      if (unit->State == eAdUnitState::Loading)
        unit->State = d.What == eCallback::Loaded ? eAdUnitState::Ready : eAdUnitState::Idle;
      if (unit->Format == eAdFormat::Banner && d.What == eCallback::Loaded) unit->Loaded = true;
    }
    // The lock has to be released by now: raise runs the game's handlers, and one that calls
    // IsInterstitialReady or loads again would lock the same mutex and deadlock.
    if (unit->Format == eAdFormat::Banner) refreshStrip(d.Info.AdUnitId, *unit);
  }
  raise(d);
}

// Banners have three callbacks and other kinds are ignored for them. Interstitial and rewarded ads
// share one set through the base type, except Reward, which exists only on RewardedCallbacks and
// is submitted by finishShow only for rewarded ads.
void MediationService::raise(const Delivery& d) {
  if (d.Info.Format == eAdFormat::Banner) {
    switch (d.What) {
      case eCallback::Loaded:
        return BannerCallbacks.Loaded.Raise(d.Info);
      case eCallback::LoadFailed:
        return BannerCallbacks.LoadFailed.Raise(d.Info, d.Error);
      case eCallback::Clicked:
        return BannerCallbacks.Clicked.Raise(d.Info);
      default:
        return;
    }
  }
  FullscreenAdCallbacks& c = d.Info.Format == eAdFormat::Rewarded
                                 ? static_cast<FullscreenAdCallbacks&>(RewardedCallbacks)
                                 : InterstitialCallbacks;
  switch (d.What) {
    case eCallback::Loaded:
      return c.Loaded.Raise(d.Info);
    case eCallback::LoadFailed:
      return c.LoadFailed.Raise(d.Info, d.Error);
    case eCallback::Displayed:
      return c.Displayed.Raise(d.Info);
    case eCallback::DisplayFailed:
      return c.DisplayFailed.Raise(d.Info, d.Error);
    case eCallback::Clicked:
      return c.Clicked.Raise(d.Info);
    case eCallback::Hidden:
      return c.Hidden.Raise(d.Info);
    case eCallback::Reward:
      return RewardedCallbacks.ReceivedReward.Raise(d.Info, Reward{});
    case eCallback::Initialized:
      return;
  }
}

}  // namespace sdk::mediation
