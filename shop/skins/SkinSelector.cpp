#include "shop/skins/SkinSelector.h"

#include <map>

#include "engine/platform/Random.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "shop/ShopManager.h"

namespace VantrelSDKSlim {

using Shop::ShopManager;

namespace {

constexpr size_t kParkRoom = 24;

// Parked copies by prefab name, shared by every selector: a copy one character put away can
// dress the next, so the copies of a skin never outnumber the characters that wore it at once.
// Copies die with their scene; their handles then read as empty and are dropped.
std::vector<engine::Ref<Shop::Skin>>& ParkFor(std::string_view i_Prefab) {
  static std::map<std::string, std::vector<engine::Ref<Shop::Skin>>, std::less<>> s_Parked;
  auto it = s_Parked.find(i_Prefab);
  if (it == s_Parked.end()) {
    it = s_Parked.emplace(std::string(i_Prefab), std::vector<engine::Ref<Shop::Skin>>{}).first;
    // Room for a full level's characters in one skin, so putting copies away at a reset does not
    // grow the park as random picks reach new highs.
    it->second.reserve(kParkRoom);
  }
  return it->second;
}

// The last parked copy that lives in this scene, taken out of the park; nullptr when none.
Shop::Skin* TakeParked(std::vector<engine::Ref<Shop::Skin>>& i_Park, const engine::Scene* i_Scene) {
  std::erase_if(i_Park, [](const engine::Ref<Shop::Skin>& r) { return !r; });
  for (size_t i = i_Park.size(); i-- > 0;) {
    Shop::Skin* skin = i_Park[i].Get();
    if (skin->Node()->GetScene() != i_Scene) continue;
    i_Park.erase(i_Park.begin() + static_cast<std::ptrdiff_t>(i));
    return skin;
  }
  return nullptr;
}

}  // namespace

int SkinSelector::skinCount() const {
  return static_cast<int>(m_IsInstantiate ? m_SkinTemplates.size() : m_Skins.size());
}

Shop::Skin* SkinSelector::prepareAt(int i_Index) {
  if (i_Index < 0 || i_Index >= skinCount()) return nullptr;
  if (!m_IsInstantiate) return m_Skins[static_cast<size_t>(i_Index)].Get();
  const std::string& prefabName = m_SkinTemplates[static_cast<size_t>(i_Index)].Prefab;
  engine::Scene* scene = GetScene();
  if (!scene) return nullptr;
  std::vector<engine::Ref<Skin>>& park = ParkFor(prefabName);
  if (Skin* parked = TakeParked(park, scene)) {
    engine::SceneNode* copy = parked->Node();
    copy->SetParent(Node(), false);
    copy->SetLocalPosition({0, 0, 0});
    copy->SetLocalRotation(engine::Quat::Identity());
    parked->RestoreAsBuilt();
    m_SelectedPark = &park;
    return parked;
  }
  const engine::Prefab* prefab = engine::PrefabRegistry::Find(prefabName);
  if (!prefab) return nullptr;
  engine::SceneNode* copy = scene->Instantiate(*prefab, Node());
  if (!copy) return nullptr;
  copy->SetLocalPosition({0, 0, 0});
  copy->SetLocalRotation(engine::Quat::Identity());
  Skin* skin = copy->GetComponent<Skin>();
  if (!skin) {
    scene->Destroy(copy);
    return nullptr;
  }
  skin->RememberAsBuilt();
  m_SelectedPark = &park;
  return skin;
}

int SkinSelector::indexOf(std::string_view i_Name) const {
  for (int i = 0; i < skinCount(); ++i) {
    const bool match = m_IsInstantiate ? m_SkinTemplates[static_cast<size_t>(i)].ItemName == i_Name
                                       : (m_Skins[static_cast<size_t>(i)] && m_Skins[static_cast<size_t>(i)]->IsItemToActivate(i_Name));
    if (match) return i;
  }
  return -1;
}

void SkinSelector::select(int i_Index) {
  if (i_Index < 0 || i_Index >= skinCount()) return;
  DisableAllItems();
  Skin* skin = prepareAt(i_Index);
  if (!skin) return;
  skin->SetType(m_Type);
  prepareToShow(skin);
  skin->Activate();
  m_SelectedSkin = skin;
  OnSelected.Raise(skin);
}

void SkinSelector::SelectSkinByName(std::string_view i_Name) { select(indexOf(i_Name)); }

void SkinSelector::SelectRandom() {
  DisableAllItems();
  const int count = skinCount();
  if (count == 0) return;
  int index = static_cast<int>(engine::Random::Global().Below(static_cast<uint32_t>(count)));
  const std::string* playerSkin = nullptr;
  if (ShopManager* shop = ShopManager::Instance(); shop && shop->IsShopItemExist(eItemType::Skin))
    playerSkin = &shop->GetSelectedItem(eItemType::Skin).Name;
  const std::string* name = m_IsInstantiate ? &m_SkinTemplates[static_cast<size_t>(index)].ItemName
                                            : (m_Skins[static_cast<size_t>(index)] ? &m_Skins[static_cast<size_t>(index)]->Name() : playerSkin);
  if (playerSkin && !playerSkin->empty() && name && *name == *playerSkin) index = (index + 1) % count;
  select(index);
}

void SkinSelector::onSelectItem(const Shop::ItemData& i_ItemData) {
  if (m_IsManualSelection) return;
  if (!IsAllowPossibleSelection() && !i_ItemData.IsSelected()) return;
  if (i_ItemData.ItemType != m_Type) return;
  // The shop announces the worn item on every opening: a skin already shown is kept, not shown
  // again (that would draw a new number).
  if (const Skin* shown = SelectedSkin(); shown && shown->Name() == i_ItemData.Name) return;
  select(indexOf(i_ItemData.Name));
}

void SkinSelector::DisableAllItems() {
  if (!m_IsInstantiate) {
    for (const auto& skin : m_Skins)
      if (skin) skin->Deactivate();
    return;
  }
  Skin* current = m_SelectedSkin.Get();
  std::vector<engine::Ref<Skin>>* park = m_SelectedPark;
  m_SelectedSkin = {};
  m_SelectedPark = nullptr;
  if (!current) return;
  current->Deactivate();
  // A copy that cannot go back (no park, or destroyed by a disable hook) is not kept.
  if (park && current->IsAlive() && current->RemembersAsBuilt())
    park->emplace_back(current);
  else if (engine::Scene* scene = GetScene(); scene && current->IsAlive())
    scene->Destroy(current->Node());
}

void SkinSelector::SetRefs() {
  if (m_IsInstantiate) return;
  m_Skins.clear();
  for (Skin* skin : Node()->GetComponentsInChildren<Skin>(true)) {
    skin->SetType(m_Type);
    m_Skins.emplace_back(skin);
  }
}

void SkinSelector::OnEnable() {
  if (m_IsManualSelection) {
    SelectRandom();
    return;
  }
  ShopManager::OnSelectItem.Add(this, &SkinSelector::onSelectItem);
  if (ShopManager* shop = ShopManager::Instance(); shop && shop->IsShopItemExist(m_Type))
    onSelectItem(shop->GetSelectedItem(m_Type));
}

void SkinSelector::OnDisable() {
  if (!m_IsManualSelection) ShopManager::OnSelectItem.Remove(this, &SkinSelector::onSelectItem);
}

}  // namespace VantrelSDKSlim
