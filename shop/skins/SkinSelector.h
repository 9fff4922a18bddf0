// Shows exactly one skin on a character or on the shop's preview: the player's character and
// the preview follow the shop's selection, bots pick a random skin other than the player's.
// With instantiation each selection builds a fresh copy of a skin prefab under the selector
// (and destroys the previous copy); without it the skins are child nodes switched on and off.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "shop/ShopTypes.h"
#include "shop/skins/Skin.h"

namespace VantrelSDKSlim {

// A skin prefab and the shop item it stands for.
struct SkinTemplate {
  std::string ItemName;
  std::string Prefab;
};

class SkinSelector : public engine::Component {
 public:
  using Skin = Shop::Skin;
  using eItemType = Shop::eItemType;

  engine::Event<Skin*> OnSelected;
  std::vector<engine::Ref<Skin>> m_Skins;     // child skins (not instantiating)
  std::vector<SkinTemplate> m_SkinTemplates;  // prefabs to copy (instantiating)
  eItemType m_Type = eItemType::Skin;
  bool m_IsManualSelection = false;
  bool m_IsInstantiate = false;

  eItemType Type() const { return m_Type; }
  Skin* SelectedSkin() const { return m_SelectedSkin.Get(); }
  virtual bool IsAllowPossibleSelection() const { return false; }

  void SelectSkinByName(std::string_view i_Name);
  void SelectRandom();
  virtual void onSelectItem(const Shop::ItemData& i_ItemData);
  void DisableAllItems();
  void SetRefs() override;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Finds (and, instantiating, copies) the skin for a name; nullptr when there is none.
  Skin* prepare(std::string_view i_Name);
  Skin* prepareAt(int i_Index);
  void select(Skin* i_Skin);
  int skinCount() const;
  // A skin about to be shown, before it is activated: where a selector adapts its copies.
  virtual void prepareToShow(Skin*) {}

 private:
  engine::Ref<Skin> m_SelectedSkin;
};

}  // namespace VantrelSDKSlim
