// The shop's one entry point: opens and closes the shop screen, keeps the active shop, the
// stored selection of each shop and the preview of a locked item, unlocks items, answers
// catalogue queries and picks the level-reward item to fill towards.
// Rules:
//  - The selected item of a shop is the index stored under its type's name ("Skin"), default 0.
//  - A preview (SelectItem(x, true)) never touches the stored selection; any real selection or
//    ResetSelection ends it.
//  - Look-ups of a type the catalogue lacks give empty results (GetSelectedItem an empty record
//    with Index -1); callers that may meet one ask IsShopItemExist first.
//  - Every change is announced through the static events below.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "shop/ItemData.h"
#include "shop/ShopData.h"
#include "shop/ShopTypes.h"
#include "shop/ShopsData.h"

namespace VantrelSDKSlim::Shop {

class ShopManager : public Singleton<ShopManager> {
 public:
  using ItemEvent = engine::Event<const ItemData&>;
  using ShopEvent = engine::Event<eItemType>;

  static constexpr std::string_view kShopScreen = "Screen_Shop";

  static inline ItemEvent OnSelectItem;  // a selection, a preview, the shop opening, a preview ending
  static inline ItemEvent OnUnlockItem;
  static inline ItemEvent OnClickItem;   // a grid item tapped, before any selection logic
  static inline ShopEvent OnShopOpen;
  static inline ShopEvent OnShopClose;

  eItemType m_ActiveShop = eItemType::Skin;
  bool m_IsPossibleElementSelected = false;

  void OnEnable() override;
  void OnDisable() override;

  // Screen control.
  void OpenShop(eItemType i_Type);
  void CloseShop(eItemType i_Type);
  void CloseShop();

  // Selection.
  void SelectItem(const ItemData& i_Item, bool i_IsPossible);
  void ClickItem(const ItemData& i_Item);
  void ResetSelection();
  const ItemData& SelectedItem() const { return GetSelectedItem(m_ActiveShop); }
  const ItemData& GetSelectedItem(eItemType i_ItemType) const;
  static int StoredSelectedIndex(eItemType i_ItemType);

  // Unlocking.
  void UnlockItem(const ItemData& i_Item);
  void LockAllItems(eItemType i_Type) const;
  void UnlockAllItems(eItemType i_Type) const;

  // Catalogue queries.
  const ShopsData* ShopData() const;
  const Shop::ShopData* GetShopData(eItemType i_Type) const;
  const std::vector<ItemData>& GetItems(eItemType i_Type) const;
  const std::vector<ItemData>& GetCurrentItems() const { return GetItems(m_ActiveShop); }
  const std::vector<eItemRarity>& GetUsedRarity(eItemType i_Type) const;
  const std::vector<eItemRarity>& GetCurrentUsedRarity() const { return GetUsedRarity(m_ActiveShop); }
  const std::vector<ItemData>& GetItemsByRarity(eItemType i_Type, eItemRarity i_Rarity) const;
  // The active shop's items of one rarity, by Order.
  std::vector<ItemData> GetCurrentItemsByRarity(eItemRarity i_Rarity) const;
  std::vector<std::string> GetItemNames(eItemType i_Type) const;
  bool IsShopItemExist(eItemType i_Type) const { return GetShopData(i_Type) != nullptr; }
  engine::Color GetItemRarityColorEditor(eItemRarity i_Rarity) const;
  engine::Color GetUnlockMethodColorEditor(eItemUnlockMethod i_Method) const;

  // Level rewards: the nearest item whose RequiredLevel is at least the level (next) or below
  // it (previous); the first in catalogue order wins a tie; nullptr when none qualifies. The
  // forms without a level answer for the stored current level minus one.
  const ItemData* GetItemToFill(int i_LevelNumber) const;
  const ItemData* GetCurrentItemToFill() const;
  const ItemData* GetPreviousItemToFill(int i_LevelNumber) const;
  const ItemData* GetPreviousItemToFill() const;

  // Coins through the storage manager.
  int CoinsAmount() const;
  void SetCoinsAmount(int i_Amount);

 private:
  void onCoinsAmountChanged(int i_Amount);
  static int currentLevel();
};

}  // namespace VantrelSDKSlim::Shop
