// A mediation adapter whose reward videos the test holds and closes as it likes; it is ready at
// once and never has an interstitial.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "ads/AdEvents.h"
#include "ads/IMediationNetwork.h"
#include "engine/base/Event.h"

namespace tilefall::testing {

class VideoNetwork : public VantrelSDKSlim::IMediationNetwork {
 public:
  bool VideoReady = true;
  std::vector<std::shared_ptr<VantrelSDKSlim::RewardVideoEvents>> Videos;

  bool IsInit() const override { return m_Init; }
  void SetIsInit(bool v) override { m_Init = v; }
  void Init(std::function<void()> cb) override {
    m_Init = true;
    if (cb) cb();
  }
  void SetRefs() override {}
  bool IsInterstitialAvailable() override { return false; }
  bool IsRewardVideoAvailable() override { return VideoReady; }
  void ShowBanner(std::shared_ptr<VantrelSDKSlim::BannerEvents>) override {}
  void ShowInterstitial(std::shared_ptr<VantrelSDKSlim::InterstitialEvents>, bool) override {}
  void ShowRewardVideo(std::shared_ptr<VantrelSDKSlim::RewardVideoEvents> e, bool) override { Videos.push_back(std::move(e)); }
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
