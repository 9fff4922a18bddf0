// Two further adapters behind the same contract, kept only so the seam stays open for a second
// network: the ads manager never selects either, and neither is in the scene.
//  - IronSourceMediation never reports initialised: every call is forwarded to sub-adapters that
//    do nothing. Its handlers mirror the main adapter's and are reached only by the simulations.
//  - BepicMediation initialises at once and reports ads "available" that it never shows or
//    closes: a caller that waits for a close waits for ever. That is why it stays out.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ads/IMediationNetwork.h"
#include "engine/scene/Component.h"

// The network's own records, as placeholders: every error reads as code 100, "Dummy Description".
class IronSourceError {
 public:
  IronSourceError(int, std::string) {}
  std::string getErrorCode() const { return "100"; }
  std::string getDescription() const { return "Dummy Description"; }
};
struct IronSourcePlacement {};

namespace VantrelSDKSlim {

class IronSourceBanner : public engine::Component, public IBanner {
 public:
  static constexpr std::string_view ClassName = "IronSourceBanner";
  // The global handlers a simulation without a request raises on (the ads manager's).
  const BannerEvents* GlobalEvents = nullptr;
  std::shared_ptr<BannerEvents> m_BannerEventsDummy;
  bool m_IsBannerRequested = false;
  std::string AndroidPlacementId = "banner_android";
  std::string IOSPlacementId = "banner_ios";
  void Initialize() override {}
  void ShowBanner(std::shared_ptr<BannerEvents>) override {}
  void HideBanner() override {}
  void DestroyBanner() override {}
  void SimulateFailedBannerLoad() override;
  void OnApplicationPause(bool) override {}
  // The network's callbacks.
  void BannerAdLoadFailedEvent(const IronSourceError& error);
  void BannerAdDestroyedEvent();
};

class IronSourceInterstitial : public engine::Component, public IInterstitial {
 public:
  static constexpr std::string_view ClassName = "IronSourceInterstitial";
  // The global handlers a simulation without a request raises on (the ads manager's).
  const InterstitialEvents* GlobalEvents = nullptr;
  std::shared_ptr<InterstitialEvents> m_InterstitialEventsDummy;
  std::string AndroidPlacementId = "interstitial_android";
  std::string IOSPlacementId = "interstitial_ios";
  void Initialize() override {}
  bool IsInterstitialAvailable() override { return false; }
  void ShowInterstitial(std::shared_ptr<InterstitialEvents>, bool) override {}
  void LoadInterstitial() override {}
  void SimulateShownSuccessAndClose() override;
  void SimulateFailedInterstitialLoad() override {}
  // The network's callbacks.
  void InterstitialAdOpenedEvent();
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdClosedEvent();
  void InterstitialAdShowFailedEvent(const IronSourceError& error);
};

class IronSourceRewardVideo : public engine::Component, public IRewardVideo {
 public:
  static constexpr std::string_view ClassName = "IronSourceRewardVideo";
  // The global handlers a simulation without a request raises on (the ads manager's).
  const RewardVideoEvents* GlobalEvents = nullptr;
  std::shared_ptr<RewardVideoEvents> m_RewardVideoEventsDummy;
  bool m_IsRVSuccess = false;
  void Initialize() override {}
  bool IsRewardVideoAvailable() override { return false; }
  void ShowRewardVideo(std::shared_ptr<RewardVideoEvents>, bool) override {}
  void SimulateShownSuccessAndClose() override;
  void SimulateFailedRewardVideoLoad() override;
  // The network's callbacks.
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdShowFailedEvent(const IronSourceError& error);
};

class IronSourceMediation : public engine::Component, public IMediationNetwork {
 public:
  bool m_IsInit = false;
  engine::Ref<IronSourceBanner> m_IronSourceBanner;
  engine::Ref<IronSourceInterstitial> m_IronSourceInterstitial;
  engine::Ref<IronSourceRewardVideo> m_IronSourceRewardVideo;

  bool IsInit() const override { return m_IsInit; }
  void SetIsInit(bool value) override { m_IsInit = value; }
  void Init(std::function<void()>) override {}  // never reports initialised
  void SetRefs() override;
  bool IsInterstitialAvailable() override;
  bool IsRewardVideoAvailable() override;
  void ShowBanner(std::shared_ptr<BannerEvents> events) override;
  void ShowInterstitial(std::shared_ptr<InterstitialEvents> events, bool dummy) override;
  void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> events, bool dummy) override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadInterstitial() override;
  void ShowMediationDebugger() override {}
  void OnApplicationPause(bool) override {}
  engine::Event<>& OnInterstitialAdReadyEvent() override { return m_OnInterstitialAdReadyEvent; }
  engine::Event<>& OnInitializedCallback() override { return m_OnInitializedCallback; }
  IBanner* Banner() override { return m_IronSourceBanner.Get(); }
  IInterstitial* Interstitial() override { return m_IronSourceInterstitial.Get(); }
  IRewardVideo* RewardVideo() override { return m_IronSourceRewardVideo.Get(); }

 private:
  engine::Event<> m_OnInterstitialAdReadyEvent;
  engine::Event<> m_OnInitializedCallback;
};

class BepicBanner : public engine::Component, public IBanner {
 public:
  std::shared_ptr<BannerEvents> m_BannerEventsDummy;
  bool m_IsBannerRequested = false;
  std::string AndroidPlacementId = "banner_android";
  std::string IOSPlacementId = "banner_ios";
  const std::string& PlatformPlacementIds() const { return AndroidPlacementId; }
  void Initialize() override {}
  void ShowBanner(std::shared_ptr<BannerEvents> events) override;
  void HideBanner() override;
  void DestroyBanner() override {}
  void SimulateFailedBannerLoad() override {}
  void OnApplicationPause(bool) override {}
};

class BepicInterstitial : public engine::Component, public IInterstitial {
 public:
  void Initialize() override {}
  bool IsInterstitialAvailable() override { return true; }
  void ShowInterstitial(std::shared_ptr<InterstitialEvents>, bool) override {}
  void LoadInterstitial() override {}
  void SimulateShownSuccessAndClose() override {}
  void SimulateFailedInterstitialLoad() override {}
};

class BepicRewardVideo : public engine::Component, public IRewardVideo {
 public:
  void Initialize() override {}
  bool IsRewardVideoAvailable() override { return true; }
  void ShowRewardVideo(std::shared_ptr<RewardVideoEvents>, bool) override {}
  void SimulateShownSuccessAndClose() override {}
  void SimulateFailedRewardVideoLoad() override {}
};

class BepicMediation : public engine::Component, public IMediationNetwork {
 public:
  bool m_IsInit = false;
  engine::Ref<BepicBanner> SupereraBanner;
  engine::Ref<BepicInterstitial> SupereraInterstitial;
  engine::Ref<BepicRewardVideo> SupereraRewardVideo;

  bool IsInit() const override { return m_IsInit; }
  void SetIsInit(bool value) override { m_IsInit = value; }
  void Init(std::function<void()> callback) override;
  void SetRefs() override;
  bool IsInterstitialAvailable() override;
  bool IsRewardVideoAvailable() override;
  void ShowBanner(std::shared_ptr<BannerEvents> events) override;
  void ShowInterstitial(std::shared_ptr<InterstitialEvents> events, bool dummy) override;
  void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> events, bool dummy) override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadInterstitial() override;
  void ShowMediationDebugger() override {}
  void OnApplicationPause(bool) override {}
  engine::Event<>& OnInterstitialAdReadyEvent() override { return m_OnInterstitialAdReadyEvent; }
  engine::Event<>& OnInitializedCallback() override { return m_OnInitializedCallback; }
  IBanner* Banner() override { return SupereraBanner.Get(); }
  IInterstitial* Interstitial() override { return SupereraInterstitial.Get(); }
  IRewardVideo* RewardVideo() override { return SupereraRewardVideo.Get(); }
  void SetBanner(BepicBanner* banner) { SupereraBanner = banner; }
  void SetInterstitial(BepicInterstitial* interstitial) { SupereraInterstitial = interstitial; }
  void SetRewardVideo(BepicRewardVideo* rewardVideo) { SupereraRewardVideo = rewardVideo; }

 private:
  engine::Event<> m_OnInterstitialAdReadyEvent;
  engine::Event<> m_OnInitializedCallback;
};

}  // namespace VantrelSDKSlim
