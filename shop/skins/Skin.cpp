/*
 * Shows and hides a character's body, finds its parts, tunes its ragdoll from the configuration
 * and lets a used copy be handed out again as new. SetRefs() has to come first, because the
 * puppet, label and body references it fills are what much of the rest acts on. RememberAsBuilt()
 * then records the node tree and those parts in m_Built, and RestoreAsBuilt() writes the record
 * back after use. A restore also overwrites puppet values that UpdateMuscles() set since the
 * record was taken.
 */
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

// Pads with zeros to at least three digits: 7 becomes "007", while 1234 keeps all four.
std::string ThreeDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

}  // namespace

// With numbering on, each call draws a new number from the global random source and so advances
// the sequence shared with the rest of the game; with it off, nothing is drawn.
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

// Walks the tree depth first, noting a node before its children. The skin's own node is therefore
// always Nodes[0], which RestoreAsBuilt() relies on to leave it inactive.
void Skin::rememberNode(engine::SceneNode* node) {
  m_Built.Nodes.push_back({node, node->LocalPosition(), node->LocalScale(), node->LocalRotation(), node->ActiveSelf()});
  for (int i = 0; i < node->ComponentCount(); ++i) {
    engine::Component* c = node->ComponentAt(i);
    if (!c || !c->IsAlive()) continue;
    m_Built.Components.push_back({c, c->Enabled()});
    // The enabled flag was noted above for every live component; these lists add what only certain
    // kinds carry, and a component enters at most one of them.
    if (auto* r = dynamic_cast<engine::MeshRenderer*>(c))
      m_Built.Renderers.push_back({r, r->SharedMaterial, r->CastShadows, r->ReceiveShadows});
    else if (auto* b = dynamic_cast<engine::Rigidbody*>(c))
      m_Built.Bodies.push_back({b, b->IsKinematic()});
    else if (auto* p = dynamic_cast<engine::ParticleSystem*>(c))
      m_Built.Particles.emplace_back(p);
  }
  for (int i = 0; i < node->ChildCount(); ++i) rememberNode(node->GetChild(i));
}

void Skin::RememberAsBuilt() {
  // Starting from an empty record lets a second call replace the first instead of appending to its
  // lists.
  m_Built = AsBuilt{};
  m_Built.Taken = true;
  rememberNode(Node());
  // Reached through the reference rather than the tree walk, so SetRefs() must have found the
  // puppet before this runs.
  if (const engine::Puppet* p = m_PuppetMaster.Get()) {
    // Filled by position: the order must match the fields of BuiltPuppet. Swapping two
    // neighbouring floats or bools would still compile and restore the wrong values.
    m_Built.Puppet = {p->MuscleWeight,       p->PinWeight,         p->MuscleSpring,
                      p->MuscleDamper,       p->PinDistanceFalloff, p->AngularPinning,
                      p->UpdateJointAnchors, p->SupportTranslationAnimation, p->AngularLimits,
                      p->InternalCollisions(), p->State(),         p->Mode()};
    for (int i = 0; i < p->MuscleCount(); ++i) {
      const engine::Muscle& m = p->GetMuscle(i);
      m_Built.Muscles.push_back({m.PinWeight, m.MuscleWeight, m.MapPosition});
    }
  }
  if (const engine::TextMesh* label = m_NumberText.Get()) {
    m_Built.Number = label->Text;
    m_Built.NumberColor = label->TextColor;
  }
  m_Built.IsUseNumber = m_IsUseNumber;
}

void Skin::RestoreAsBuilt() {
  // Without a record the copy is left untouched, rather than being overwritten with the defaults
  // of an empty one.
  if (!m_Built.Taken) return;
  for (size_t i = 0; i < m_Built.Nodes.size(); ++i) {
    const BuiltNode& n = m_Built.Nodes[i];
    engine::SceneNode* node = n.Node.Get();
    if (!node) continue;
    node->SetLocalPosition(n.Position);
    node->SetLocalRotation(n.Rotation);
    node->SetLocalScale(n.Scale);
    if (i > 0) node->SetActive(n.Active);  // the copy itself stays parked until shown
  }
  for (const BuiltComponent& c : m_Built.Components)
    if (engine::Component* component = c.Component.Get()) component->SetEnabled(c.Enabled);
  for (const BuiltRenderer& r : m_Built.Renderers)
    if (engine::MeshRenderer* renderer = r.Renderer.Get()) {
      renderer->SharedMaterial = r.Material;
      renderer->CastShadows = r.CastShadows;
      renderer->ReceiveShadows = r.ReceiveShadows;
    }
  if (engine::Puppet* p = m_PuppetMaster.Get()) {
    const BuiltPuppet& b = m_Built.Puppet;
    p->MuscleWeight = b.MuscleWeight;
    p->PinWeight = b.PinWeight;
    p->MuscleSpring = b.MuscleSpring;
    p->MuscleDamper = b.MuscleDamper;
    p->PinDistanceFalloff = b.PinDistanceFalloff;
    p->AngularPinning = b.AngularPinning;
    p->UpdateJointAnchors = b.UpdateJointAnchors;
    p->SupportTranslationAnimation = b.SupportTranslationAnimation;
    p->AngularLimits = b.AngularLimits;
    p->SetInternalCollisions(b.InternalCollisions);
    p->SetState(b.State);
    p->SetMode(b.Mode);
    // Muscles are matched by index and bounded by both counts: with 15 notes and 17 muscles, the
    // last two keep their current values.
    for (int i = 0; i < p->MuscleCount() && i < static_cast<int>(m_Built.Muscles.size()); ++i) {
      engine::Muscle& m = p->GetMuscle(i);
      const BuiltMuscle& bm = m_Built.Muscles[static_cast<size_t>(i)];
      m.PinWeight = bm.PinWeight;
      m.MuscleWeight = bm.MuscleWeight;
      m.MapPosition = bm.MapPosition;
    }
  }
  // After the puppet's mode, which hands its bodies the target's motion.
  for (const BuiltBody& b : m_Built.Bodies)
    if (engine::Rigidbody* body = b.Body.Get()) {
      body->SetKinematic(b.Kinematic);
      // Clears motion left from the previous use, which would otherwise carry over to the next
      // showing.
      body->SetVelocity({});
      body->SetAngularVelocity({});
    }
  // The record holds no animator state, so the animator is reset rather than written back.
  if (engine::Animator* animator = m_Animator.Get()) animator->Rebind();
  for (const auto& ref : m_Built.Particles)
    if (engine::ParticleSystem* particles = ref.Get()) particles->Stop(true);
  if (engine::TextMesh* label = m_NumberText.Get()) {
    label->Text = m_Built.Number;
    label->TextColor = m_Built.NumberColor;
  }
  m_IsUseNumber = m_Built.IsUseNumber;
  // Not part of the record: a parked copy belongs to no character.
  AssignedCharacter = {};
}

// Writes per-muscle weights first, then the settings of the whole puppet; its state and mode are
// not touched. Without a puppet or a configuration section nothing changes.
void Skin::UpdateMuscles() {
  engine::Puppet* puppet = m_PuppetMaster.Get();
  const auto* config = VantrelSDKSlim::ConfigSections::Get<CharacterParametersEditor>();
  if (!puppet || !config) return;
  const CharacterParametersEditor& p = *config;
  for (int i = 0; i < puppet->MuscleCount(); ++i) {
    engine::Muscle& m = puppet->GetMuscle(i);
    // A group missing from a table counts as full weight. If the pin table lists only Hips at 0.5,
    // hip muscles get 0.5 and all others 1.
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
  // Emptied first so that running SetRefs() again does not list renderers twice.
  m_Renderers.clear();
  for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(false)) m_Renderers.emplace_back(r);
  m_NumberText = root->GetComponentInChildren<engine::TextMesh>(true);
  // Unlike the other references, an animator that is already assigned is kept.
  if (!m_Animator) m_Animator = root->GetComponentInChildren<engine::Animator>(true);
  // Must follow the puppet lookup above, since it reads m_PuppetMaster.
  SetKickBody();
}

// Takes the body of the first Spine muscle. With no puppet or no such muscle, m_KickBody keeps its
// earlier value.
void Skin::SetKickBody() {
  engine::Puppet* puppet = m_PuppetMaster.Get();
  if (!puppet) return;
  for (int i = 0; i < puppet->MuscleCount(); ++i)
    if (puppet->GetMuscle(i).Group == engine::MuscleGroup::Spine) {
      m_KickBody = puppet->BoneBody(puppet->GetMuscle(i).Bone);
      return;
    }
}

// The selector is looked for from the parent upwards and refreshed before its type is read. An
// empty item name leaves the node's name alone.
void Skin::onValueChanged() {
  if (engine::SceneNode* parent = Node()->Parent())
    if (SkinSelector* selector = parent->GetComponentInParent<SkinSelector>(true)) {
      selector->SetRefs();
      m_Type = selector->Type();
    }
  if (!m_ItemName.empty()) Node()->SetName(m_ItemName);
  SetRefs();
}

// Works on the list filled by SetRefs(), so renderers added since then are not reached.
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

// Holds until UpdateMuscles() or RestoreAsBuilt() writes the flag again.
void Skin::EnableAngularPinning(bool i_Enable) {
  if (engine::Puppet* puppet = m_PuppetMaster.Get()) puppet->AngularPinning = i_Enable;
}

}  // namespace VantrelSDKSlim::Shop
