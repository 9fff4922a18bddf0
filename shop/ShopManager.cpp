/*
 * Answers catalogue queries from the configuration and turns selections into a stored index plus
 * static events. A query goes from the parameters section to the shop table and then to one shop;
 * a missing link travels on as null or as a shared empty list. The active shop and the preview
 * flag live in the instance, so OpenShop has to set the shop before SelectedItem or ResetSelection
 * can answer for it.
 */
#include "shop/ShopManager.h"

#include <algorithm>

#include "core/ConfigSections.h"
#include "shop/ShopParametersEditor.h"
#include "core/StorageManagerBase.h"
#include "engine/prefs/PreferenceStore.h"
#include "core/MenuScreens.h"

namespace VantrelSDKSlim::Shop {
namespace {

const ShopParametersEditor* Parameters() {
  return ConfigSections::Get<ShopParametersEditor>();
}

// The queries return references, so their empty answers must outlive the call.
const std::vector<ItemData> s_NoItems;
const std::vector<eItemRarity> s_NoRarities;

const ItemData& NoItem() {
  static const ItemData s_None = [] {
    ItemData none;
    // A default record has index 0, which would pass for the item every player owns.
    none.Index = -1;
    return none;
  }();
  return s_None;
}

// The walk both level-reward searches share: every shop in table order, every item in list
// order; keeps the candidate at the strictly smallest distance.
template <class Distance>
const ItemData* Nearest(const ShopsData* shops, Distance distance) {
  if (!shops) return nullptr;
  const ItemData* best = nullptr;
  long long bestDistance = 0;
  for (const auto& entry : shops->ShopData)
    for (const ItemData& item : entry.second.Items()) {
      const long long d = distance(item);
      // A negative distance rules the item out, so each search decides through its formula which
      // side of the level counts.
      if (d < 0) continue;
      // The first candidate is taken whatever its distance, since bestDistance holds no real value
      // yet. After that, strictly less keeps the earlier item on a tie.
      if (!best || d < bestDistance) {
        best = &item;
        bestDistance = d;
      }
    }
  return best;
}

}  // namespace

void ShopManager::OnEnable() { StorageManagerBase::OnCoinsAmountChanged.Add(this, &ShopManager::onCoinsAmountChanged); }
void ShopManager::OnDisable() {
  StorageManagerBase::OnCoinsAmountChanged.Remove(this, &ShopManager::onCoinsAmountChanged);
}

void ShopManager::onCoinsAmountChanged(int) {}

void ShopManager::OpenShop(eItemType i_Type) {
  // Set before the events, so a listener that asks for SelectedItem gets this shop's item.
  m_ActiveShop = i_Type;
  if (IMenuScreens* menus = IMenuScreens::Current()) menus->OpenMenuScreen(kShopScreen);
  OnShopOpen.Raise(i_Type);
  // Announces the selection already stored and writes nothing. A shop that exists but has a stored
  // index outside its list still announces the record with index -1.
  if (IsShopItemExist(i_Type)) OnSelectItem.Raise(GetSelectedItem(i_Type));
}

void ShopManager::CloseShop(eItemType i_Type) {
  m_ActiveShop = i_Type;
  CloseShop();
  OnShopClose.Raise(i_Type);
}

void ShopManager::CloseShop() {
  if (IMenuScreens* menus = IMenuScreens::Current()) menus->CloseMenuScreen(kShopScreen);
}

void ShopManager::SelectItem(const ItemData& i_Item, bool i_IsPossible) {
  const ShopParametersEditor* params = Parameters();
  const bool closeOnSelected = params && params->ShopSettings.General.IsCloseShopOnClickingSelectedItem;
  // This must run before the new index is stored, or a newly clicked item would match itself and
  // close the shop. The flag still describes the previous selection here, so clicking the stored
  // item during a preview ends the preview without closing. After a close the method goes on and
  // still raises OnSelectItem.
  if (!m_IsPossibleElementSelected && closeOnSelected && IsShopItemExist(m_ActiveShop) &&
      GetSelectedItem(m_ActiveShop).Name == i_Item.Name)
    CloseShop();
  if (!i_IsPossible) {
    // The key comes from the item's own type, not from m_ActiveShop, so selecting an item of
    // another shop leaves the active shop's selection alone.
    if (engine::PreferenceStore* p = engine::PreferenceStore::Current())
      p->SetInt(engine::EnumToString(i_Item.ItemType), i_Item.Index);
  }
  m_IsPossibleElementSelected = i_IsPossible;
  OnSelectItem.Raise(i_Item);
}

void ShopManager::ClickItem(const ItemData& i_Item) { OnClickItem.Raise(i_Item); }

void ShopManager::ResetSelection() {
  if (!m_IsPossibleElementSelected) return;
  m_IsPossibleElementSelected = false;
  // The preview left the stored index as it was, so announcing that item again is enough to
  // restore it.
  OnSelectItem.Raise(GetSelectedItem(m_ActiveShop));
}

int ShopManager::StoredSelectedIndex(eItemType i_ItemType) {
  engine::PreferenceStore* p = engine::PreferenceStore::Current();
  return p ? p->GetInt(engine::EnumToString(i_ItemType), 0) : 0;
}

const ItemData& ShopManager::GetSelectedItem(eItemType i_ItemType) const {
  const std::vector<ItemData>& items = GetItems(i_ItemType);
  const int index = StoredSelectedIndex(i_ItemType);
  // The stored index can lie outside the present list: 7 with five items gives the empty record.
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return NoItem();
  return items[static_cast<size_t>(index)];
}

void ShopManager::UnlockItem(const ItemData& i_Item) {
  // Stored before the events, so a listener of OnUnlockItem already finds the item unlocked. The
  // selection that follows is a real one and also ends a preview.
  i_Item.UnlockItem();
  OnUnlockItem.Raise(i_Item);
  SelectItem(i_Item, false);
}

void ShopManager::LockAllItems(eItemType i_Type) const {
  for (const ItemData& item : GetItems(i_Type)) item.LockItem();
}

void ShopManager::UnlockAllItems(eItemType i_Type) const {
  for (const ItemData& item : GetItems(i_Type)) item.UnlockItem();
}

const ShopsData* ShopManager::ShopData() const {
  const ShopParametersEditor* params = Parameters();
  return params ? &params->Shops : nullptr;
}

const Shop::ShopData* ShopManager::GetShopData(eItemType i_Type) const {
  const ShopsData* shops = ShopData();
  return shops ? shops->ShopData.Find(i_Type) : nullptr;
}

const std::vector<ItemData>& ShopManager::GetItems(eItemType i_Type) const {
  const Shop::ShopData* shop = GetShopData(i_Type);
  return shop ? shop->Items() : s_NoItems;
}

const std::vector<eItemRarity>& ShopManager::GetUsedRarity(eItemType i_Type) const {
  const Shop::ShopData* shop = GetShopData(i_Type);
  return shop ? shop->UsedRarity() : s_NoRarities;
}

const std::vector<ItemData>& ShopManager::GetItemsByRarity(eItemType i_Type, eItemRarity i_Rarity) const {
  const Shop::ShopData* shop = GetShopData(i_Type);
  return shop ? shop->GetItemsByRarity(i_Rarity) : s_NoItems;
}

std::vector<ItemData> ShopManager::GetCurrentItemsByRarity(eItemRarity i_Rarity) const {
  // Works on a copy, so sorting leaves the configuration's own group as it is.
  std::vector<ItemData> items = GetItemsByRarity(m_ActiveShop, i_Rarity);
  std::stable_sort(items.begin(), items.end(), [](const ItemData& a, const ItemData& b) { return a.Order < b.Order; });
  return items;
}

std::vector<std::string> ShopManager::GetItemNames(eItemType i_Type) const {
  std::vector<std::string> names;
  for (const ItemData& item : GetItems(i_Type)) names.push_back(item.Name);
  return names;
}

engine::Color ShopManager::GetItemRarityColorEditor(eItemRarity i_Rarity) const {
  // The colour look-up reads nothing but the rarity, so an otherwise blank record will do.
  ItemData probe;
  probe.ItemRarity = i_Rarity;
  return probe.RarityColorEditor();
}

engine::Color ShopManager::GetUnlockMethodColorEditor(eItemUnlockMethod i_Method) const {
  ItemData probe;
  probe.UnlockMethod = i_Method;
  return probe.UnlockMethodColorEditor();
}

const ItemData* ShopManager::GetItemToFill(int i_LevelNumber) const {
  return Nearest(ShopData(), [&](const ItemData& item) {
    // For level 4, required levels 3, 6 and 9 give -1, 2 and 5, so the item at 6 wins. The
    // subtraction is done in long long so that it cannot overflow int.
    return static_cast<long long>(item.RequiredLevel) - i_LevelNumber;
  });
}

const ItemData* ShopManager::GetPreviousItemToFill(int i_LevelNumber) const {
  // A required level equal to the level is no previous item: distance 0 is shifted below 0.
  return Nearest(ShopData(), [&](const ItemData& item) {
    // For level 6, a required level of 5 gives 0 and is the nearest possible, while 6 gives -1 and
    // drops out.
    return static_cast<long long>(i_LevelNumber) - item.RequiredLevel - 1;
  });
}

int ShopManager::currentLevel() {
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->CurrentLevel() : 0;
}

// A stored level of 5 searches from 4. Without a storage manager the level is 0 and the search
// runs from -1.
const ItemData* ShopManager::GetCurrentItemToFill() const { return GetItemToFill(currentLevel() - 1); }
const ItemData* ShopManager::GetPreviousItemToFill() const { return GetPreviousItemToFill(currentLevel() - 1); }

int ShopManager::CoinsAmount() const {
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->CoinsAmount() : 0;
}

void ShopManager::SetCoinsAmount(int i_Amount) {
  if (StorageManager* storage = StorageManager::Instance()) storage->SetCoinsAmount(i_Amount);
}

}  // namespace VantrelSDKSlim::Shop
