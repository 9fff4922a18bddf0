// The shop's entry button on the start screen. Its badge shows, and its picture pulses, while
// some tab of the shop could sell a random unlock now (coins at the tab's price and an item the
// level allows). It follows the open shop's tab badges and, while the shop is closed, works the
// answer out itself on every coin change (in either coin presentation) and every unlock.
#pragma once
#include "core/eCollectableType.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "shop/ItemData.h"
#include "shop/ShopTypes.h"

namespace VantrelSDKSlim {
class ExtendedButton;
class Scaler;
}  // namespace VantrelSDKSlim

namespace VantrelSDKSlim::Shop {

class OpenShopButton : public engine::Component {
 public:
  eItemType m_ShopType = eItemType::Skin;
  engine::Ref<ExtendedButton> m_Button;
  engine::Ref<Scaler> m_Scaler;                   // on "ButtonImage"
  engine::Ref<engine::SceneNode> m_Notification;  // "Notification"

  bool IsBadgeShown() const;
  // Whether some tab of the shop can sell a random unlock now.
  static bool IsRandomUnlockAffordable(eItemType i_Type);

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { refresh(); }

 private:
  void show(bool i_Show);
  void refresh();
  void onUpdateNotification(bool i_Show) { show(i_Show); }
  void onCoinsAmountChanged(int) { refresh(); }
  void onCollectableAmountChanged(Collectable::eCollectableType i_Type, int, int);
  void onUnlockItem(const ItemData&) { refresh(); }

  bool m_Shown = false;
  bool m_Known = false;
};

}  // namespace VantrelSDKSlim::Shop
