// A reward-video button: clicking shows a reward video, and it is interactable only while one
// is available. The ads manager cannot show videos yet, so requests answer "not available"
// and availability comes from IsRewardVideoLoaded; both go through virtual steps.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Event.h"
#include "ui/widgets/buttons/ExtendedButton_FadeAnim.h"

namespace VantrelSDKSlim {

enum class eRewardVideoCallResult {
  Success = 0,
  AdsMediationNotInitialized = 1,
  AdsMediationIsDisabledByRemoteSettings = 2,
  RewardVideoIsDisabledByRemoteSettings = 3,
  RewardVideoIsNotAvailable = 4,
};

using RewardVideoResultCallback = std::function<void(eRewardVideoCallResult)>;

class ExtendedButton_RV : public ExtendedButton_FadeAnim {
 public:
  // Raised with true when a reward video becomes available and false when none is.
  static inline engine::Event<bool> OnRewardVideoAvailabilityChange;

  bool DisableButtonAfterAdShown = true;
  bool DisableVisualOnClick = true;

  void Setup(RewardVideoResultCallback i_RewardVideoCallResult, ClickCallback i_CloseWithSuccessCallback,
             ClickCallback i_CloseWithFailCallback, std::string i_PlacementID,
             InteractivityChangedCallback i_OnInteractivityChanged);
  void Setup(const Animation::TweenData& i_TweenData, RewardVideoResultCallback i_RewardVideoCallResult,
             ClickCallback i_CloseWithSuccessCallback, ClickCallback i_CloseWithFailCallback,
             std::string i_PlacementID, InteractivityChangedCallback i_OnInteractivityChanged);

  void ResetState() override;
  void SetInteractable(bool i_Value) override;
  void SetInteractable(bool i_Value, eButtonInteractivityChangeReason i_Reason) override;
  void OnFadeAnimDelayCallback() override;
  virtual void onRewardVideoAvailabilityChange(bool i_Available);

  bool IsShowingAd() const { return m_IsShowingAd; }
  bool IsListeningToAvailability() const { return m_IsAutoInteractivityEventSetup; }

 protected:
  virtual bool isRewardVideoLoaded() const;
  virtual eRewardVideoCallResult showRewardVideo(ClickCallback i_CloseWithSuccess, ClickCallback i_CloseWithFail,
                                                 const std::string& i_PlacementName);

 private:
  void commonSetup(RewardVideoResultCallback result, ClickCallback success, ClickCallback fail, std::string placement,
                   InteractivityChangedCallback changed);
  void applyInteractable(bool value, eButtonInteractivityChangeReason reason);
  void listen(bool value);

  bool m_IsShowingAd = false;
  bool m_IsAutoInteractivityEventSetup = false;
};

}  // namespace VantrelSDKSlim
