// The older coin presentation (the collectables switched off): a counter that follows the single
// coin count ("CoinsAmount"), a reward widget that sends a fixed number of coins to it, and the
// pooled flying coin (kind CoinUI). The flights are the collectables' own.
// Rules beyond the collectables': at most one coin leaves a sender per frame; a coin adds its
// cost to the coin count as it lands, and a send that ends early credits the rest at once. No
// pending ledger: the kill guarantee belongs to the live presentation.
#pragma once
#include <string>

#include "core/CollectableAnimationData.h"
#include "currency/CollectableSender.h"
#include "currency/CollectableUI.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class EarnCoinUI : public Collectable::CollectableUI {
 public:
  int CoinCost() const { return Value; }
  void SetCoinCost(int i_CoinCost) { Value = i_CoinCost; }
  void CreditValue(Collectable::eCollectableType i_Type, int i_Value) override;
  ePoolType PoolKind() const override { return ePoolType::CoinUI; }
};

class CoinContainer : public engine::Component {
 public:
  engine::Ref<engine::Text> m_CoinText;          // "CoinText"
  engine::Ref<engine::UiRect> m_CoinIcon;        // "CoinIcon"
  engine::Ref<engine::UiRect> m_CoinMoveTarget;  // "CoinMoveTarget"
  bool m_IsUseTextFormat = true;

  const engine::UiRect* CoinMoveTarget() const { return m_CoinMoveTarget.Get(); }
  void SetRefs() override;
  void Awake() override { SetRefs(); }
  virtual void SetCoins(int i_Value, bool i_PopAnim);
  int PopCount() const { return m_Pops; }

 protected:
  Collectable::CountText m_Text;
  int m_Pops = 0;
};

class CoinUpdater : public CoinContainer {
 public:
  bool AutoPopAnimation = true;
  void OnEnable() override;
  void OnDisable() override;
  virtual void CoinsChanged(int i_Value);
};

class CoinSender : public Collectable::CollectableSenderBase {
 public:
  engine::Ref<engine::Text> m_CoinText;    // "Coin Text"
  engine::Ref<engine::UiRect> m_CoinIcon;  // "Coin Icon"
  bool m_IsUseTextFormat = true;
  bool m_IsOverrideTarget = false;
  engine::Ref<CoinUpdater> m_CoinsTarget;
  eCoinSenderType m_CoinSenderType = eCoinSenderType::Default;
  EarnObjectUIAnimData m_EarnObjectUIAnimData;  // used with Override
  bool m_IsDecreaseSendAmount = false;

  void SetRefs() override;
  void Awake() override { SetRefs(); }
  void SetCoins(int i_CoinsAmount);
  void SendCoins(Callback i_CompleteCallback);

 protected:
  ePoolType iconKind() const override { return ePoolType::CoinUI; }
  void book(int) override {}
  void creditNow(int i_Amount) override;
  bool onePerFrame() const override { return true; }
  void playHaptic(bool i_Complete) override;
  void onLaunched() override;

 private:
  void showCoins(int i_Value);
  Collectable::CountText m_Text;
};

}  // namespace VantrelSDKSlim
