#include "shop/skins/SkinSelector.h"

#include "engine/platform/Random.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "shop/ShopManager.h"

namespace VantrelSDKSlim {

using Shop::ShopManager;

int SkinSelector::skinCount() const {
  return static_cast<int>(m_IsInstantiate ? m_SkinTemplates.size() : m_Skins.size());
}

Shop::Skin* SkinSelector::prepareAt(int i_Index) {
  if (i_Index < 0 || i_Index >= skinCount()) return nullptr;
  if (!m_IsInstantiate) return m_Skins[static_cast<size_t>(i_Index)].Get();
  const engine::Prefab* prefab = engine::PrefabRegistry::Find(m_SkinTemplates[static_cast<size_t>(i_Index)].Prefab);
  engine::Scene* scene = GetScene();
  if (!prefab || !scene) return nullptr;
  engine::SceneNode* copy = scene->Instantiate(*prefab, Node());
  if (!copy) return nullptr;
  copy->SetLocalPosition({0, 0, 0});
  copy->SetLocalRotation(engine::Quat::Identity());
  Skin* skin = copy->GetComponent<Skin>();
  if (!skin) scene->Destroy(copy);
  return skin;
}

Shop::Skin* SkinSelector::prepare(std::string_view i_Name) {
  for (int i = 0; i < skinCount(); ++i) {
    const bool match = m_IsInstantiate ? m_SkinTemplates[static_cast<size_t>(i)].ItemName == i_Name
                                       : (m_Skins[static_cast<size_t>(i)] && m_Skins[static_cast<size_t>(i)]->IsItemToActivate(i_Name));
    if (match) return prepareAt(i);
  }
  return nullptr;
}

void SkinSelector::select(Skin* i_Skin) {
  if (!i_Skin) return;
  engine::Ref<Skin> keep(i_Skin);
  DisableAllItems();
  if (!keep) return;
  keep->SetType(m_Type);
  prepareToShow(keep.Get());
  keep->Activate();
  m_SelectedSkin = keep;
  OnSelected.Raise(keep.Get());
}

void SkinSelector::SelectSkinByName(std::string_view i_Name) { select(prepare(i_Name)); }

void SkinSelector::SelectRandom() {
  DisableAllItems();
  const int count = skinCount();
  if (count == 0) return;
  int index = static_cast<int>(engine::Random::Global().Below(static_cast<uint32_t>(count)));
  std::string playerSkin;
  if (ShopManager* shop = ShopManager::Instance(); shop && shop->IsShopItemExist(eItemType::Skin))
    playerSkin = shop->GetSelectedItem(eItemType::Skin).Name;
  const std::string& name = m_IsInstantiate ? m_SkinTemplates[static_cast<size_t>(index)].ItemName
                                            : (m_Skins[static_cast<size_t>(index)] ? m_Skins[static_cast<size_t>(index)]->Name() : playerSkin);
  if (!playerSkin.empty() && name == playerSkin) index = (index + 1) % count;
  select(prepareAt(index));
}

void SkinSelector::onSelectItem(const Shop::ItemData& i_ItemData) {
  if (m_IsManualSelection) return;
  if (!IsAllowPossibleSelection() && !i_ItemData.IsSelected()) return;
  if (i_ItemData.ItemType != m_Type) return;
  // The shop announces the worn item on every opening: a skin already shown is kept, not built
  // again (a copy costs a ragdoll's worth of bodies, and a new number).
  if (const Skin* shown = SelectedSkin(); shown && shown->Name() == i_ItemData.Name) return;
  select(prepare(i_ItemData.Name));
}

void SkinSelector::DisableAllItems() {
  if (!m_IsInstantiate) {
    for (const auto& skin : m_Skins)
      if (skin) skin->Deactivate();
    return;
  }
  if (Skin* current = m_SelectedSkin.Get()) {
    m_SelectedSkin = {};
    if (engine::Scene* scene = GetScene()) scene->Destroy(current->Node());
  }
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
