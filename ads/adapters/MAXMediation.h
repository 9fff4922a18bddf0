// The main mediation adapter over the simulated mediation service (sdk/mediation): MAXMediation
// starts the service and hands out MAXBanner, MAXInterstitial and MAXRewardVideo, its children.
// Rules (on top of the contract in ads/IMediationNetwork.h):
//  - The service's callbacks arrive on the main thread; every game event they cause is queued on
//    the engine dispatcher with a Ref to the sub-adapter, so nothing runs once it is gone.
//  - A full-screen ad that displays mutes the game (core/Utils) and its close or failure unmutes.
//  - One full-screen show at a time per kind: a duplicated callback, or one for no show, is dropped.
//    A show that cannot go to the service (not ready, or one already on screen) is answered with a
//    queued failure and a queued close, so no caller waits for ever.
//  - A reward video closes 0.05 s after "hidden", so a reward arriving with the close counts; a
//    reward after the close never pays.
//  - Load failures retry after 2, 4, 8, 16, 16, ... s on engine timers (a level reset kills tweens);
//    a load success starts the sequence again.
//  - What only the service sees (loaded, load-failed, hidden) goes to the ads manager's trace
//    (AdsManagerBase::ReportAdEvent), once per answer.
//  - A banner, load or show asked for before a sub-adapter's delayed Initialize subscribes it
//    first, so no answer of the service is missed.
//  - With a malformed key or ad unit id (CheckAdsMediationSettings) or no service, Init says so in
//    one line and the adapter never reports initialised: ads stay off.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/IMediationNetwork.h"
#include "core/GameSettings.h"
#include "engine/scene/Component.h"
#include "sdk/mediation/MediationService.h"

namespace engine {
class Scene;
class SceneNode;
}  // namespace engine

namespace VantrelSDKSlim {

class MAXMediation;

// 86 characters of letters, digits, "-" and "_".
bool IsValidMAXSdkKey(std::string_view key);
// 16 hexadecimal digits.
bool IsValidMAXAdUnitId(std::string_view id);
// The first malformed value as one line naming its field, or empty when all are usable.
std::string CheckAdsMediationSettings(const GameSettingsAdsMediation& settings);

// The global event objects a simulation raises on when no request was remembered. The ads
// manager gives its own; until then these are empty objects.
struct AdsGlobalEvents {
  const BannerEvents* Banner = nullptr;
  const InterstitialEvents* Interstitial = nullptr;
  const RewardVideoEvents* RewardVideo = nullptr;
};

// Where a full-screen show is: one at a time.
enum class eAdShowState { Idle, Requested, Displayed, Failed, Closing };

class MAXBanner : public engine::Component, public IBanner {
 public:
  static constexpr std::string_view ClassName = "MAXBanner";
  std::shared_ptr<BannerEvents> m_BannerEventsDummy;
  bool m_IsBannerRequested = false;
  std::string AndroidPlacementId = "banner_android";
  std::string IOSPlacementId = "banner_ios";
  const std::string& PlatformPlacementIds() const { return AndroidPlacementId; }

  void Initialize() override;
  void ShowBanner(std::shared_ptr<BannerEvents> i_BannerEvents) override;
  void HideBanner() override;
  void DestroyBanner() override;
  void SimulateFailedBannerLoad() override;
  void OnApplicationPause(bool) override {}

  // The service's callbacks.
  void OnBannerAdLoadedEvent(const sdk::mediation::AdInfo& i_Info);
  void OnBannerAdLoadFailedEvent(const sdk::mediation::AdInfo& i_Info, const sdk::mediation::AdError& i_Error);

 private:
  friend class MAXMediation;
  void loadFailed(int code);
  engine::Ref<MAXMediation> m_Mediation;
  bool m_Initialized = false;
};

class MAXInterstitial : public engine::Component, public IInterstitial {
 public:
  static constexpr std::string_view ClassName = "MAXInterstitial";
  std::shared_ptr<InterstitialEvents> m_InterstitialEventsDummy;
  int m_RetryAttempt = 0;
  std::string AndroidPlacementId = "interstitial_android";
  std::string IOSPlacementId = "interstitial_ios";
  double m_RetryDelay = 0;
  const std::string& PlatformPlacementId() const { return AndroidPlacementId; }

  void Initialize() override;
  bool IsInterstitialAvailable() override;
  void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_InterstitialEvents, bool i_IsDummyAd) override;
  void LoadInterstitial() override;
  void SimulateShownSuccessAndClose() override;
  void SimulateFailedInterstitialLoad() override;
  eAdShowState ShowState() const { return m_State; }

  // The service's callbacks.
  void OnInterstitialLoadedEvent(const sdk::mediation::AdInfo& i_Info);
  void OnInterstitialLoadFailedEvent(const sdk::mediation::AdInfo& i_Info, const sdk::mediation::AdError& i_Error);
  void OnInterstitialDisplayedEvent(const sdk::mediation::AdInfo& i_Info);
  void OnInterstitialAdFailedToDisplayEvent(const sdk::mediation::AdInfo& i_Info,
                                            const sdk::mediation::AdError& i_Error);
  void OnInterstitialHiddenEvent(const sdk::mediation::AdInfo& i_Info);

 private:
  friend class MAXMediation;
  void loaded();
  void loadFailed();
  void displayed();
  void failedToDisplay(int code);
  void hidden();
  engine::Ref<MAXMediation> m_Mediation;
  eAdShowState m_State = eAdShowState::Idle;
  bool m_Loading = false;  // a load of ours awaits its answer; a second answer is a duplicate
  bool m_Initialized = false;
};

class MAXRewardVideo : public engine::Component, public IRewardVideo {
 public:
  static constexpr std::string_view ClassName = "MAXRewardVideo";
  static constexpr double kCloseDelay = 0.05;
  std::shared_ptr<RewardVideoEvents> m_RewardVideoEventsDummy;
  bool m_IsRVSuccess = false;
  int m_RetryAttempt = 0;
  double m_RetryDelay = 0;

  void Initialize() override;
  bool IsRewardVideoAvailable() override;
  void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_RewardVideoEvents, bool i_IsDummyAd) override;
  void SimulateShownSuccessAndClose() override;
  void SimulateFailedRewardVideoLoad() override;
  eAdShowState ShowState() const { return m_State; }

  // The service's callbacks.
  void OnRewardedAdLoadedEvent(const sdk::mediation::AdInfo& i_Info);
  void OnRewardedAdLoadFailedEvent(const sdk::mediation::AdInfo& i_Info, const sdk::mediation::AdError& i_Error);
  void OnRewardedAdFailedToDisplayEvent(const sdk::mediation::AdInfo& i_Info, const sdk::mediation::AdError& i_Error);
  void OnRewardedAdDisplayedEvent(const sdk::mediation::AdInfo& i_Info);
  void OnRewardedAdClickedEvent(const sdk::mediation::AdInfo&) {}
  void OnRewardedAdHiddenEvent(const sdk::mediation::AdInfo& i_Info);
  void OnRewardedAdReceivedRewardEvent(const sdk::mediation::AdInfo& i_Info, const sdk::mediation::Reward& i_Reward);

 private:
  friend class MAXMediation;
  void LoadRewardVideo();
  void loaded();
  void loadFailed();
  void displayed();
  void rewardReceived();
  void failedToDisplay(int code);
  void hidden();
  engine::Ref<MAXMediation> m_Mediation;
  eAdShowState m_State = eAdShowState::Idle;
  bool m_RewardHeard = false;  // this video's reward has been heard (a second one is a duplicate)
  uint64_t m_Video = 1;        // counts closed videos, so a late reward finds its video gone
  bool m_Loading = false;
  bool m_Initialized = false;
};

class MAXMediation : public engine::Component, public IMediationNetwork {
 public:
  bool m_IsInit = false;
  engine::Ref<MAXBanner> m_MAXBanner;
  engine::Ref<MAXInterstitial> m_MAXInterstitial;
  engine::Ref<MAXRewardVideo> m_MAXRewardVideo;
  int m_DelayInit = 5;
  // The key and ad unit ids, as the developer settings give them.
  GameSettingsAdsMediation Settings;
  // Whether the game asks for consent (the menu section's GDPR switch, read by whoever builds the scene).
  bool m_IsGDPRRequired = true;

  // The service this adapter talks to: the one set here, else the default one.
  void SetService(sdk::mediation::MediationService* service) { m_Service = service; }
  static void SetDefaultService(sdk::mediation::MediationService* service) { s_DefaultService = service; }
  sdk::mediation::MediationService* Service() const;
  void SetGlobalEvents(const AdsGlobalEvents& events) { m_Globals = events; }
  const BannerEvents& GlobalBannerEvents() const;
  const InterstitialEvents& GlobalInterstitialEvents() const;
  const RewardVideoEvents& GlobalRewardVideoEvents() const;
  // The platform's ad unit ids.
  const std::string& BannerAdUnitId() const;
  const std::string& InterstitialAdUnitId() const;
  const std::string& RewardVideoAdUnitId() const;
  // Settings or service unusable: Init will never start the service.
  bool AdsOff() const;

  bool IsInit() const override { return m_IsInit; }
  void SetIsInit(bool value) override { m_IsInit = value; }
  void Init(std::function<void()> i_InitializedCallback) override;
  void SetRefs() override;
  bool IsInterstitialAvailable() override;
  bool IsRewardVideoAvailable() override;
  void ShowBanner(std::shared_ptr<BannerEvents> i_BannerEvents) override;
  void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_InterstitialEvents, bool i_IsDummyAd) override;
  void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_RewardVideoEvents, bool i_IsDummyAd) override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadInterstitial() override;
  void ShowMediationDebugger() override;
  void OnApplicationPause(bool) override {}
  engine::Event<>& OnInterstitialAdReadyEvent() override { return m_OnInterstitialAdReadyEvent; }
  engine::Event<>& OnInitializedCallback() override { return m_OnInitializedCallback; }
  IBanner* Banner() override { return m_MAXBanner.Get(); }
  IInterstitial* Interstitial() override { return m_MAXInterstitial.Get(); }
  IRewardVideo* RewardVideo() override { return m_MAXRewardVideo.Get(); }

  void OnDestroy() override;

  // The service's callbacks: initialised, and any interstitial loaded.
  void OnSdkInitializedEvent(const sdk::mediation::SdkConfiguration& i_Configuration);
  void OnSdkInterstitialLoadedEvent(const sdk::mediation::AdInfo& i_Info);
  // Opens the consent screen; by default through the menu screens.
  std::function<void()> OpenConsentScreen;

 private:
  engine::Event<> m_OnInterstitialAdReadyEvent;
  engine::Event<> m_OnInitializedCallback;
  engine::Ref<sdk::mediation::MediationService> m_Service;
  engine::Ref<sdk::mediation::MediationService> m_Subscribed;  // the service our handlers are on
  static inline engine::Ref<sdk::mediation::MediationService> s_DefaultService;
  void initialized(sdk::mediation::eConsentDialogState i_State);
  AdsGlobalEvents m_Globals;
  bool m_InitCalled = false;
  bool m_FaultSaid = false;
  friend MAXMediation* CreateMediationAdapter(engine::Scene& scene, engine::SceneNode* parent);
};

// The adapter the running game uses: a "MAXMediation" node under `parent` with its three
// sub-adapters, the settings from GameSettings.AdsMediation and the default service. A malformed
// setting is reported here, once, and leaves ads off.
MAXMediation* CreateMediationAdapter(engine::Scene& scene, engine::SceneNode* parent);

}  // namespace VantrelSDKSlim
