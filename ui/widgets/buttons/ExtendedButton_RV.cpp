/*
 * Ties a button to rewarded videos: it is clickable while a video is loaded, and a click shows
 * one. Both Setup overloads end in commonSetup, which wraps the owner's callbacks so that the
 * button's own state is updated around them. Availability changes arrive through a shared event
 * that the button joins and leaves with listen.
 */
#include "ui/widgets/buttons/ExtendedButton_RV.h"

#include "ads/AdsManager.h"

namespace VantrelSDKSlim {

// No ads manager counts as no video loaded.
bool ExtendedButton_RV::isRewardVideoLoaded() const {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->IsRewardVideoLoaded();
}

eRewardVideoCallResult ExtendedButton_RV::showRewardVideo(ClickCallback success, ClickCallback fail,
                                                          const std::string& placement) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return eRewardVideoCallResult::AdsMediationNotInitialized;
  return ads->ShowRewardVideo(std::move(success), std::move(fail), placement);
}

// The flag mirrors the subscription, so repeated calls neither add the handler twice nor remove
// one that is not there.
void ExtendedButton_RV::listen(bool value) {
  if (value == m_IsAutoInteractivityEventSetup) return;
  m_IsAutoInteractivityEventSetup = value;
  if (value) OnRewardVideoAvailabilityChange.Add(this, &ExtendedButton_RV::onRewardVideoAvailabilityChange);
  else OnRewardVideoAvailabilityChange.Remove(this, &ExtendedButton_RV::onRewardVideoAvailabilityChange);
}

void ExtendedButton_RV::applyInteractable(bool value, eButtonInteractivityChangeReason reason) {
  ExtendedButton::SetInteractable(value, reason);
  // A clicked button may keep its full colours while it waits.
  if (!DisableVisualOnClick && (reason == eButtonInteractivityChangeReason::Manual || m_IsShowingAd))
    SetAssetsState(eButtonState::Normal);
}

void ExtendedButton_RV::commonSetup(RewardVideoResultCallback result, ClickCallback success, ClickCallback fail,
                                    std::string placement, InteractivityChangedCallback changed) {
  m_IsShowingAd = false;
  engine::Ref<ExtendedButton_RV> self(this);
  auto onSuccess = [self, success] {
    ExtendedButton_RV* b = self.Get();
    if (!b) return;
    b->m_IsShowingAd = false;
    // The owner's callback runs before the button is disabled, so it still sees the state from the
    // time of the ad.
    if (success) success();
    if (b->DisableButtonAfterAdShown) {
      // Leaving the availability event first keeps the next loaded video from enabling a button
      // that has done its job.
      b->listen(false);
      b->applyInteractable(false, eButtonInteractivityChangeReason::Manual);
    }
  };
  auto onFail = [self, fail] {
    ExtendedButton_RV* b = self.Get();
    if (!b) return;
    b->m_IsShowingAd = false;
    if (fail) fail();
    // Whether a retry is possible depends on another video being loaded by now; the owner's
    // failure callback has already run.
    b->applyInteractable(b->isRewardVideoLoaded(), eButtonInteractivityChangeReason::RV_Availability);
  };
  OnClick.Add([self, result, onSuccess, onFail, placement] {
    ExtendedButton_RV* b = self.Get();
    if (!b) return;
    eRewardVideoCallResult r = b->showRewardVideo(onSuccess, onFail, placement);
    // Set before the owner hears the result, so availability changes during the ad can keep the
    // normal look in applyInteractable.
    b->m_IsShowingAd = r == eRewardVideoCallResult::Success;
    if (result) result(r);
    // The button is disabled whatever the result was; while it listens, an availability change can
    // enable it again.
    b->applyInteractable(false, eButtonInteractivityChangeReason::Manual);
  });
  if (changed) OnInteractivityChanged.Add(std::move(changed));
}

void ExtendedButton_RV::Setup(RewardVideoResultCallback result, ClickCallback success, ClickCallback fail,
                              std::string placement, InteractivityChangedCallback changed) {
  if (_IsSetup) return;
  SetIsSetup(true);
  m_IsShowingAd = false;
  listen(true);
  applyInteractable(isRewardVideoLoaded(), eButtonInteractivityChangeReason::RV_Availability);
  commonSetup(std::move(result), std::move(success), std::move(fail), std::move(placement), std::move(changed));
}

void ExtendedButton_RV::Setup(const Animation::TweenData& data, RewardVideoResultCallback result,
                              ClickCallback success, ClickCallback fail, std::string placement,
                              InteractivityChangedCallback changed) {
  if (_IsSetup) return;
  // Must come before commonSetup: it clears the interactivity listeners in SetEvents, and would
  // drop the owner's if they were already added.
  ExtendedButton_FadeAnim::Setup(data);
  commonSetup(std::move(result), std::move(success), std::move(fail), std::move(placement), std::move(changed));
}

// Replaces the plain enabling at the end of the delay: the button starts listening here and is
// enabled only if a video is loaded.
void ExtendedButton_RV::OnFadeAnimDelayCallback() {
  listen(true);
  applyInteractable(isRewardVideoLoaded(), eButtonInteractivityChangeReason::RV_Availability);
}

void ExtendedButton_RV::onRewardVideoAvailabilityChange(bool available) {
  applyInteractable(available, eButtonInteractivityChangeReason::RV_Availability);
}

// Passes RV_Availability instead of the base class's Manual, so a button with DisableVisualOnClick
// off still shows its disabled look, unless an ad is showing.
void ExtendedButton_RV::SetInteractable(bool value) {
  SetInteractable(value, eButtonInteractivityChangeReason::RV_Availability);
}

void ExtendedButton_RV::SetInteractable(bool value, eButtonInteractivityChangeReason reason) {
  if (reason == eButtonInteractivityChangeReason::Reset) {  // the plain reset step: flag only
    ExtendedButton::SetInteractable(value, reason);
    return;
  }
  // Disabling also stops listening, so a video that loads later does not undo it. Enabling listens
  // even when no video is loaded yet, and the button turns on once one is.
  listen(value);
  applyInteractable(value && isRewardVideoLoaded(), reason);
}

void ExtendedButton_RV::ResetState() {
  listen(false);
  ExtendedButton_FadeAnim::ResetState();
  listen(false);  // completing a pending delay listens again
}

}  // namespace VantrelSDKSlim
