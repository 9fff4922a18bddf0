// The shop's rarity tabs. The controller builds one tab per rarity the open shop uses, in the
// tabs' order, selects the worn item's tab and tells whether any tab carries its badge. A tab's
// badge is due while the coins reach its random-unlock price and it still holds a locked
// random-unlock item the player's level allows.
// Rules:
//  - Badges are recomputed at initialisation, on every unlock and on every coin change, in
//    either coin presentation (the single count or the collectable).
//  - With more rarities than tab objects no tab is built and none is selected.
#pragma once
#include <map>
#include <vector>

#include "core/eCollectableType.h"
#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"
#include "shop/ItemData.h"
#include "shop/TabData.h"

namespace VantrelSDKSlim {
class ExtendedButton;
}

namespace VantrelSDKSlim::Shop {

// A tab's items hold an item the random unlock may give now: locked, won by the random unlock,
// and allowed at the current level.
bool HasRandomUnlockCandidate(const std::vector<const ItemData*>& i_Items, int i_CurrentLevel);
bool HasRandomUnlockCandidate(const std::vector<ItemData>& i_Items, int i_CurrentLevel);

class ShopTab : public engine::Component {
 public:
  using SelectEvent = engine::Event<ShopTab*>;
  static inline SelectEvent OnSelect;
  static inline SelectEvent OnNotificationStateChanged;

  engine::Ref<engine::Text> m_TabText;          // the caption
  engine::Ref<engine::Image> m_TabPanel;        // the background
  engine::Ref<ExtendedButton> m_TabButton;
  engine::Ref<engine::SceneNode> m_Notification;  // "Notification"

  bool IsShowNotification() const;
  const std::vector<const ItemData*>& Items() const { return m_Items; }
  bool IsActive() const { return m_IsActive; }
  eItemRarity TabRarity() const { return m_TabRarity; }
  // The tab's record in the open shop, or none.
  const UniqueTabData* TabData() const;

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;

  void Initialize(eItemRarity i_TabRarity);
  void Activate(bool i_IsAnimate);
  void Deactivate(bool i_IsAnimate);
  void SetButtonInteractable(bool i_Value);
  void UpdateNotification();

 private:
  void paint(bool i_Active, bool i_Animate);
  void onUnlockItem(const ItemData& i_Item);
  void onCoinsAmountChanged(int i_Amount);
  void onCollectableAmountChanged(Collectable::eCollectableType i_Type, int i_Change, int i_Amount);

  std::vector<const ItemData*> m_Items;
  eItemRarity m_TabRarity = eItemRarity::Common;
  bool m_IsActive = false;
};

class ShopTabController : public engine::Component {
 public:
  using SelectionChangedEvent = engine::Event<ShopTab*>;
  using UpdateNotificationEvent = engine::Event<bool>;
  static inline SelectionChangedEvent OnSelectionChanged;
  static inline UpdateNotificationEvent OnUpdateNotification;

  std::map<eItemRarity, engine::Ref<ShopTab>> m_Tabs;
  std::vector<engine::Ref<ShopTab>> m_AllTabs;

  ShopTab* ActiveTab() const { return m_ActiveTab.Get(); }

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void SetTabsInteractable(bool i_Value);
  void onTabSelect(ShopTab* i_Tab);

 private:
  void onShopOpen(eItemType i_Type);
  void onNotificationStateChanged(ShopTab* i_Tab);

  engine::Ref<ShopTab> m_ActiveTab;
};

}  // namespace VantrelSDKSlim::Shop
