// The ads manager: the one place through which the game shows adverts (a banner, interstitials
// between levels, reward videos the player chooses to watch). It forwards every request to one
// mediation adapter (IMediationNetwork) after the remote switches, and owns the pacing.
// Rules:
//  - Mediation starts once: on the remote-configuration update or after RemoteConfigTimeoutSeconds
//    (an engine timer: resets never cancel it), whichever comes first, and only with an adapter
//    and the remote ads switch on. An adapter plugged in later (SetNetwork) starts it then.
//  - BannerDelayStart after mediation is ready the banner goes up and the first interstitial
//    loads, as the remote switches say; a remote update that comes later does what it switches on.
//  - Before mediation is ready, banner and interstitial requests are dropped and reward-video
//    requests answer AdsMediationNotInitialized; a refused reward-video request runs no callback.
//  - Every request gets a request object of its own, so a late callback of an earlier ad never
//    reaches a later request's callbacks. Per request, each callback runs at most once whatever
//    the adapter repeats, and a failure to display closes the request: the action form runs
//    exactly one of its two actions, the first only for a video the close reports as earned.
//  - Callbacks hold the manager by reference and do nothing once it is destroyed.
//  - The availability broadcast (OnRewardVideoAvailabilityChange) is checked every 2 s of
//    unscaled time while mediation is ready and raised only on a change; the check allocates
//    nothing.
//  - The banner helper (BannerHelpManager) follows OnBannerShown and OnBannerHidden from Start.
//  - OnAdTrace carries one line per ad event ("interstitial shown", "reward granted Debug") and
//    OnAdTally what the batch counts; adapters report the SDK's own events through ReportAdEvent.
// Main thread only; adapters bring SDK callbacks to the main thread first.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdEvents.h"
#include "ads/AdsInterstitialPreview.h"
#include "ads/IMediationNetwork.h"
#include "ads/InterstitialHandler.h"
#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

struct AdsMediation;

// The immediate answer of a reward-video request.
enum class eRewardVideoCallResult {
  Success = 0,
  AdsMediationNotInitialized = 1,
  AdsMediationIsDisabledByRemoteSettings = 2,
  RewardVideoIsDisabledByRemoteSettings = 3,
  RewardVideoIsNotAvailable = 4,
};
const char* RewardVideoCallResultName(eRewardVideoCallResult r);  // "RewardVideoIsNotAvailable"

struct RewardVideoPlacementIDs {
  static constexpr std::string_view None = "None";
  static constexpr std::string_view LevelFailedRevive_ReviveRV = "LevelFailedRevive_ReviveRV";
  static constexpr std::string_view LevelCompleted_ClaimRV = "LevelCompleted_ClaimRV";
  static constexpr std::string_view LevelCompleted_ClaimItem = "LevelCompleted_ClaimItem";
  static constexpr std::string_view Debug = "Debug";
};

enum class eAdKind { Banner, Interstitial, Rewarded };
const char* AdKindName(eAdKind kind);  // "banner", "interstitial", "rewarded"

// What the batch report counts.
enum class eAdTally { InterstitialShown, RewardedShown, RewardedWatched, RewardGranted };

class AdsManager;

class AdsManagerBase : public Singleton<AdsManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::AdsManager);
  static constexpr float k_RVAvailbilityCounterCheckerTimer = 2.0f;

  using Action = std::function<void()>;

  // Settings (the scene's tuned values are set before the manager wakes).
  bool AdsAlwaysAvailableInEditor = false;
  bool AutoShowBanner = true;
  float BannerDelayStart = 1.0f;  // unscaled seconds
  int RemoteConfigTimeoutSeconds = 0;
  bool ShowInterstitialPreview = true;
  engine::Ref<::VantrelSDKSlim::AdsInterstitialPreview> AdsInterstitialPreview;
  bool IsInit = false;

  // Global event objects: their handlers are copied into every request of that kind.
  static inline BannerEvents BannerEventsGlobal;
  static inline InterstitialEvents InterstitialEventsGlobal;
  static inline RewardVideoEvents RewardVideoEventsGlobal;
  static inline engine::Event<> OnAdsMediationInitialized;
  static inline engine::Event<> OnBannerShown;
  static inline engine::Event<> OnBannerHidden;
  // True when a reward video became available, false when none is.
  static inline engine::Event<bool> OnRewardVideoAvailabilityChange;
  static inline engine::Event<std::string_view> OnAdTrace;
  static inline engine::Event<eAdTally> OnAdTally;

  AdsManagerBase();
  ~AdsManagerBase() override;

  void OnAwakeEvent() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool i_Paused) override;

  // The adapter seam: the scene's adapter is found among the manager's descendants at wake-up,
  // or plugged in here (a component adapter is dropped once destroyed). Null unplugs.
  void SetNetwork(IMediationNetwork* i_Network);
  IMediationNetwork* Network() const;
  // Where UseDummyAdsOnDevice is read (the root configuration's section by default).
  void SetMediationSettings(AdsMediation* i_Settings) { m_MediationSettings = i_Settings; }
  bool UseDummyAdsOnDevice() const;

  InterstitialHandler& Pacing() { return m_InterstitialHandler; }

  // Requests.
  void ShowBanner(BannerShown i_ShownCallback, std::string_view i_PlacementId, BannerHidden i_HiddenCallback,
                  BannerFailed i_FailedCallback, BannerDestroyed i_DestroyedCallback);
  void HideBanner();
  void DestroyBanner();
  void LoadInterstitial();
  void ShowInterstitial(InterstitialShown i_InterstitialShown, std::string_view i_PlacementId,
                        InterstitialOpen i_InterstitialOpen, InterstitialClose i_InterstitialClose,
                        InterstitialShownFail i_InterstitialShownFail);
  eRewardVideoCallResult ShowRewardVideo(RewardVideoSuccess i_SuccessCallback, std::string_view i_PlacementName,
                                         RewardVideoOpen i_OpenCallback, RewardVideoClose i_CloseCallback,
                                         RewardVideoFail i_FailCallback);
  // The form the game uses: when the video goes away exactly one action runs, the first only
  // when the reward was earned.
  eRewardVideoCallResult ShowRewardVideo(Action i_CloseWithSuccessCallback, Action i_CloseWithFailCallback,
                                         std::string_view i_PlacementName);

  // Queries.
  bool IsRewardVideoLoaded() const;
  bool IsInterstitialLoaded() const;
  bool IsAdsMediationRemotelyEnabled() const;
  bool IsBannerRemotelyEnabled() const;
  bool IsInterstitialRemotelyEnabled() const;
  bool IsRewardVideoRemotelyEnabled() const;
  bool WasInitMediationCalled() const { return m_WasInitMediationCalled; }

  // Level hooks, called by the game manager.
  virtual void LevelLoaded();
  virtual void LevelCompleted();
  virtual void LevelFailed();
  // Asks the pacing about the level just played (the stored level when none is given).
  virtual void TryShowInterstitial(bool i_IsLevelCompleted, std::optional<int> i_Level = std::nullopt);

  void InitMediation();
  void OnFirebaseRemotConfigUpdated(bool i_UpdateResult);
  void ShowMediationDebugPanel();

  // Development commands.
  void ShowInterstitialTimedBased_Debug();
  void ShowInterstitialNormal_Debug();
  void ShowRewardVideo_Debug();
  void InvokeInterstitialShown();
  void InvokeBannerShown();
  void InvokeBannerHidden();
  void InvokeDestroyBanner();
  // A developer shortcut key was pressed.
  void OnShortcutKeyPressed();

  // Trace and tallies; adapters report what only the SDK sees ("loaded", "load-failed", "hidden").
  static void ReportAdEvent(eAdKind i_Kind, std::string_view i_Event);
  void ReportInterstitialSkipped(std::string_view i_Reason);

 protected:
  virtual void ShowInterstitialOnLaunch();

 private:
  struct RewardRequest;
  struct InterstitialRequest;

  void RemoteConfigTimeout();
  void onMediationInitialized();
  void DelayedStart();
  void showInterstitialNow(const std::shared_ptr<InterstitialEvents>& events);
  void finishRewardVideo(RewardRequest& request, bool i_Earned);
  void onBannerShown(const std::string& placement);
  void onBannerHidden(const std::string& placement);
  void logError(std::string_view what) const;

  IMediationNetwork* m_Network = nullptr;
  engine::ObjectHandle m_NetworkLife;
  bool m_NetworkIsObject = false;
  AdsMediation* m_MediationSettings = nullptr;
  InterstitialHandler m_InterstitialHandler;

  std::shared_ptr<BannerEvents> m_BannerEventsDummy;
  std::shared_ptr<InterstitialEvents> m_InterstitialEventsDummy;
  std::shared_ptr<RewardVideoEvents> m_RewardVideoCallbacksDummy;

  float m_RVAvailbilityCounterChecker = k_RVAvailbilityCounterCheckerTimer;
  bool m_RVAvailabilityState = false;
  bool m_WasInitMediationCalled = false;
  bool m_IsInitWindowOver = false;  // the update or the time-out has come
  bool m_IsLevelCompleted = false;
  bool m_IsRewardVideoShownOnThisLevel = false;
  bool m_IsLaunchInterstitialSubscribed = false;
  bool m_IsDelayedStartDone = false;
  bool m_IsAutoBannerRequested = false;
};

class AdsManager : public AdsManagerBase {};

}  // namespace VantrelSDKSlim
