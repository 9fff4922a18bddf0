// A simulated ad mediation service: banners, interstitials and rewarded videos by ad unit, with
// the calls and callbacks a mediation SDK gives. Its behaviour comes from MediationSettings.
// Rules:
//  - Calls are made on the main thread; the ready queries may be made from any thread.
//  - Callbacks are the engine events below, raised on the main thread. Each one is produced on
//    the service's worker and reaches the main thread through the dispatcher (Service.h), in
//    the order the calls produced them. Subscribe member handlers of engine objects (or
//    handlers that hold an engine::Ref), so a subscriber destroyed since is never called.
//  - Every draw (fill, latency, display failure, watched to the end, reward order, duplicate) is
//    made when the call is made, from the service's own random source seeded from the run's
//    seed, so a run is the same per seed however the threads are scheduled.
//  - One ad per unit: a load while one is loading or ready does nothing (false); the next one
//    may load while the last one shows. A shown ad is consumed at once. A unit keeps the format of its first call; a
//    call of another format on it fails like a load without fill or a show with nothing ready.
//  - A show that cannot display (nothing ready, not initialised, another full-screen ad up, or
//    the display-failure draw) reports display failed, then hidden; every show ends in hidden.
//  - A rewarded video reports the reward only when watched to the end, before or after hidden
//    as the settings say; a video closed early reports hidden alone.
//  - A duplicate draw delivers that callback twice in a row (initialisation excepted).
//  - While a full-screen ad shows, a test ad covers the screen and takes every tap: a "TEST AD"
//    card, a countdown, then "Test Ad Close Button"; a rewarded one can be left early with
//    "Test Ad Skip Button", which forfeits the reward. With SelfClosingAds (headless runs) it
//    closes itself after TestAdSeconds, a rewarded one early for the share not watched to the
//    end. Countdowns run on the frame loop's unscaled clock.
//  - A shown banner is a strip of its background colour at the bottom (or top) centre, as high
//    as BannerHeightPixels says. ShowMediationDebugger lists the units and their states.
//  - Stopping or destroying the service removes what it shows; nothing more is delivered.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/platform/Random.h"
#include "engine/scene/SceneNode.h"
#include "sdk/Service.h"
#include "sdk/mediation/MediationSettings.h"

namespace sdk::mediation {

enum class eAdFormat { Banner, Interstitial, Rewarded };
TF_ENUM_NAMES(eAdFormat, Banner, Interstitial, Rewarded)
enum class eConsentDialogState { Unknown, Applies, DoesNotApply };
TF_ENUM_NAMES(eConsentDialogState, Unknown, Applies, DoesNotApply)
enum class eBannerPosition { BottomCenter, TopCenter };
// A unit as the debugger lists it.
enum class eAdUnitState { Idle, Loading, Ready, Showing };
TF_ENUM_NAMES(eAdUnitState, Idle, Loading, Ready, Showing)

// Error codes of the failure callbacks.
namespace ErrorCode {
inline constexpr int kNoFill = 204;
inline constexpr int kNotInitialized = -5;
inline constexpr int kInvalidAdUnit = -6;
inline constexpr int kDisplayFailed = -23;
inline constexpr int kNotReady = -24;
inline constexpr int kAlreadyShowing = -25;
}  // namespace ErrorCode

struct AdInfo {
  std::string AdUnitId;
  eAdFormat Format = eAdFormat::Interstitial;
  std::string Placement;  // as given to the show (or the banner's placement)
  std::string NetworkName = "Test Network";
  bool operator==(const AdInfo&) const = default;
};
struct AdError {
  int Code = 0;
  std::string Message;
  bool operator==(const AdError&) const = default;
};
struct Reward {
  std::string Label = "Reward";
  int Amount = 1;
};
struct SdkConfiguration {
  eConsentDialogState ConsentDialogState = eConsentDialogState::Unknown;
};

using AdEvent = engine::Event<const AdInfo&>;
using AdErrorEvent = engine::Event<const AdInfo&, const AdError&>;
using RewardEvent = engine::Event<const AdInfo&, const Reward&>;

struct FullscreenAdCallbacks {
  AdEvent Loaded;
  AdErrorEvent LoadFailed;
  AdEvent Displayed;
  AdErrorEvent DisplayFailed;
  AdEvent Clicked;
  AdEvent Hidden;
};
struct RewardedAdCallbacks : FullscreenAdCallbacks {
  RewardEvent ReceivedReward;
};
struct BannerAdCallbacks {
  AdEvent Loaded;
  AdErrorEvent LoadFailed;  // also a banner that fails to show (kDisplayFailed)
  AdEvent Clicked;
};

struct MediationOptions {
  uint64_t RunSeed = 0;
  // Headless runs: a full-screen test ad closes itself (see the rules above).
  bool SelfClosingAds = false;
};

// The banner height rule: with d = dpi / 160 (160 when the dpi is unknown) and h the screen
// height, 90 units above 720 d, 50 above 400 d, else 32; times d, rounded.
int BannerHeightPixels(float dpi, int screenHeight);

class MediationService : public Service {
 public:
  MediationService(engine::Engine& engine, const MediationSettings& settings, const MediationOptions& options);
  ~MediationService() override;

  const MediationSettings& Settings() const { return m_Settings; }

  // Set-up. Initialize needs a key; it answers through InitializedCallback once (false when
  // there is no key, or it was already called).
  void SetSdkKey(std::string key) { m_SdkKey = std::move(key); }
  bool Initialize();
  bool IsInitialized() const { return m_Initialized; }
  void SetHasUserConsent(bool consent) { m_UserConsent = consent; }
  bool HasUserConsent() const { return m_UserConsent; }
  // Unknown until initialised; then whether consent applies, from the settings.
  eConsentDialogState ConsentDialogState() const;

  bool LoadInterstitial(std::string_view adUnit);
  bool IsInterstitialReady(std::string_view adUnit) const;
  void ShowInterstitial(std::string_view adUnit, std::string_view placement);
  bool LoadRewardedAd(std::string_view adUnit);
  bool IsRewardedAdReady(std::string_view adUnit) const;
  void ShowRewardedAd(std::string_view adUnit, std::string_view placement);

  // Creating a banner starts its load; creating it again starts over.
  void CreateBanner(std::string_view adUnit, eBannerPosition position);
  void SetBannerBackgroundColor(std::string_view adUnit, engine::Color color);
  void SetBannerPlacement(std::string_view adUnit, std::string_view placement);
  void ShowBanner(std::string_view adUnit);
  void HideBanner(std::string_view adUnit);
  void DestroyBanner(std::string_view adUnit);
  // The strip is on screen (created, loaded and shown).
  bool IsBannerShowing(std::string_view adUnit) const;

  void ShowMediationDebugger();
  void HideMediationDebugger();
  bool IsMediationDebuggerShowing() const { return static_cast<bool>(m_Debugger); }
  // One line per unit, "<format> <unit>: <state>", after the service's own state.
  std::string Describe() const;

  bool IsShowingFullscreenAd() const { return m_Showing.has_value(); }
  eAdUnitState UnitState(std::string_view adUnit) const;

  engine::Event<const SdkConfiguration&> InitializedCallback;
  FullscreenAdCallbacks InterstitialCallbacks;
  RewardedAdCallbacks RewardedCallbacks;
  BannerAdCallbacks BannerCallbacks;

 private:
  friend class TestAdCountdown;

  enum class eCallback { Initialized, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, Reward };
  struct Delivery {
    eCallback What = eCallback::Loaded;
    AdInfo Info;
    AdError Error;
    uint64_t LoadToken = 0;  // for load answers: the load they answer
  };
  struct Unit {
    eAdFormat Format = eAdFormat::Interstitial;
    eAdUnitState State = eAdUnitState::Idle;  // of its load: Idle, Loading or Ready
    bool ShowingNow = false;                  // its last ad is on screen (the next may load meanwhile)
    uint64_t LoadToken = 0;
    // Banners.
    bool Created = false;
    bool Loaded = false;
    bool Visible = false;
    engine::Color Background = engine::Color::White();
    eBannerPosition Position = eBannerPosition::BottomCenter;
    std::string Placement;
    engine::Ref<engine::SceneNode> Strip;
  };
  struct Showing {
    uint64_t Id = 0;
    AdInfo Info;
    bool RewardFirst = true;
    bool DuplicateHidden = false;
    bool DuplicateReward = false;
  };

  bool load(std::string_view adUnit, eAdFormat format);
  bool isReady(std::string_view adUnit, eAdFormat format) const;
  void show(std::string_view adUnit, std::string_view placement, eAdFormat format);
  // The test ad's end: by its buttons, or by itself in headless runs.
  void finishShow(uint64_t showId, bool watchedToEnd);
  void adClicked(uint64_t showId);

  bool duplicateDraw() { return m_Random.Value01Exclusive() < m_Settings.DuplicateCallbackRate; }
  static bool chance(engine::Random& random, float rate) { return random.Value01Exclusive() < rate; }
  // Queues the callback (twice for a duplicate) `delay` seconds from the next dispatcher run.
  void deliver(const Delivery& d, bool twice, double delay = 0);
  void land(const Delivery& d);
  void raise(const Delivery& d);
  const AdFormatBehaviour& behaviour(eAdFormat format) const;
  // The unit, made with `format` when new; null when it has another format.
  Unit* unitFor(std::string_view adUnit, eAdFormat format);
  Unit* findUnit(std::string_view adUnit);
  void refreshStrip(std::string_view adUnit, Unit& unit);
  void removeOverlays();

  engine::Engine* m_EngineRef;  // read only while the service runs
  MediationSettings m_Settings;
  MediationOptions m_Options;
  engine::Random m_Random;
  std::string m_SdkKey;
  bool m_InitializeCalled = false;
  bool m_Initialized = false;
  bool m_UserConsent = false;

  mutable std::mutex m_UnitsMutex;  // the ready queries read units from any thread
  std::map<std::string, Unit, std::less<>> m_Units;
  uint64_t m_NextToken = 1;
  std::optional<Showing> m_Showing;
  engine::Ref<engine::SceneNode> m_TestAd;
  engine::Ref<engine::SceneNode> m_Debugger;
};

}  // namespace sdk::mediation
