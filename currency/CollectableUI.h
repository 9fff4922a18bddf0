// The coin presentation of the collectables: pooled icons that fly from where a reward shows to
// the heads-up counter and add their share to the stored amount as they land, the senders that
// launch them, and the counters that follow the stored amount.
// Rules (coins are never lost, never paid twice):
//  - A send books its whole amount as pending in the store at once; each landing adds the icon's
//    value and takes it off the pending in the same frame (one store transaction), so a kill at
//    any moment leaves amount + pending equal to what was paid, and the next start pays the rest.
//  - An icon that stops before landing (its pool takes it back on a game reset, its node is
//    switched off) credits its value in that same frame. A sender switched off mid-send lands its
//    icons in the air and credits the part not yet launched, at once, and runs its completion.
//  - No counter for the type, or an empty pool, credits at once: the whole send, or that icon.
//  - Every icon is lent by the pool (kind CollectableUI) and given back at its landing; the
//    flight is stepped by the icon itself, so a burst allocates nothing once the pool is warm.
//  - While a send runs, a second Send on the same sender is refused with one development error
//    (the first one's sums would be overwritten).
// Not here: the end screens, the claim button and the shop decide what to pay; this only pays.
#pragma once
#include "core/CollectableAnimationData.h"
#include "core/eCollectableType.h"
#include "core/pools/ePoolType.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim::Collectable {

class CollectableSenderBase;

class CollectableUI : public engine::Component {
 public:
  engine::Ref<engine::UiRect> m_RectTransform;
  engine::Ref<engine::Image> m_Image;
  eCollectableType m_CollectableType = eCollectableType::Coin;
  int Value = 0;

  void SetRefs() override;
  void Awake() override { SetRefs(); }
  void Update() override;
  void OnDisable() override;

  // Places the icon over a rectangle (world centre and size) and dresses it for the type.
  void Initialize(const engine::UiRect* i_Source, eCollectableType i_Type);
  void Initialize(engine::Vec3 i_WorldCentre, engine::Vec2 i_Size, eCollectableType i_Type);
  // Flies to the target; the sender hears of the landing (or of an early end), with the value.
  void Send(const engine::UiRect* i_TargetTransform, SendAnimData::eAnimMode i_AnimMode,
            const SendAnimData::BaseAnimData& i_AnimData, CollectableSenderBase* i_Sender);
  // Sprays out of a counter; carries no value.
  void Receive(ReceiveAnimData::eAnimMode i_AnimMode, const ReceiveAnimData::BurstAnimData& i_AnimData);

  bool IsFlying() const { return m_Mode == eFlight::Sending; }
  // Lands at once: credits the value and returns to the pool.
  void LandNow();
  virtual void OnSendComplete();
  virtual void OnReceiveComplete();
  // Where the icon's value goes when it lands, and which pool it comes from.
  virtual void CreditValue(eCollectableType i_Type, int i_Value);
  virtual ePoolType PoolKind() const { return ePoolType::CollectableUI; }

  // Where a rectangle's centre is in world units (screen pixels for screen canvases).
  static engine::Vec3 CentreOf(const engine::UiRect* rect);

 private:
  enum class eFlight { Idle, Sending, Receiving };
  struct Step {
    float Duration = 0;
    float Delay = 0;
    engine::Vec2 Move{};  // relative, canvas units
    engine::Ease MoveEase = engine::Ease::Linear;
    bool ToTarget = false;
    bool Resize = false;
    engine::Vec2 Size{};
    float SizeDuration = 0;
    engine::Ease SizeEase = engine::Ease::Linear;
  };
  void beginStep();
  void finish();
  void credit();
  float canvasScale() const;

  eFlight m_Mode = eFlight::Idle;
  Step m_Steps[3];
  int m_StepCount = 0;
  int m_Step = 0;
  float m_Time = 0;
  engine::Vec3 m_From{}, m_To{};
  engine::Vec2 m_SizeFrom{}, m_SizeTo{};
  engine::Ref<engine::UiRect> m_Target;
  engine::Ref<CollectableSenderBase> m_Sender;
  // The receive spray's extras.
  const ReceiveAnimData::BurstAnimData* m_Spray = nullptr;
  float m_SpinTo = 0;
  bool m_Credited = true;
};

}  // namespace VantrelSDKSlim::Collectable
