/*
 * Turns a base coin amount into a multiplied payout for a watched video, with the multiplier read
 * from where a swinging needle points. OnEnable starts a fresh showing and hands this component's
 * callbacks to the claim button; Update then follows the needle and refreshes the shown amount.
 * When a video starts, the needle's rotation is stored, and the success callback restores it,
 * computes the amount again and sends the coins. The awaiting and paid flags gate these steps, so
 * the start result has to arrive before the success.
 */
#include "ui/widgets/buttons/Button_ClaimMoney_RV_1.h"

#include <cmath>

#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/HUDVariablesEditor.h"
#include "currency/CoinWidgets.h"
#include "currency/CollectableSender.h"
#include "currency/PayoutReason.h"
#include "engine/scene/SceneNode.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "ui/widgets/animators/Rotator.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"

namespace VantrelSDKSlim {

namespace {
// A missing HUD section counts as collectables on. Display and payout both ask here, so they go to
// the same sender.
bool UseCollectables() {
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  return !hud || hud->IsUseCollectables;
}
}  // namespace

// Tests neighbouring pairs of the descending list with both ends included. With {90, 30, -30,
// -90}, 10 gives sector 1, while 30 fits sectors 0 and 1 and gives 0. Writing i + 1 < size() keeps
// an empty list from wrapping the unsigned count; fewer than two angles give -1.
int Button_ClaimMoney_RV_1::SectorOf(float angle, const std::vector<float>& angles) {
  for (size_t i = 0; i + 1 < angles.size(); ++i)
    if (angles[i + 1] <= angle && angle <= angles[i]) return static_cast<int>(i);
  return -1;
}

float Button_ClaimMoney_RV_1::ScreenAngle(const engine::Quat& rotation) {
  float a = rotation.EulerAngles().z;
  // Rounding may put a half turn a hair past 180; it stays the half turn.
  constexpr float kSlack = 1e-3f;
  // 350 becomes -10, while 180.0005 becomes 180. Without the slack the latter would turn into
  // -179.9995, the opposite end of the dial.
  if (a > 180 + kSlack) a -= 360;
  else if (a > 180) a = 180;
  // The range is open at the bottom, so -180 is reported as 180.
  if (a <= -180) a += 360;
  return a;
}

// The senders are looked up under the claim button, or under this node when there is no such
// button. Parts that are not found stay null, and the other methods test for that.
void Button_ClaimMoney_RV_1::SetRefs() {
  engine::SceneNode* self = Node();
  m_ClaimRV = self->GetComponentInChildren<ExtendedButton_RV>(true);
  engine::SceneNode* button = m_ClaimRV ? m_ClaimRV->Node() : self;
  m_MultipliedCoinSender = button->GetComponentInChildren<Collectable::CollectableSender>(true);
  m_MultipliedCoinSenderLegacy = button->GetComponentInChildren<CoinSender>(true);
  m_RewardArrowTransform = ExtensionMethods::FindDeepChild(self, "Reward Arrow");
  m_RewardArrowRotator = m_RewardArrowTransform ? m_RewardArrowTransform->GetComponent<Rotator>() : nullptr;
  engine::SceneNode* group = ExtensionMethods::FindDeepChild(self, "Coin Group Reward");
  m_CoinGroupScaler = group ? group->GetComponent<Scaler>() : nullptr;
}

bool Button_ClaimMoney_RV_1::claimInteractable() const {
  const ExtendedButton_RV* claim = m_ClaimRV.Get();
  return claim && claim->Interactable;
}

void Button_ClaimMoney_RV_1::OnEnable() {
  // Pick and multiplier must be reset together: sector 0 pays 0 + 2, and CalculateMoneyToReceiveRV
  // skips the update when the sector equals the last pick.
  m_LastMultiplierPick = 0;
  m_MoneyMultiplier = 2;
  m_AwaitingVideo = false;
  m_Paid = false;
  m_Cancelled = false;
  const MenuVariablesEditor& menu = MenuSettings();
  // Angles already present win; the menu's list fills in only when there are none, and is then
  // kept for later showings.
  if (m_MultiplierAngles.empty()) m_MultiplierAngles = menu.RV_MultiplierAngles;
  if (Rotator* needle = m_RewardArrowRotator.Get()) {
    needle->Duration = menu.RV_NeedleRotationDuration;
    needle->Ease = menu.RV_NeedleRotationEase;
  }
  if (ExtendedButton_RV* claim = m_ClaimRV.Get()) {
    engine::Ref<Button_ClaimMoney_RV_1> self(this);
    // Setup applies the video's availability before it adds the interactivity callback, so the
    // initial state is not reported to this component. Update therefore asks claimInteractable
    // itself when it starts the needle.
    claim->Setup(
        [self](eRewardVideoCallResult r) {
          if (auto* b = self.Get()) b->RewardVideoButtonCallback(r);
        },
        [self] {
          if (auto* b = self.Get()) b->ClaimRewardSuccess();
        },
        [self] {
          if (auto* b = self.Get()) b->ClaimRewardFailed();
        },
        std::string(kPlacement),
        [self](bool v, eButtonInteractivityChangeReason reason) {
          if (auto* b = self.Get()) b->OnClaimInteractivityChanged(v, reason);
        });
  }
  // The needle's own animator resets it when it is enabled, which may come after this: the
  // swing starts with the first frame.
  m_StartNeedle = true;
  UpdateMoneyToReceivedRV();
}

// Once the wait is dropped here, a video that ends after the button was hidden finds nothing
// awaited and pays nothing.
void Button_ClaimMoney_RV_1::OnDisable() {
  m_AwaitingVideo = false;
  if (m_ResetEventsOnDisable) ResetEvents();
}

void Button_ClaimMoney_RV_1::Update() {
  if (m_StartNeedle) {
    m_StartNeedle = false;
    // The needle swings only if the button can be clicked; otherwise it rests at its reset
    // position until OnClaimInteractivityChanged restarts it.
    if (Rotator* needle = m_RewardArrowRotator.Get(); needle && !m_AwaitingVideo && !m_Paid) {
      if (claimInteractable()) needle->RestartAnimation();
      else needle->ResetValues();
    }
  }
  const ExtendedButton_RV* claim = m_ClaimRV.Get();
  if (!claim || m_AwaitingVideo || m_Paid) return;
  if (claim->Interactable || !claim->DisableVisualOnClick) CalculateMoneyToReceiveRV(true);
}

void Button_ClaimMoney_RV_1::Set(int amount, ResultCallback result, Callback success, Callback failed,
                                 Callback completed) {
  SetCoins(amount);
  SetEvents(std::move(result), std::move(success), std::move(failed), std::move(completed));
}

void Button_ClaimMoney_RV_1::SetCoins(int value) {
  m_MoneyToReceive = value;
  UpdateMoneyToReceivedRV();
}

// Empty callbacks are skipped, so the events hold only callable entries.
void Button_ClaimMoney_RV_1::SetEvents(ResultCallback result, Callback success, Callback failed, Callback completed) {
  if (result) m_OnRewardVideoCallback.Add(std::move(result));
  if (success) m_OnClaimSuccess.Add(std::move(success));
  if (failed) m_OnClaimFailed.Add(std::move(failed));
  if (completed) m_OnClaimCompleted.Add(std::move(completed));
}

void Button_ClaimMoney_RV_1::ResetEvents() {
  m_OnRewardVideoCallback.Clear();
  m_OnClaimSuccess.Clear();
  m_OnClaimFailed.Clear();
  m_OnClaimCompleted.Clear();
}

void Button_ClaimMoney_RV_1::CalculateMoneyToReceiveRV(bool animate) {
  const engine::SceneNode* needle = m_RewardArrowTransform.Get();
  if (!needle) return;
  const int sector = SectorOf(ScreenAngle(needle->LocalRotation()), m_MultiplierAngles);
  // Leaving early on an unchanged sector limits the refresh and the pop to the moments when the
  // needle crosses a boundary.
  if (sector < 0 || sector == m_LastMultiplierPick) return;
  m_LastMultiplierPick = sector;
  // Sector 2 gives a multiplier of 4, so a base of 90 shows 360.
  m_MoneyMultiplier = sector + 2;
  UpdateMoneyToReceivedRV();
  if (Scaler* pop = m_CoinGroupScaler.Get(); pop && animate) pop->RestartAnimation();
}

// The settings alone choose the branch: with collectables on and no collectable sender, the legacy
// sender is not used instead.
void Button_ClaimMoney_RV_1::UpdateMoneyToReceivedRV() {
  if (UseCollectables()) {
    if (Collectable::CollectableSender* sender = m_MultipliedCoinSender.Get()) sender->Set(MoneyToReceivedRV());
  } else if (CoinSender* legacy = m_MultipliedCoinSenderLegacy.Get()) {
    legacy->SetCoins(MoneyToReceivedRV());
  }
}

// Success here means that the video started, not that it was watched. The needle is paused before
// its rotation is stored. Listeners receive the result in every case, even after a cancel.
void Button_ClaimMoney_RV_1::RewardVideoButtonCallback(eRewardVideoCallResult result) {
  if (result == eRewardVideoCallResult::Success && IsActiveAndEnabled() && !m_Paid && !m_Cancelled) {
    if (Rotator* needle = m_RewardArrowRotator.Get()) needle->PauseAnimation();
    if (engine::SceneNode* arrow = m_RewardArrowTransform.Get()) m_LastPickedAngle = arrow->Rotation();
    m_AwaitingVideo = true;
  }
  m_OnRewardVideoCallback.Raise(result);
}

void Button_ClaimMoney_RV_1::ClaimRewardSuccess() {
  // A video that ends after its screen moved on (closed, reset, another choice) pays nothing.
  if (!m_AwaitingVideo || m_Paid || !IsActiveAndEnabled()) return;
  // Both flags change before anything is sent, so a success that comes back in during the payout
  // is stopped by the check above.
  m_AwaitingVideo = false;
  m_Paid = true;
  if (Rotator* needle = m_RewardArrowRotator.Get()) needle->PauseAnimation();
  if (engine::SceneNode* arrow = m_RewardArrowTransform.Get()) arrow->SetRotation(m_LastPickedAngle);
  CalculateMoneyToReceiveRV(false);
  // CalculateMoneyToReceiveRV returns early when the sector has not changed, so the amount is
  // pushed to the sender explicitly before sending.
  UpdateMoneyToReceivedRV();
  engine::Ref<Button_ClaimMoney_RV_1> self(this);
  auto completed = [self] {
    if (auto* b = self.Get()) b->m_OnClaimCompleted.Raise();
  };
  {
    // The payout reason is in scope just for this block; it ends before the success event is
    // raised.
    Collectable::PayoutReason::Scope reason(kPlacement);
    if (UseCollectables()) {
      if (Collectable::CollectableSender* sender = m_MultipliedCoinSender.Get()) sender->Send(completed);
      else completed();
    } else if (CoinSender* legacy = m_MultipliedCoinSenderLegacy.Get()) {
      legacy->SendCoins(completed);
    } else {
      completed();
    }
  }
  m_OnClaimSuccess.Raise();
}

void Button_ClaimMoney_RV_1::ClaimRewardFailed() {
  if (!m_AwaitingVideo || !IsActiveAndEnabled()) return;
  // The claim button applies availability after this callback returns. The wait has to be over by
  // then, or OnClaimInteractivityChanged would ignore the change and the needle would not restart.
  m_AwaitingVideo = false;
  if (claimInteractable()) {
    if (Rotator* needle = m_RewardArrowRotator.Get()) needle->ContinueAnimation();
  } else {
    m_LastMultiplierPick = 0;
    m_MoneyMultiplier = 2;
    UpdateMoneyToReceivedRV();
    if (Rotator* needle = m_RewardArrowRotator.Get()) needle->ResetValues();
  }
  m_OnClaimFailed.Raise();
}

void Button_ClaimMoney_RV_1::OnClaimInteractivityChanged(bool value, eButtonInteractivityChangeReason) {
  Rotator* needle = m_RewardArrowRotator.Get();
  // While a video is pending or paid, the needle must stay on the picked angle. The claim button
  // disables itself right after a click, and that change is ignored here.
  if (!needle || m_AwaitingVideo || m_Paid) return;
  if (value) needle->RestartAnimation();
  else needle->PauseAnimation();
}

}  // namespace VantrelSDKSlim
