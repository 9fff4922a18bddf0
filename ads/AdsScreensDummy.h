// Placeholder adverts for development: while dummy ads are on, the manager's interstitial and
// reward-video open events show a plain screen whose buttons play the outcome through the
// adapter's simulations (close: shown with success and closed; fail: a display failure and a
// close without success). Each button also hides its screen, or it would stay up for good.
// Follows the dummy-ads change event; when destroyed it puts the flag back as it found it.
#pragma once
#include "ads/AdsMediationConfig.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"

namespace VantrelSDKSlim {

class AdsScreensDummy : public engine::Component {
 public:
  static constexpr std::string_view ClassName = "AdsScreensDummy";
  engine::Ref<engine::SceneNode> InterstitialScreen;
  engine::Ref<engine::SceneNode> RewardVideoScreen;
  engine::Ref<engine::Button> InterstitialScreenCloseButton;
  engine::Ref<engine::Button> RewardVideoScreenCloseButton;
  engine::Ref<engine::Button> RewardVideoScreenFailButton;
  bool m_IsAdsScreensDummyEnabledEditor = false;
  bool m_OriginalUseDummyAdsOnDeviceValue = false;

  // Where the flag lives (the root configuration's section unless set before wake-up).
  void SetMediationSettings(AdsMediation* settings) { m_Settings = settings; }
  bool IsAdsScreensDummyEnabled() const;
  bool IsRegistered() const { return m_Registered; }

  void Awake() override;
  void OnDestroy() override;

 private:
  AdsMediation* settings() const;
  void registerScreens();
  void unregisterScreens();
  void onDummyAdsChanged(bool value);
  void onInterstitialOpen(const std::string&);
  void onRewardVideoOpen(const std::string&);
  void closeInterstitial();
  void closeRewardVideo();
  void failRewardVideo();

  AdsMediation* m_Settings = nullptr;
  bool m_Registered = false;
};

}  // namespace VantrelSDKSlim
