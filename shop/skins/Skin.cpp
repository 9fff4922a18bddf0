#include "shop/skins/Skin.h"

#include <cstdio>

#include "core/ConfigSections.h"
#include "shop/skins/CharacterParametersEditor.h"
#include "engine/platform/Random.h"
#include "engine/scene/SceneNode.h"
#include "shop/ShopManager.h"
#include "shop/skins/SkinSelector.h"

namespace VantrelSDKSlim::Shop {

namespace {

// Only the body parts that carry the figure keep their simulated position on screen; the
// rest follow their parent so arms and the head never drift off the body.
bool MapsPosition(engine::MuscleGroup group) {
  using engine::MuscleGroup;
  return group == MuscleGroup::Hips || group == MuscleGroup::Spine || group == MuscleGroup::Leg ||
         group == MuscleGroup::Foot;
}

std::string ThreeDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

}  // namespace

void Skin::Activate() {
  if (engine::TextMesh* label = m_NumberText.Get()) {
    label->Node()->SetActive(m_IsUseNumber);
    if (m_IsUseNumber) label->Text = ThreeDigits(engine::Random::Global().Range(100, 456));
  }
  Node()->SetActive(true);
  for (const auto& object : m_SkinObjects)
    if (object) object->SetActive(true);
}

void Skin::Deactivate() {
  Node()->SetActive(false);
  for (const auto& object : m_SkinObjects)
    if (object) object->SetActive(false);
}

void Skin::UpdateMuscles() {
  engine::Puppet* puppet = m_PuppetMaster.Get();
  const auto* config = VantrelSDKSlim::ConfigSections::Get<CharacterParametersEditor>();
  if (!puppet || !config) return;
  const CharacterParametersEditor& p = *config;
  for (int i = 0; i < puppet->MuscleCount(); ++i) {
    engine::Muscle& m = puppet->GetMuscle(i);
    const float* pin = p.MusclePinWeight.Find(m.Group);
    const float* weight = p.MuscleWeight.Find(m.Group);
    m.PinWeight = pin ? *pin : 1.0f;
    m.MuscleWeight = weight ? *weight : 1.0f;
    m.MapPosition = MapsPosition(m.Group);
  }
  puppet->MuscleWeight = p.BodyMuscleWeight;
  puppet->PinWeight = p.BodyPinWeight;
  puppet->MuscleSpring = p.SpringValue;
  puppet->MuscleDamper = p.SpringDamp;
  puppet->PinDistanceFalloff = p.PinDistanceFallOff;
  puppet->AngularPinning = p.AngularPinning;
  puppet->UpdateJointAnchors = p.UpateJointAnhors;
  puppet->SupportTranslationAnimation = p.SupportTranslation;
  puppet->AngularLimits = p.UseAngularLimits;
  puppet->SetInternalCollisions(p.InternalCollisions);
}

std::vector<std::string> Skin::Names() const {
  ShopManager* shop = ShopManager::Instance();
  if (!shop || !shop->IsShopItemExist(m_Type)) return {};
  return shop->GetItemNames(m_Type);
}

void Skin::SetRefs() {
  engine::SceneNode* root = Node();
  m_Body = root->GetComponentInChildren<engine::Rigidbody>(true);
  m_Collider = root->GetComponentInChildren<engine::CapsuleCollider>(true);
  m_PuppetMaster = root->GetComponentInChildren<engine::Puppet>(true);
  m_Renderers.clear();
  for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(false)) m_Renderers.emplace_back(r);
  m_NumberText = root->GetComponentInChildren<engine::TextMesh>(true);
  if (!m_Animator) m_Animator = root->GetComponentInChildren<engine::Animator>(true);
  SetKickBody();
}

void Skin::SetKickBody() {
  engine::Puppet* puppet = m_PuppetMaster.Get();
  if (!puppet) return;
  for (int i = 0; i < puppet->MuscleCount(); ++i)
    if (puppet->GetMuscle(i).Group == engine::MuscleGroup::Spine) {
      m_KickBody = puppet->BoneBody(puppet->GetMuscle(i).Bone);
      return;
    }
}

void Skin::onValueChanged() {
  if (engine::SceneNode* parent = Node()->Parent())
    if (SkinSelector* selector = parent->GetComponentInParent<SkinSelector>(true)) {
      selector->SetRefs();
      m_Type = selector->Type();
    }
  if (!m_ItemName.empty()) Node()->SetName(m_ItemName);
  SetRefs();
}

void Skin::DisableRecieveShadow() {
  for (const auto& r : m_Renderers)
    if (r) r->ReceiveShadows = false;
}

void Skin::SetMass(float i_Mass) {
  if (engine::Rigidbody* body = m_Body.Get()) body->SetMass(i_Mass);
}

void Skin::SetDrag(float i_Drag) {
  if (engine::Rigidbody* body = m_Body.Get()) body->SetDrag(i_Drag);
}

void Skin::EnableAngularPinning(bool i_Enable) {
  if (engine::Puppet* puppet = m_PuppetMaster.Get()) puppet->AngularPinning = i_Enable;
}

}  // namespace VantrelSDKSlim::Shop
