// The reward-video coin multiplier: a needle swings over a dial of sectors (x2, x3, x4, ...),
// the amount on the button follows the sector under it, and a watched video pays the amount of
// the sector the needle stood on when the video started.
// Rules:
//  - Set and SetEvents add their callbacks to those held: two Sets run every callback twice
//    until ResetEvents (done on disable with m_ResetEventsOnDisable). Owners that must act once
//    guard themselves.
//  - A watched video pays only while it is awaited: after a success result, before the button is
//    disabled and before its owner calls CancelPendingVideo. A late or repeated success pays
//    nothing, so one video pays at most once.
//  - A needle angle outside every sector leaves the multiplier as it is.
#pragma once
#include <string_view>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace VantrelSDKSlim {

namespace Collectable {
class CollectableSender;
}
class CoinSender;
class ExtendedButton_RV;
class Rotator;
class Scaler;

class Button_ClaimMoney_RV_1 : public engine::Component {
 public:
  static constexpr std::string_view kPlacement = "LevelCompleted_ClaimRV";
  using ResultCallback = std::function<void(eRewardVideoCallResult)>;
  using Callback = std::function<void()>;

  int m_MoneyToReceive = 90;
  int m_MoneyMultiplier = 2;
  int MoneyToReceivedRV() const { return m_MoneyToReceive * m_MoneyMultiplier; }
  std::vector<float> m_MultiplierAngles;  // descending; sector i lies between i + 1 and i, pays i + 2
  int m_LastMultiplierPick = 0;
  engine::Quat m_LastPickedAngle = engine::Quat::Identity();
  engine::Ref<ExtendedButton_RV> m_ClaimRV;                                 // the first under this node
  engine::Ref<Collectable::CollectableSender> m_MultipliedCoinSender;       // on that button
  engine::Ref<CoinSender> m_MultipliedCoinSenderLegacy;                     // on that button
  engine::Ref<engine::SceneNode> m_RewardArrowTransform;                    // "Reward Arrow"
  engine::Ref<Rotator> m_RewardArrowRotator;                                // on the needle
  engine::Ref<Scaler> m_CoinGroupScaler;                                    // on "Coin Group Reward"
  bool m_ResetEventsOnDisable = true;

  engine::Event<eRewardVideoCallResult> m_OnRewardVideoCallback;
  engine::Event<> m_OnClaimSuccess, m_OnClaimFailed, m_OnClaimCompleted;

  // The sector holding `i_Angle` (degrees in (-180, 180]); the first wins at a shared boundary;
  // -1 when none does.
  static int SectorOf(float i_Angle, const std::vector<float>& i_Angles);
  // A local rotation's angle about the screen normal, in (-180, 180].
  static float ScreenAngle(const engine::Quat& i_Rotation);

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Set(int i_CoinAmount, ResultCallback i_RewardVideoCallResult, Callback i_OnClaimSuccess,
           Callback i_OnClaimFailed, Callback i_OnClaimCompleted);
  void SetCoins(int i_Value);
  void SetEvents(ResultCallback i_RewardVideoCallResult, Callback i_OnClaimSuccess, Callback i_OnClaimFailed,
                 Callback i_OnClaimCompleted);
  void ResetEvents();
  void CalculateMoneyToReceiveRV(bool i_Animate);
  void UpdateMoneyToReceivedRV();

  void RewardVideoButtonCallback(eRewardVideoCallResult i_Result);
  void ClaimRewardSuccess();
  void ClaimRewardFailed();
  void OnClaimInteractivityChanged(bool i_Value, eButtonInteractivityChangeReason i_Reason);
  // The owner has taken another way out: a video showing now or started later in this showing
  // pays nothing when it ends.
  void CancelPendingVideo() {
    m_AwaitingVideo = false;
    m_Cancelled = true;
  }
  bool IsAwaitingVideo() const { return m_AwaitingVideo; }
  bool HasPaid() const { return m_Paid; }

 private:
  bool claimInteractable() const;
  bool m_AwaitingVideo = false;
  bool m_Paid = false;  // in this showing
  bool m_Cancelled = false;
  bool m_StartNeedle = false;
};

}  // namespace VantrelSDKSlim
