// The seam between the ads manager and an advertising SDK: an adapter implements
// IMediationNetwork and hands out one sub-adapter per ad kind.
// What an adapter does with a request object (the ads manager and its listeners rely on it):
//  - It keeps the object given by the last show call of that kind and raises on it, never on
//    the global object.
//  - Interstitial: OnOpened when the ad starts, OnShownSuccess when it displayed, OnClosed when
//    dismissed, OnShownFailed when it cannot be displayed.
//  - Reward video: OnOpened when displayed, OnSuccess when the reward is granted, OnClosed(success)
//    exactly once when the video goes away (success only after OnSuccess for this video),
//    OnFailed when it cannot be displayed.
//  - Banner: OnShown when shown, OnHidden when hidden or destroyed, OnDestroyed when destroyed,
//    OnFailed when loading fails.
//  - A dummy request never reaches the SDK: the adapter only raises OnOpened, and the dummy ad
//    screen later plays the outcome through a Simulate... call on the sub-adapter.
//  - A Simulate... call that finds no request object raises on a fresh one carrying the global
//    handlers (RequestOrFresh).
//  - Every event is raised on the main thread; SDK callbacks are brought there first.
#pragma once
#include <functional>
#include <memory>

#include "ads/AdEvents.h"
#include "engine/assets/EnumNames.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

// The developer settings' network choice; the running game always takes the main adapter.
enum class eMediationNetworks { None = 0, ironSource = 1, MAX = 2, SUPERERA = 3 };
TF_ENUM_NAMES(eMediationNetworks, None, ironSource, MAX, SUPERERA)
// The publishing partner.
enum class ePPNetworks { None = 0, BEPIC = 1, TESSIC = 2 };
TF_ENUM_NAMES(ePPNetworks, None, BEPIC, TESSIC)

class IBanner {
 public:
  virtual ~IBanner() = default;
  virtual void Initialize() = 0;
  virtual void ShowBanner(std::shared_ptr<BannerEvents> i_BannerEvents) = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void SimulateFailedBannerLoad() = 0;
  // True when the app goes to the background.
  virtual void OnApplicationPause(bool i_IsPaused) = 0;
};

class IInterstitial {
 public:
  virtual ~IInterstitial() = default;
  virtual void Initialize() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_InterstitialEvents, bool i_IsDummyAd) = 0;
  virtual void LoadInterstitial() = 0;
  virtual void SimulateShownSuccessAndClose() = 0;
  virtual void SimulateFailedInterstitialLoad() = 0;
};

class IRewardVideo {
 public:
  virtual ~IRewardVideo() = default;
  virtual void Initialize() = 0;
  virtual bool IsRewardVideoAvailable() = 0;
  virtual void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_RewardVideoEvents, bool i_IsDummyAd) = 0;
  virtual void SimulateShownSuccessAndClose() = 0;
  virtual void SimulateFailedRewardVideoLoad() = 0;
};

class IMediationNetwork {
 public:
  virtual ~IMediationNetwork() = default;

  // The SDK has reported initialised.
  virtual bool IsInit() const = 0;
  virtual void SetIsInit(bool value) = 0;
  // Starts the SDK; once it is ready, sets IsInit and runs the callback (once).
  virtual void Init(std::function<void()> i_InitializedCallback) = 0;
  // Finds the three sub-adapters.
  virtual void SetRefs() = 0;
  // The editor-time validation hook.
  virtual void OnValidate() { SetRefs(); }

  // An ad of that kind is loaded and can be shown now.
  virtual bool IsInterstitialAvailable() = 0;
  virtual bool IsRewardVideoAvailable() = 0;

  virtual void ShowBanner(std::shared_ptr<BannerEvents> i_BannerEvents) = 0;
  virtual void ShowInterstitial(std::shared_ptr<InterstitialEvents> i_InterstitialEvents, bool i_IsDummyAd) = 0;
  virtual void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> i_RewardVideoEvents, bool i_IsDummyAd) = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void LoadInterstitial() = 0;
  // Opens the SDK's own diagnostic screen.
  virtual void ShowMediationDebugger() = 0;
  // True when the app goes to the background.
  virtual void OnApplicationPause(bool i_IsPaused) = 0;

  // Raised whenever an interstitial finishes loading.
  virtual engine::Event<>& OnInterstitialAdReadyEvent() = 0;
  // Holds the callbacks run once the SDK is initialised.
  virtual engine::Event<>& OnInitializedCallback() = 0;

  virtual IBanner* Banner() = 0;
  virtual IInterstitial* Interstitial() = 0;
  virtual IRewardVideo* RewardVideo() = 0;
};

}  // namespace VantrelSDKSlim
