// A skin: the whole visible and physical body of a character (animator, ragdoll puppet, main
// body with its capsule, the kick body, the drawn parts and the number label), tied by name to
// one shop item.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Component.h"
#include "shop/ShopTypes.h"

class Character;

namespace VantrelSDKSlim::Shop {

class Skin : public engine::Component {
 public:
  engine::Ref<engine::Animator> m_Animator;
  std::vector<engine::Ref<engine::SceneNode>> m_SkinObjects;
  eItemType m_Type = eItemType::Skin;
  std::string m_ItemName;
  bool m_IsReassignArmature = false;  // authoring aid of skinned models; the procedural rigs need none
  engine::Ref<engine::Rigidbody> m_Body;
  engine::Ref<engine::Puppet> m_PuppetMaster;
  engine::Ref<engine::CapsuleCollider> m_Collider;
  std::vector<engine::Ref<engine::MeshRenderer>> m_Renderers;
  engine::Ref<engine::Rigidbody> m_KickBody;
  engine::Ref<engine::Material> m_DeadMaterial;
  engine::Ref<engine::TextMesh> m_NumberText;
  bool m_IsUseNumber = true;
  engine::Ref<Character> AssignedCharacter;

  const std::string& Name() const { return m_ItemName; }
  engine::Animator* Animator() const { return m_Animator.Get(); }
  engine::Rigidbody* Body() const { return m_Body.Get(); }
  engine::Puppet* PuppetMaster() const { return m_PuppetMaster.Get(); }
  engine::CapsuleCollider* Collider() const { return m_Collider.Get(); }
  const std::vector<engine::Ref<engine::MeshRenderer>>& Renderers() const { return m_Renderers; }
  engine::Rigidbody* KickBody() const { return m_KickBody.Get(); }
  engine::Material* DeadMaterial() const { return m_DeadMaterial.Get(); }
  engine::TextMesh* NumberText() const { return m_NumberText.Get(); }
  bool IsUseNumber() const { return m_IsUseNumber; }

  virtual void Activate();
  virtual void Deactivate();
  bool IsItemToActivate(std::string_view i_NameToActivate) const { return m_ItemName == i_NameToActivate; }
  // Applies the character tuning of the configuration to the puppet.
  void UpdateMuscles();
  void SetType(eItemType i_Type) { m_Type = i_Type; }
  // The item names of this skin's shop, or none when the catalogue has no such shop.
  std::vector<std::string> Names() const;

  // A copy parked by its selector and handed out again must behave as a fresh one: Remember
  // takes note of the copy as built (node placement and activation, enabled components,
  // materials, bodies, puppet tuning, animator, number); Restore puts all of it back, bodies at
  // rest and the animator at its default state, on the parked (inactive) copy.
  void RememberAsBuilt();
  void RestoreAsBuilt();
  bool RemembersAsBuilt() const { return m_Built.Taken; }

  // Authoring steps.
  void SetRefs() override;
  void SetKickBody();
  void onValueChanged();
  void DisableRecieveShadow();
  void SetMass(float i_Mass);
  void SetDrag(float i_Drag);
  void EnableAngularPinning(bool i_Enable);

 private:
  struct BuiltNode {
    engine::Ref<engine::SceneNode> Node;
    engine::Vec3 Position, Scale;
    engine::Quat Rotation;
    bool Active = true;
  };
  struct BuiltComponent {
    engine::Ref<engine::Component> Component;
    bool Enabled = true;
  };
  struct BuiltRenderer {
    engine::Ref<engine::MeshRenderer> Renderer;
    engine::Ref<engine::Material> Material;
    bool CastShadows = true, ReceiveShadows = true;
  };
  struct BuiltBody {
    engine::Ref<engine::Rigidbody> Body;
    bool Kinematic = false;
  };
  struct BuiltMuscle {
    float PinWeight = 1, MuscleWeight = 1;
    bool MapPosition = false;
  };
  struct BuiltPuppet {
    float MuscleWeight = 1, PinWeight = 1, MuscleSpring = 0, MuscleDamper = 0, PinDistanceFalloff = 0;
    bool AngularPinning = false, UpdateJointAnchors = true, SupportTranslationAnimation = false, AngularLimits = false;
    bool InternalCollisions = false;
    engine::PuppetState State = engine::PuppetState::Alive;
    engine::PuppetMode Mode = engine::PuppetMode::Active;
  };
  struct AsBuilt {
    bool Taken = false;
    std::vector<BuiltNode> Nodes;
    std::vector<BuiltComponent> Components;
    std::vector<BuiltRenderer> Renderers;
    std::vector<BuiltBody> Bodies;
    std::vector<BuiltMuscle> Muscles;
    std::vector<engine::Ref<engine::ParticleSystem>> Particles;
    BuiltPuppet Puppet;
    std::string Number;
    engine::Color NumberColor;
    bool IsUseNumber = true;
  };
  void rememberNode(engine::SceneNode* node);
  AsBuilt m_Built;
};

}  // namespace VantrelSDKSlim::Shop
