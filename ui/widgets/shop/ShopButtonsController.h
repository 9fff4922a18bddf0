// The buttons under the shop's grid: a random unlock for coins, a random unlock for a reward
// video (or, in tabs set up so, a video for coins), and videos towards the previewed video item.
// It shows the set that fits the active tab and the selection, keeps interactivity in step with
// the coins, and asks the shop screen for the unlocks.
// Rules:
//  - A coin purchase only asks: the screen takes the price in the frame it unlocks the item, so
//    the coins and the item reach the store together or not at all.
//  - One request at a time: from a purchase until the screen reports its end (an unlock, or a
//    random unlock that found nothing) every purchase is refused, double taps included.
//  - A video towards an item is credited to the item it was started for.
#pragma once
#include <string_view>

#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"
#include "shop/ItemData.h"

namespace VantrelSDKSlim {
class ExtendedButton;
class ExtendedButton_RV;
namespace Collectable {
class CollectableSender;
}
}  // namespace VantrelSDKSlim

namespace VantrelSDKSlim::Shop {

class ShopTab;

class ShopButtonsController : public engine::Component {
 public:
  enum class eState : int32_t { Idle = 0, Cash = 1, RV = 2 };
  // The price to take when the unlock lands: the random unlock price for coins, 0 for a video.
  using UnlockRandomEvent = engine::Event<int>;
  using UnlockSelectedEvent = engine::Event<const ItemData&>;
  static inline UnlockRandomEvent OnUnlockRandomItem;
  static inline UnlockSelectedEvent OnUnlockSelectedItem;

  engine::Ref<Collectable::CollectableSender> m_CoinSender;
  engine::Ref<ExtendedButton> m_LoseFocusButton;             // "Lose Focus Button"
  engine::Ref<ExtendedButton_RV> m_RVCashButton;             // "RV Cash Button"
  engine::Ref<ExtendedButton_RV> m_RVUnlockRandomButton;     // "RV Unlock Random Button"
  engine::Ref<ExtendedButton_RV> m_RVUnlockButton;           // "RV Unlock Button"
  engine::Ref<ExtendedButton> m_UnlockCashRandomButton;      // "Unlock Cash Random Button"
  engine::Ref<engine::Text> m_RVCashText;                    // "Collectable Text" under the video-for-coins button
  engine::Ref<engine::Text> m_RandomSkinCostText;            // "Random Skin Cost Text"

  eState State() const { return m_State; }
  ShopTab* ActiveShopTab() const { return m_ActiveShopTab.Get(); }
  bool IsBusy() const { return m_Busy; }
  int Price() const;
  int CashPerRV() const;

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;

  // The screen's word that the request has ended (an unlock, or nothing to unlock).
  void OnRequestEnded();
  void onUnlockRandomCashClick();
  void onUnlockRandomRVSuccess();
  void onRVCashSuccess();
  void onRVUnlockSuccess();
  void updateButtonsState();
  void setIdleState();
  void setRVState();
  void setCashState();

 private:
  void setupButtons();
  void hideButtonsIfNothingToUnlock();
  void disableButtonsInteractabe();
  bool hasCandidate() const;
  void onSelectTab(ShopTab* i_Tab);
  void onSelectItem(const ItemData& i_Item);
  void onClickItem(const ItemData& i_Item);
  void onUnlockItem(const ItemData& i_Item);
  void onShopOpen(eItemType i_Type);
  void onLoseFocusButtonClick() { setIdleState(); }

  engine::Ref<ShopTab> m_ActiveShopTab;
  const ItemData* m_PreviousSelectedItem = nullptr;
  const ItemData* m_VideoItem = nullptr;  // the item the running video is for
  eState m_State = eState::Idle;
  bool m_Busy = false;
};

}  // namespace VantrelSDKSlim::Shop
