#include "gameplay/characters/CharacterAuthoring.h"

#include "audio/PlayAudioWithParticles.h"
#include "core/pools/AutoReturnPoolElement.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/PrefabRegistry.h"
#include "gameplay/bots/Bot.h"
#include "gameplay/characters/CharacterTriggers.h"
#include "gameplay/player/Player.h"
#include "shop/skins/SkinAuthoring.h"

namespace tilefall {

using engine::Color;

namespace {

// Where a blob shadow lies: on a tile's top face.
constexpr float kTileTop = 0.15f;

int Layer(const char* name) {
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  return world ? world->LayerFromName(name) : -1;
}

void SetLayer(engine::SceneNode* node, int layer) {
  if (layer >= 0) node->SetLayer(layer);
}

engine::Material* Paint(const std::string& name, Color color) {
  engine::Material* m = engine::MaterialLibrary::Instance().GetOrCreate(name);
  m->SetMainColor(color);
  return m;
}

// A one-shot burst of particles.
struct BurstLook {
  int Count;
  float Lifetime, Speed, Size, Spread, Gravity;
  Color Start, End;
};

void Burst(engine::SceneNode* node, const BurstLook& b) {
  auto* p = node->AddComponent<engine::ParticleSystem>();
  p->Burst = b.Count;
  p->EmissionRate = 0;
  p->Duration = 0.1f;
  p->StartLifetime = b.Lifetime;
  p->StartSpeed = b.Speed;
  p->StartSize = b.Size;
  p->SpreadAngle = b.Spread;
  p->Gravity = b.Gravity;
  p->StartColor = b.Start;
  p->EndColor = b.End;
}

engine::SceneNode* BuildKillVfx(engine::Scene& s, engine::SceneNode* parent) {
  engine::SceneNode* root = s.CreateNode("KillVFX", parent);
  // A splash of droplets thrown up and falling back.
  Burst(root, {36, 0.9f, 5.5f, 0.16f, 32, 12, {0.85f, 0.95f, 1, 1}, {0.5f, 0.8f, 1, 0}});
  auto* splash = root->AddComponent<engine::AudioSource>();  // the pool enables it at each death
  splash->Clip = "splash";
  splash->PlayOnAwake = true;
  auto* back = root->AddComponent<AutoReturnPoolElement>();
  back->m_PoolType = ePoolType::KillVFX;
  back->m_Delay = 1.5f;
  return root;
}

}  // namespace

void BuildCharacterParts(engine::Scene& s, engine::SceneNode* root, Character* character, bool bot,
                         const std::vector<VantrelSDKSlim::SkinTemplate>& skins, const FigureLook& figure) {
  auto* selector = root->AddComponent<VantrelSDKSlim::SkinSelector>();
  selector->m_IsInstantiate = true;
  selector->m_IsManualSelection = bot;
  selector->m_SkinTemplates = skins;

  // Follows the main body; carries the kick volumes (a body of its own so they report touches).
  engine::SceneNode* move = s.CreateNode("Move Object", root);
  const int triggers = Layer("Triggers");
  SetLayer(move, triggers);
  move->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  engine::SceneNode* kick = s.CreateNode("Kick Volume", move);
  SetLayer(kick, triggers);
  auto* kickTrigger = kick->AddComponent<KickTrigger>();
  kickTrigger->TargetCharacter = character;
  auto* reach = kick->AddComponent<engine::SphereCollider>();  // deals kicks while running
  reach->SetIsTrigger(true);
  reach->SetRadius(figure.KickReach);
  reach->SetCenter({0, figure.KickReachHeight, 0});
  auto* hit = kick->AddComponent<engine::CapsuleCollider>();  // receives kicks
  hit->SetIsTrigger(true);
  hit->SetRadius(figure.BodyRadius + 0.02f);
  hit->SetHeight(figure.BodyHeight);
  hit->SetCenter({0, figure.BodyHeight / 2, 0});
  s.CreateNode("Ground Trigger", move)->AddComponent<GroundTrigger>();
  s.CreateNode("Target", move)->SetLocalPosition({0, 1.0f, 0});

  engine::SceneNode* shadow = s.CreateNode("Fake Shadow", root);
  shadow->SetPosition({0, kTileTop + 0.012f, 0});
  shadow->SetLocalScale({0.85f, 1, 0.85f});
  auto* blob = shadow->AddComponent<engine::MeshRenderer>();
  blob->Mesh = "Blob";
  blob->SharedMaterial = Paint("Blob Shadow", {0, 0, 0, 0.45f});
  blob->CastShadows = false;
  blob->ReceiveShadows = false;
  blob->SetEnabled(false);

  // A puff of sparks along the kick.
  engine::SceneNode* kickParticles = s.CreateNode("Kick Particles", root);
  Burst(kickParticles, {14, 0.45f, 3.5f, 0.12f, 55, 4, {1, 0.95f, 0.6f, 1}, {1, 1, 1, 0}});
  kickParticles->AddComponent<engine::AudioSource>()->Clip = "kick_thud";  // with each puff
  kickParticles->AddComponent<PlayAudioWithParticles>();
  if (dynamic_cast<Bot*>(character)) {
    // A little burst over the head when kicked (off in the shipped tuning), and the point that
    // stays at the kick body.
    Burst(s.CreateNode("Kick Emoji", root), {6, 0.8f, 1.5f, 0.2f, 25, -1, {1, 0.85f, 0.2f, 1}, {1, 0.5f, 0.2f, 0}});
    s.CreateNode("Kick Detector", root);
  }
  engine::RunSetRefs(root);
}

std::vector<VantrelSDKSlim::SkinTemplate> RegisterCharacterPrefabs(const SkinLooks& looks) {
  std::vector<VantrelSDKSlim::SkinTemplate> templates = RegisterSkinPrefabs(looks);
  const FigureLook figure = looks.Figure;
  engine::PrefabRegistry::Register({"Player", [templates, figure](engine::Scene& s, engine::SceneNode* p) {
                                      return BuildCharacter<Player>(s, p, "Player", false, templates, figure);
                                    }});
  engine::PrefabRegistry::Register({"Bot", [templates, figure](engine::Scene& s, engine::SceneNode* p) {
                                      return BuildCharacter<Bot>(s, p, "Bot", true, templates, figure);
                                    }});
  engine::PrefabRegistry::Register({"KillVFX", [](engine::Scene& s, engine::SceneNode* p) { return BuildKillVfx(s, p); }});
  return templates;
}

engine::SceneNode* BuildWaterVolume(engine::Scene& scene, engine::SceneNode* parent, const WaterLook& water) {
  engine::SceneNode* node = scene.CreateNode("Water Volume", parent);
  SetLayer(node, Layer("Water"));
  // Ten units deep, its top a little under the surface.
  node->SetPosition({0, water.Level - 0.3f - 5, 0});
  node->AddComponent<FallTrigger>();
  auto* volume = node->AddComponent<engine::BoxCollider>();
  volume->SetIsTrigger(true);
  volume->SetSize({water.Size, 10, water.Size});
  return node;
}

}  // namespace tilefall
