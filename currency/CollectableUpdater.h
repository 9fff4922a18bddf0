// Counters: an amount text, an icon and the point icons land on. The updater follows the stored
// amount of its type: it shows every change with a pop and sprays icons out of itself.
// Rules:
//  - The text is the plain integer, or the authored text captured at first use as a "{0}"
//    format (an authored text without a placeholder formats as "{0}"), applied to the short
//    form when big numbers are hidden.
//  - Nothing runs per frame while the counter is still; a change formats into reused storage.
#pragma once
#include <string>

#include "core/CollectableAnimationData.h"
#include "core/eCollectableType.h"
#include "currency/CollectableSender.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim::Collectable {

class CollectableContainer : public engine::Component {
 public:
  engine::Ref<engine::Text> m_CollectableText;    // "Collectable Text", then "CoinText"
  engine::Ref<engine::UiRect> m_CollectableIcon;  // "Collectable Icon", then "CoinIcon"
  engine::Ref<engine::UiRect> m_MoveTarget;       // "Collectable Move Target", then "CoinMoveTarget"
  bool m_IsUseTextFormat = true;
  bool m_IsHideBigNumbers = true;
  float PopScale = 1.25f;
  float PopDuration = 0.18f;

  const engine::UiRect* MoveTarget() const { return m_MoveTarget.Get(); }
  void SetRefs() override;
  void Awake() override { SetRefs(); }
  void Update() override;
  virtual void SetCollectableValue(int i_Value, bool i_PopAnim);
  int PopCount() const { return m_Pops; }

 protected:
  CountText m_Text;
  float m_PopTime = -1;
  int m_Pops = 0;
};

class CollectableUpdater : public CollectableContainer {
 public:
  eCollectableType m_CollectableType = eCollectableType::Coin;
  eCollectableReceiveAnimType m_ReceiverType = eCollectableReceiveAnimType::Default;
  bool m_IsOverrideAnimData = false;
  ReceiveAnimData m_OverrideAnimData;

  eCollectableType CollectableType() const { return m_CollectableType; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnCollectableAmountChanged(eCollectableType i_Type, int i_EarnAmount, int i_ResultAmount);
  // Icons of the running spray still to leave.
  int SprayLeft() const { return m_SprayLeft; }
  int SprayLaunched() const { return m_SprayLaunched; }

 private:
  void sprayDue();
  const ReceiveAnimData& record() const;
  int m_SprayLeft = 0;
  int m_SprayTotal = 0;
  int m_SprayLaunched = 0;
  bool m_SprayIncrease = true;
  double m_NextSpray = 0;
};

}  // namespace VantrelSDKSlim::Collectable
