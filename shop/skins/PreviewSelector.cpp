/*
 * Adds a still pose, an optional rotator and random dances to the base selector. On enabling and
 * on selecting, the base class runs first, so dance() asks for the selected skin only after that
 * work is done.
 */
#include "shop/skins/PreviewSelector.h"

#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/Puppet.h"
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

void PreviewSelector::prepareToShow(Skin* skin) {
  // Skin::Activate() hides the number label while this flag is off.
  skin->m_IsUseNumber = false;
  if (engine::Rigidbody* body = skin->Body()) body->SetKinematic(true);
  if (engine::Puppet* puppet = skin->PuppetMaster()) puppet->SetMode(engine::PuppetMode::Disabled);
}

void PreviewSelector::dance() {
  Skin* skin = SelectedSkin();
  engine::Animator* animator = skin ? skin->Animator() : nullptr;
  // The empty check also keeps Below() from being given a zero bound.
  if (!animator || m_DanceClips.empty()) return;
  animator->SetTrigger("Dance");
  animator->SetInteger("DanceType",
                       m_DanceClips[m_DanceRandom.Below(static_cast<uint32_t>(m_DanceClips.size()))]);
}

}  // namespace VantrelSDKSlim::Shop
