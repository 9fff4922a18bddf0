// A mediation adapter that does nothing: ready at once, ads available as its flags say, every
// show, load and banner call a no-op. Fakes derive from it and keep only what they do differently.
#pragma once
#include <functional>
#include <memory>

#include "ads/AdEvents.h"
#include "ads/IMediationNetwork.h"
#include "engine/base/Event.h"

namespace tilefall::testing {

class QuietNetwork : public VantrelSDKSlim::IMediationNetwork {
 public:
  bool InterstitialReady = true;
  bool VideoReady = true;

  bool IsInit() const override { return m_Init; }
  void SetIsInit(bool v) override { m_Init = v; }
  void Init(std::function<void()> cb) override {
    m_Init = true;
    if (cb) cb();
  }
  void SetRefs() override {}
  bool IsInterstitialAvailable() override { return InterstitialReady; }
  bool IsRewardVideoAvailable() override { return VideoReady; }
  void ShowBanner(std::shared_ptr<VantrelSDKSlim::BannerEvents>) override {}
  void ShowInterstitial(std::shared_ptr<VantrelSDKSlim::InterstitialEvents>, bool) override {}
  void ShowRewardVideo(std::shared_ptr<VantrelSDKSlim::RewardVideoEvents>, bool) override {}
  void HideBanner() override {}
  void DestroyBanner() override {}
  void LoadInterstitial() override {}
  void ShowMediationDebugger() override {}
  void OnApplicationPause(bool) override {}
  engine::Event<>& OnInterstitialAdReadyEvent() override { return m_Ready; }
  engine::Event<>& OnInitializedCallback() override { return m_Initialized; }
  VantrelSDKSlim::IBanner* Banner() override { return nullptr; }
  VantrelSDKSlim::IInterstitial* Interstitial() override { return nullptr; }
  VantrelSDKSlim::IRewardVideo* RewardVideo() override { return nullptr; }

 private:
  bool m_Init = false;
  engine::Event<> m_Ready, m_Initialized;
};

}  // namespace tilefall::testing
