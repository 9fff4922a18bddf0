// The shop screen: rarity tabs, the grid of the active tab's items, the unlock buttons and a
// picture of the selected (or previewed) item. Opening it puts it in place of the start screen;
// closing it brings that back. The selected (or previewed) skin stands on a stage of its own, far
// from the play, and is filmed into the panel's picture while the shop is enabled.
// Rules:
//  - A random unlock hops a highlight over the tab's lockable slots (never the same slot twice
//    in a row), then unlocks the last one. The price of a coin purchase is taken in the frame the
//    item is unlocked, so both reach the store in one transaction; a sequence that is cut short
//    (the screen closed by a game reset) takes nothing and unlocks nothing.
//  - A random unlock that finds nothing to hop over gives the clicks, tabs and close button back
//    and takes nothing.
//  - A video towards an item counts for the item it was started for.
//  - OnShopUnlock tells every unlock the screen makes: the item, how ("coins", "video" or
//    "videos"), and the coins it took.
#pragma once
#include <string_view>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "shop/ItemData.h"
#include "ui/menus/MenuScreenBase.h"

namespace VantrelSDKSlim {
class ExtendedButton;
namespace Shop {
class ShopItem;
class ShopTab;
class ShopTabController;
class ShopButtonsController;
}  // namespace Shop
}  // namespace VantrelSDKSlim

class Screen_Shop : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  using ItemData = VantrelSDKSlim::Shop::ItemData;
  using ShopItem = VantrelSDKSlim::Shop::ShopItem;
  static constexpr std::string_view kName = "Screen_Shop";
  static inline engine::Event<const ItemData&, std::string_view, int> OnShopUnlock;
  // The picture the preview's camera films the selected (or previewed) skin into.
  static constexpr std::string_view kPreviewPicture = "Render/ShopPreview";

  std::vector<engine::Ref<ShopItem>> m_ShopItems;
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_CloseButton;  // "CloseButton"
  std::vector<engine::Ref<ShopItem>> m_UnlockSequenceList;
  engine::Ref<ShopItem> m_SelectedItem;
  engine::Ref<VantrelSDKSlim::Shop::ShopTabController> m_Tabs;
  engine::Ref<VantrelSDKSlim::Shop::ShopButtonsController> m_Buttons;
  engine::Ref<engine::Image> m_PreviewImage;  // "Preview Image", showing kPreviewPicture
  engine::Ref<engine::SceneNode> m_PreviewStage;  // the 3D preview, filmed while the shop is enabled

  bool IsUnlocking() const { return m_Hopping; }
  int HopIndex() const { return m_Hop; }

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Open(bool i_Animate) override;
  void Close(bool i_Animate) override;
  using MenuScreenBase::Close;
  using MenuScreenBase::Open;

  void UnlockItem(ShopItem* i_ShopItem);

 private:
  void onItemSelect(const ItemData& i_Item);
  void onItemUnlock(const ItemData& i_Item);
  void unlockRandomItem(int i_Price);
  void unlockSelectedItem(const ItemData& i_Item);
  void onTabSelectionChanged(VantrelSDKSlim::Shop::ShopTab* i_Tab);
  void buildHops();
  void startHop();
  void endRequest(bool i_Unlocked);
  void setClicks(bool i_On);
  ShopItem* slotOf(const ItemData& i_Item) const;

  std::vector<engine::Ref<ShopItem>> m_Shuffled;  // the hop draw's scratch list
  bool m_Hopping = false;
  int m_Hop = 0;
  float m_HopWait = 0;
  int m_Price = 0;  // coins the running random unlock takes when it lands
  bool m_ReturnToWelcome = false;
};
