/*
 * Builds characters from code and registers one prefab for each look. RegisterSkinPrefabs() only
 * stores builders; a character comes into being when its builder calls BuildSkin() with a scene
 * and a parent. BuildSkin() creates the root with its skin and animator, then the main body, the
 * ragdoll that follows it and the visible parts, and collects the references at the end. Materials
 * are found by name in a shared library, so their names decide which parts and skins share one.
 */
#include "shop/skins/SkinAuthoring.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "shop/skins/Skin.h"

namespace tilefall {

using engine::Color;
using engine::Quat;
using engine::Vec3;

namespace {

// Gives -1 when there is no current physics world; SetLayer() then leaves the node's layer as it
// is.
int Layer(const char* name) {
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  return world ? world->LayerFromName(name) : -1;
}

void SetLayer(engine::SceneNode* node, int layer) {
  if (layer >= 0) node->SetLayer(layer);
}

// The name is the material's identity: painting the same name again recolours the existing
// material wherever it is used. Pattern 0 writes none of the pattern properties.
engine::Material* Paint(const std::string& name, Color color, int pattern = 0, Color color2 = Color::White(),
                        float scale = 4) {
  engine::Material* m = engine::MaterialLibrary::Instance().GetOrCreate(name);
  m->SetMainColor(color);
  if (pattern != 0) {
    m->SetFloat("_Pattern", static_cast<float>(pattern));
    m->SetColor("_Color2", color2);
    m->SetFloat("_PatternScale", scale);
  }
  return m;
}

engine::MeshRenderer* Mesh(engine::Scene& s, engine::SceneNode* parent, const std::string& name, const std::string& mesh,
                           engine::Material* material, Vec3 position, Vec3 scale, Vec3 euler = {}) {
  engine::SceneNode* node = s.CreateNode(name, parent);
  node->SetLocalPosition(position);
  node->SetLocalRotation(Quat::Euler(euler));
  node->SetLocalScale(scale);
  auto* r = node->AddComponent<engine::MeshRenderer>();
  r->Mesh = mesh;
  r->SharedMaterial = material;
  return r;
}

// Built on the first call and then shared by every character; it is const, so no skin can alter it
// for the others.
const std::shared_ptr<const engine::AnimatorController>& CharacterController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    using engine::ClipKind;
    // The names here are used as plain strings elsewhere: PreviewSelector::dance() sets
    // "DanceType" and the "Dance" trigger, so renaming either on one side alone would stop the
    // preview's dances.
    c->States = {{"Stand", ClipKind::Stand, "StandType"},       {"StandPose", ClipKind::StandPose, "StandPoseType"},
                 {"Run", ClipKind::Run, "RunType"},             {"Dance", ClipKind::Dance, "DanceType"},
                 {"Finish", ClipKind::Finish, "FinishType"},    {"Win", ClipKind::Win, ""}};
    c->Transitions = {{"IsRun", "Run"},     {"IsStandPose", "StandPose"}, {"IsStand", "Stand"}, {"IsDance", "Dance"},
                      {"Dance", "Dance"},   {"IsFinish", "Finish"},       {"Win", "Win"}};
    c->DefaultState = "Stand";
    return c;
  }();
  return controller;
}

// Which look colours a bone.
Color PartColor(const SkinLook& look, int bone) {
  switch (bone) {
    case engine::Head: return look.SkinColor;
    case engine::Spine:
    case engine::UpperArmL:
    case engine::UpperArmR: return look.Shirt;
    case engine::LowerArmL:
    case engine::LowerArmR: return look.SkinColor;
    case engine::LowerLegL:
    case engine::LowerLegR: return look.Pants;
    default: return look.Pants;
  }
}

// The look's name serves as both the node name and the item name, which is what ties the skin to
// its shop item.
engine::SceneNode* BuildSkin(engine::Scene& s, engine::SceneNode* parent, const SkinLook& look, const FigureLook& figure) {
  engine::SceneNode* root = s.CreateNode(look.Name, parent);
  auto* skin = root->AddComponent<VantrelSDKSlim::Shop::Skin>();
  skin->m_ItemName = look.Name;
  skin->m_IsUseNumber = look.IsUseNumber;
  auto* animator = root->AddComponent<engine::Animator>();
  animator->SetController(CharacterController());
  skin->m_Animator = animator;

  // The main body: a capsule standing on its feet, turned only about the vertical.
  engine::SceneNode* bodyNode = s.CreateNode("Body", root);
  SetLayer(bodyNode, Layer("Characters"));
  auto* body = bodyNode->AddComponent<engine::Rigidbody>();
  body->SetMass(figure.BodyMass);
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  body->SetAngularDrag(0);
  auto* capsule = bodyNode->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(figure.BodyRadius);
  capsule->SetHeight(figure.BodyHeight);
  // Half the height puts the bottom of the capsule at the node's origin: a height of 1.8 gives a
  // centre at 0.9 and a span from 0 to 1.8. The body's position is thus the position of the feet.
  capsule->SetCenter({0, figure.BodyHeight / 2, 0});
  capsule->SetMaterial({0.0f, 0.0f});  // slides along rivals and tile edges instead of sticking

  // The ragdoll and the parts that show it.
  const engine::Skeleton skeleton = engine::Skeleton::Humanoid(figure.Height);
  engine::SceneNode* puppetNode = s.CreateNode("Puppet", root);
  auto* puppet = puppetNode->AddComponent<engine::Puppet>();
  puppet->Build(skeleton, Layer("Ragdoll"));
  // The ragdoll takes its place from the main body, so moving the body moves the whole figure.
  puppet->SetTargetRoot(bodyNode);
  puppet->SetAnimator(animator);

  engine::SceneNode* model = s.CreateNode("Model", root);
  // These names include the look's name so that each skin keeps its own colours; only the shirt
  // takes a pattern.
  engine::Material* shirt = Paint("Skin_" + look.Name + "_Shirt", look.Shirt, look.Pattern, look.PatternColor, look.PatternScale);
  engine::Material* skinTone = Paint("Skin_" + look.Name + "_Skin", look.SkinColor);
  engine::Material* pants = Paint("Skin_" + look.Name + "_Pants", look.Pants);
  engine::Material* shoes = Paint("Skin_" + look.Name + "_Shoes", look.Shoes);
  std::vector<engine::SceneNode*> visuals(skeleton.Bones.size(), nullptr);
  for (size_t i = 0; i < skeleton.Bones.size(); ++i) {
    const engine::BoneDef& bone = skeleton.Bones[i];
    engine::SceneNode* visual = s.CreateNode(bone.Name, model);
    visuals[i] = visual;
    // The puppet gets the joint node under its bone index. This has to happen before the variable
    // is switched to the part below, which sits half a bone further on.
    puppet->SetVisual(static_cast<int>(i), visual);
    const int b = static_cast<int>(i);
    // Materials are chosen by comparing colours, shirt first, then skin, then pants; where two of
    // them are equal, the earlier one is used.
    engine::Material* m = PartColor(look, b) == look.Shirt ? shirt : PartColor(look, b) == look.SkinColor ? skinTone : pants;
    const float d = bone.Radius * 2;
    // The visual's origin is the joint; the part extends along the bone from it.
    engine::SceneNode* part = s.CreateNode(bone.Name + " Part", visual);
    // For a bone 0.4 long the part's centre lies 0.2 from the joint, so the mesh covers the bone
    // from end to end.
    part->SetLocalPosition(bone.Direction * (bone.Length * 0.5f));
    visual = part;
    visuals[i] = part;  // props are placed about the part's centre
    if (b == engine::Head) {
      Mesh(s, visual, "Head", "Sphere", skinTone, {}, {d * 1.05f, bone.Length, d});
      // Eyes look the way the figure faces (+Z before the character turns it).
      engine::Material* eye = Paint("Skin_Eye", {0.08f, 0.08f, 0.1f, 1});
      // With a bone radius of 0.1 the eyes sit 0.038 to either side and 0.09 forward, at a scale
      // of 0.032.
      Mesh(s, visual, "Eye L", "Sphere", eye, {-bone.Radius * 0.38f, bone.Length * 0.05f, bone.Radius * 0.9f}, Vec3::One() * (d * 0.16f));
      Mesh(s, visual, "Eye R", "Sphere", eye, {bone.Radius * 0.38f, bone.Length * 0.05f, bone.Radius * 0.9f}, Vec3::One() * (d * 0.16f));
    } else {
      Mesh(s, visual, bone.Name + " Mesh", "Capsule", m, {}, {d, bone.Length, d});
    }
    // Offsets are taken from the part's centre, so half the bone length down is the lower end of
    // the leg: 0.2 below the centre for a length of 0.4. The shoe is shifted and stretched towards
    // +Z, the way the figure faces.
    if (b == engine::LowerLegL || b == engine::LowerLegR)
      Mesh(s, visual, "Shoe", "Sphere", shoes, {0, -bone.Length * 0.5f, bone.Radius * 0.4f}, {d * 1.1f, d * 0.7f, d * 1.6f});
    if (b == engine::Spine) {
      engine::SceneNode* label = s.CreateNode("Number", visual);
      // The extra 0.015 keeps the text just clear of the back: a radius of 0.15 puts it at -0.165.
      label->SetLocalPosition({0, bone.Length * 0.05f, -(bone.Radius + 0.015f)});
      label->SetLocalRotation(Quat::Euler(0, 180, 0));  // read from behind the figure
      auto* text = label->AddComponent<engine::TextMesh>();
      // Stands until Skin::Activate() writes a drawn number, which it does only for skins that use
      // one.
      text->Text = "000";
      text->Height = bone.Length * 0.32f;
      text->TextColor = look.NumberColor;
    }
  }
  for (const SkinProp& prop : look.Props) {
    const int bone = skeleton.Find(prop.Bone);
    if (bone < 0) continue;  // refused at start-up
    // The index comes from the prop's address within the list, so the loop must go by reference; a
    // copy would give a meaningless number. The third prop of a look named "Knight" gets
    // "Skin_Knight_Prop_2".
    Mesh(s, visuals[static_cast<size_t>(bone)], "Prop " + prop.Mesh, prop.Mesh,
         Paint("Skin_" + look.Name + "_Prop_" + std::to_string(&prop - look.Props.data()), prop.Color), prop.Position,
         prop.Scale, prop.Rotation);
  }
  // The name carries no look, so all skins share this one material.
  skin->m_DeadMaterial = Paint("Skin_Dead", {0.55f, 0.58f, 0.62f, 1});
  // Comes last because Skin::SetRefs() searches the tree: run earlier, it would miss parts not yet
  // created.
  engine::RunSetRefs(root);
  return root;
}

}  // namespace

std::string SkinPrefabName(const std::string& itemName) { return "Skin/" + itemName; }

// Returns one template per look, in the order of the looks, pairing the item name with its prefab
// name: "Knight" goes with "Skin/Knight".
std::vector<VantrelSDKSlim::SkinTemplate> RegisterSkinPrefabs(const SkinLooks& looks) {
  std::vector<VantrelSDKSlim::SkinTemplate> templates;
  for (const SkinLook& look : looks.Skins) {
    templates.push_back({look.Name, SkinPrefabName(look.Name)});
    // The look and the figure are captured by value, because the builder runs after this call has
    // returned, when the looks passed in may be gone.
    engine::PrefabRegistry::Register({SkinPrefabName(look.Name), [look, figure = looks.Figure](engine::Scene& s, engine::SceneNode* p) {
                                        return BuildSkin(s, p, look, figure);
                                      }});
  }
  return templates;
}

}  // namespace tilefall
