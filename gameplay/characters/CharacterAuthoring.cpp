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

engine::ParticleSystem* Burst(engine::SceneNode* node, const BurstLook& b) {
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
  return p;
}

// One shape that swells from `size` to `size * grow` where it is and fades out: a flash
// (a sphere) or a ring spreading on a surface.
engine::ParticleSystem* Swell(engine::Scene& s, engine::SceneNode* parent, const char* name, const char* mesh,
                              float size, float grow, float lifetime, Color start, engine::Vec3 at = {}) {
  engine::SceneNode* node = s.CreateNode(name, parent);
  node->SetLocalPosition(at);
  engine::ParticleSystem* p = Burst(node, {1, lifetime, 0, size, 0, 0, start, {start.r, start.g, start.b, 0}});
  p->Mesh = mesh;
  p->EndSizeScale = grow;
  p->Blended = true;
  return p;
}

engine::SceneNode* BuildKillVfx(engine::Scene& s, engine::SceneNode* parent) {
  engine::SceneNode* root = s.CreateNode("KillVFX", parent);
  // A splash of droplets thrown up and falling back, and two rings spreading on the surface
  // (the character puts them at the water's height).
  Burst(root, {36, 0.9f, 5.5f, 0.16f, 32, 12, {0.85f, 0.95f, 1, 1}, {0.5f, 0.8f, 1, 0}});
  engine::SceneNode* rings = s.CreateNode("Splash Ring", root);
  Swell(s, rings, "Wave", "Ring", 0.7f, 5, 1.1f, {1, 1, 1, 0.9f});
  Swell(s, rings, "Ripple", "Ring", 0.4f, 3, 0.7f, {0.9f, 0.97f, 1, 0.8f});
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

  if (!bot) {
    // A ring on the tile around the player's feet: a shape no bot has, whatever the colours.
    // Above the tile's picture, so the picture never covers it.
    engine::SceneNode* marker = s.CreateNode("Player Marker", root);
    marker->SetPosition({0, kTileTop + 0.04f, 0});
    auto ring = [&](const char* name, float size, float lift, engine::Material* m) {
      engine::SceneNode* n = s.CreateNode(name, marker);
      n->SetLocalPosition({0, lift, 0});
      n->SetLocalScale({size, 1, size});
      auto* r = n->AddComponent<engine::MeshRenderer>();
      r->Mesh = "Ring";
      r->SharedMaterial = m;
      r->CastShadows = false;
      r->ReceiveShadows = false;
    };
    // A bright band edged dark on both sides reads on pale and dark tiles alike.
    engine::Material* edge = Paint("Player Marker Edge", {0.08f, 0.1f, 0.16f, 1});
    ring("Marker Outer Edge", 1.32f, 0, edge);
    ring("Marker Inner Edge", 0.92f, 0, edge);
    ring("Marker Band", 1.15f, 0.005f, Paint("Player Marker", {1, 0.85f, 0.1f, 1}));
    marker->SetActive(false);
  }

  // A puff of sparks along the kick, a flash where it lands and a ring around the hit.
  engine::SceneNode* kickParticles = s.CreateNode("Kick Particles", root);
  engine::ParticleSystem* sparks =
      Burst(kickParticles, {24, 0.5f, 5, 0.17f, 65, 4, {1, 0.9f, 0.35f, 1}, {1, 0.6f, 0.2f, 0}});
  sparks->SpeedVariation = 0.5f;
  sparks->EndSizeScale = 0.2f;
  Swell(s, kickParticles, "Kick Flash", "Sphere", 0.5f, 2.6f, 0.3f, {1, 1, 0.85f, 1});
  Swell(s, kickParticles, "Kick Ring", "Ring", 0.6f, 4, 0.35f, {1, 0.8f, 0.2f, 1});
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

void BuildCompleteParticles(engine::Scene& s, engine::SceneNode* holder) {
  // Confetti thrown up from the tile, tumbling and drifting down: a burst, then a short stream.
  engine::SceneNode* confettiNode = s.CreateNode("Confetti", holder);
  confettiNode->SetLocalPosition({0, 0.3f, 0});
  engine::ParticleSystem* confetti = Burst(confettiNode, {90, 2.6f, 8, 0.2f, 38, 6, Color::White(), Color::White()});
  confetti->Mesh = "Box";
  confetti->Shape = {1, 0.12f, 0.6f};
  confetti->EmissionRate = 45;
  confetti->Duration = 1.2f;
  confetti->MaxParticles = 180;
  confetti->SpeedVariation = 0.45f;
  confetti->Drag = 1.1f;
  confetti->Spin = 420;
  confetti->EndSizeScale = 0.3f;
  confetti->Palette = {{1, 0.25f, 0.3f, 1},  {1, 0.8f, 0.1f, 1},  {0.2f, 0.8f, 0.35f, 1},
                       {0.2f, 0.55f, 1, 1},  {0.75f, 0.35f, 1, 1}, {1, 1, 1, 1}};
  confetti->Seed = 7;
  // Golden sparks and a flash, and a ring that spreads over the tiles.
  engine::ParticleSystem* sparks = Burst(s.CreateNode("Sparkles", holder), {40, 1.1f, 6, 0.14f, 70, 3, {1, 0.92f, 0.4f, 1}, {1, 0.7f, 0.2f, 0}});
  sparks->Node()->SetLocalPosition({0, 0.5f, 0});
  sparks->SpeedVariation = 0.6f;
  sparks->EndSizeScale = 0.2f;
  sparks->Seed = 13;
  Swell(s, holder, "Flash", "Sphere", 0.6f, 6, 0.45f, {1, 1, 0.9f, 0.8f}, {0, 0.8f, 0});
  Swell(s, holder, "Win Ring", "Ring", 1, 8, 1.0f, {1, 0.85f, 0.25f, 0.95f}, {0, kTileTop + 0.06f, 0});
}

engine::SceneNode* BuildWaterVolume(engine::Scene& scene, engine::SceneNode* parent, const WaterLook& water) {
  engine::SceneNode* node = scene.CreateNode("Water Volume", parent);
  SetLayer(node, Layer("Water"));
  // Ten units deep, its top a little under the surface.
  node->SetPosition({0, water.Level - 0.3f - 5, 0});
  node->AddComponent<FallTrigger>()->Surface = water.Level;
  auto* volume = node->AddComponent<engine::BoxCollider>();
  volume->SetIsTrigger(true);
  volume->SetSize({water.Size, 10, water.Size});
  return node;
}

}  // namespace tilefall
