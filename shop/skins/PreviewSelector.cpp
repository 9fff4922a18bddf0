#include "shop/skins/PreviewSelector.h"

#include "engine/platform/Random.h"
#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim::Shop {

void PreviewSelector::OnEnable() {
  SkinSelector::OnEnable();
  if (engine::Component* rotator = m_Rotator.Get()) rotator->SetEnabled(IsRotate);
  if (IsDanceOnSelect) dance();
}

void PreviewSelector::onSelectItem(const ItemData& i_ItemData) {
  SkinSelector::onSelectItem(i_ItemData);
  if (IsDanceOnSelect) dance();
}

void PreviewSelector::dance() {
  Skin* skin = SelectedSkin();
  engine::Animator* animator = skin ? skin->Animator() : nullptr;
  if (!animator || m_DanceClips.empty()) return;
  animator->SetTrigger("Dance");
  animator->SetInteger("DanceType",
                       m_DanceClips[engine::Random::Global().Below(static_cast<uint32_t>(m_DanceClips.size()))]);
}

}  // namespace VantrelSDKSlim::Shop
