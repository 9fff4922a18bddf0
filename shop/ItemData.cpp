/*
 * Keeps each item's player state as integers in the preference store, one key per fact, built from
 * a prefix and Identifier, so two copies of a record with equal type, name and index share their
 * state. With no current store, reads give the default and writes do nothing. The colour look-ups
 * use the configuration's shop section instead.
 */
#include "shop/ItemData.h"

#include "core/ConfigSections.h"
#include "shop/ShopParametersEditor.h"
#include "engine/prefs/PreferenceStore.h"
#include "shop/ShopManager.h"

namespace VantrelSDKSlim::Shop {
namespace {

int GetInt(const std::string& key, int def) {
  engine::PreferenceStore* p = engine::PreferenceStore::Current();
  return p ? p->GetInt(key, def) : def;
}

void SetInt(const std::string& key, int v) {
  if (engine::PreferenceStore* p = engine::PreferenceStore::Current()) p->SetInt(key, v);
}

const ShopEditorSettings* EditorSettings() {
  const Shop::ShopParametersEditor* shop = ConfigSections::Get<Shop::ShopParametersEditor>();
  return shop ? &shop->ShopEditorSettings : nullptr;
}

}  // namespace

std::string ItemData::Identifier() const {
  return "Shop_" + engine::EnumToString(ItemType) + "_" + Name + "_" + std::to_string(Index);
}

// For index 0 the write comes before the read, so a LockItem on that item lasts only until the
// next call here.
bool ItemData::IsUnlocked() const {
  const std::string key = "IsUnlocked" + Identifier();
  if (Index == 0) SetInt(key, 1);
  return GetInt(key, 0) == 1;
}

void ItemData::UnlockItem() const { SetInt("IsUnlocked" + Identifier(), 1); }
void ItemData::LockItem() const { SetInt("IsUnlocked" + Identifier(), 0); }

int ItemData::WatchedAds() const { return GetInt("WatchedAds" + Identifier(), 0); }
void ItemData::SetWatchedAds(int i_Count) const { SetInt("WatchedAds" + Identifier(), i_Count); }

// The new count is stored before the comparison, and the item is not unlocked here. With
// RequiredAdsToWatch 3 and 2 stored, the call stores 3 and returns true; later calls keep counting
// and stay true.
bool ItemData::OnAdWatched() const {
  const int watched = WatchedAds() + 1;
  SetWatchedAds(watched);
  return watched >= RequiredAdsToWatch;
}

bool ItemData::IsSelected() const { return ShopManager::StoredSelectedIndex(ItemType) == Index; }

engine::Color ItemData::RarityColorEditor() const {
  const ShopEditorSettings* s = EditorSettings();
  const engine::Color* c = s ? s->m_ItemRarityColorsEditor.Find(ItemRarity) : nullptr;
  return c ? *c : engine::Color::White();
}

engine::Color ItemData::UnlockMethodColorEditor() const {
  const ShopEditorSettings* s = EditorSettings();
  const engine::Color* c = s ? s->m_UnlockMethodColorsEditor.Find(UnlockMethod) : nullptr;
  return c ? *c : engine::Color::White();
}

}  // namespace VantrelSDKSlim::Shop
