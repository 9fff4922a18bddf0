// A reward-video button: clicking asks the ads manager for a reward video (the action form, so
// exactly one of the two closings runs), and it is interactable only while one is available,
// following the manager's availability broadcast. Both go through virtual steps.
#pragma once
#include <functional>
#include <string>

#include "ads/AdsManager.h"
#include "engine/base/Event.h"
#include "ui/widgets/buttons/ExtendedButton_FadeAnim.h"

namespace VantrelSDKSlim {

using RewardVideoResultCallback = std::function<void(eRewardVideoCallResult)>;

class ExtendedButton_RV : public ExtendedButton_FadeAnim {
 public:
  // The ads manager's broadcast: true when a reward video becomes available, false when none is.
  static inline engine::Event<bool>& OnRewardVideoAvailabilityChange = AdsManagerBase::OnRewardVideoAvailabilityChange;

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
