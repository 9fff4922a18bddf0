/*
 * Turns the theme looks into scene nodes assembled from primitive meshes. RegisterThemePrefabs
 * only stores factories, which build a tile or a billboard with its doll when called, while
 * BuildThemeSets builds a set per theme at once, with water, islands and props in each room. Props
 * come from constant recipe tables that BuildProp expands part by part. Nearly all visible pieces
 * go through Part, and their materials through MaterialFor, which shares them by name across
 * everything built here. Sets and rooms are left inactive.
 */
#include "ui/world/ThemeAuthoring.h"

#include <array>
#include <cmath>
#include <span>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/scene/PrefabRegistry.h"
#include "gameplay/board/Billboard.h"
#include "gameplay/board/BoardDoll.h"
#include "gameplay/board/Platform.h"
#include "gameplay/themes/LevelTheme.h"
#include "gameplay/themes/RoomWater.h"
#include "core/TweenIDs.h"
#include "ui/widgets/animators/Rotator.h"
#include "ui/widgets/visual/SimpleRotator.h"
#include "ui/widgets/visual/UVPannerPerformance.h"

namespace tilefall {
namespace {

using engine::Color;
using engine::Vec3;

// Materials are shared by name and the colour is only a default: the first call that finds no
// _Color sets it, and later calls with another colour change nothing. A colour that differs
// between themes therefore needs the theme in the material's name.
engine::Material* MaterialFor(const std::string& name, Color color) {
  engine::Material* m = engine::MaterialLibrary::Instance().GetOrCreate(name);
  if (!m->HasProperty("_Color")) m->SetColor("_Color", color);
  return m;
}

// This name keys the per-theme materials, so two looks with the same Theme value would share them,
// with the colours of whichever was built first.
std::string ThemeName(const ThemeLook& look) { return std::string(engine::EnumName(look.Theme)); }

// Paint roles: the first ones come from the theme's palette, the rest are shared by all themes.
enum class Paint { Sand, Stone, Wood, Leaf, Accent, Accent2, Metal, White, Glow, Dark, Skin, Pink };

// Maps a role to a material when a part is built, which lets one recipe serve every theme. Names
// starting with the theme get their own colour per theme; plain Art_ names are one material for
// all.
engine::Material* PaintFor(Paint p, const ThemeLook& look) {
  const ThemePalette& c = look.Palette;
  const std::string t = ThemeName(look);
  switch (p) {
    case Paint::Sand: return MaterialFor(t + "_Sand", c.Sand);
    case Paint::Stone: return MaterialFor(t + "_Stone", c.Stone);
    case Paint::Wood: return MaterialFor(t + "_Wood", c.Wood);
    case Paint::Leaf: return MaterialFor(t + "_Leaf", c.Leaf);
    case Paint::Accent: return MaterialFor(t + "_Accent", c.Accent);
    case Paint::Accent2: return MaterialFor(t + "_Accent2", c.Accent2);
    case Paint::Metal: return MaterialFor(t + "_Metal", c.Metal);
    case Paint::White: return MaterialFor("Art_White", {0.97f, 0.97f, 0.95f, 1});
    case Paint::Glow: return MaterialFor("Art_Glow", {1, 0.92f, 0.6f, 1});
    case Paint::Dark: return MaterialFor("Art_Dark", {0.16f, 0.13f, 0.2f, 1});
    // The theme is part of this name because the colour comes from the look, not from a constant.
    case Paint::Skin: return MaterialFor("Art_Skin_" + t, look.DollHeadColor);
    case Paint::Pink: return MaterialFor("Art_Cheek", {1, 0.6f, 0.65f, 1});
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return nullptr;
}

// Creates one visible child; position, scale and Euler angles are relative to the parent. The
// material is shared rather than copied, so changing it later recolours every part that uses it.
engine::SceneNode* Part(engine::Scene& s, engine::SceneNode* parent, const std::string& name, const char* mesh,
                        engine::Material* material, Vec3 pos, Vec3 scale, Vec3 euler = {}) {
  engine::SceneNode* n = s.CreateNode(name, parent);
  n->SetLocalPosition(pos);
  n->SetLocalScale(scale);
  // With all angles zero the node keeps the rotation it was created with.
  if (euler.x != 0 || euler.y != 0 || euler.z != 0) n->SetLocalRotation(engine::Quat::Euler(euler));
  auto* mr = n->AddComponent<engine::MeshRenderer>();
  mr->Mesh = mesh;
  mr->SharedMaterial = material;
  return n;
}

// One primitive of a prop; `Ring` > 1 repeats it around the prop's up axis.
struct PropPart {
  const char* Mesh;
  Paint Role;
  // Pos is measured from the prop's origin and Euler is in degrees.
  Vec3 Pos, Scale, Euler{};
  // Copies stand 360 / Ring degrees apart: a Ring of 5 puts them at 0, 72, 144, 216 and 288.
  int Ring = 1;
};

// Parts is a view that owns nothing; it points into the constant arrays below, which live as long
// as the program.
struct PropRecipe {
  std::string_view Name;
  bool Floats;  // on the water instead of on an island
  std::span<const PropPart> Parts;
};

// Sizes are in world units with unit primitives (box, sphere, cylinder and capsule fit a unit cube).
constexpr PropPart kPalm[] = {
    {"Cylinder", Paint::Wood, {0, 0.8f, 0}, {0.38f, 1.7f, 0.38f}, {0, 0, 4}},
    {"Cylinder", Paint::Wood, {0.14f, 2.3f, 0}, {0.32f, 1.5f, 0.32f}, {0, 0, -8}},
    {"Sphere", Paint::Leaf, {0.9f, 3.05f, 0}, {2.0f, 0.22f, 0.7f}, {0, 0, -18}, 5},
    {"Sphere", Paint::Wood, {0.25f, 2.9f, 0}, {0.32f, 0.32f, 0.32f}, {}, 3},
};
constexpr PropPart kRock[] = {
    {"Sphere", Paint::Stone, {0, 0.3f, 0}, {1.7f, 1.2f, 1.4f}, {0, 20, 8}},
    {"Sphere", Paint::Stone, {0.9f, 0.1f, 0.4f}, {0.9f, 0.7f, 0.8f}, {0, 40, 0}},
};
// The pole is 2.2 tall and centred at 1.1, so it runs from the ground to 2.2, where the canopy is
// centred.
constexpr PropPart kUmbrella[] = {
    {"Cylinder", Paint::White, {0, 1.1f, 0}, {0.1f, 2.2f, 0.1f}},
    {"Sphere", Paint::Accent, {0, 2.2f, 0}, {2.6f, 0.6f, 2.6f}},
    {"Sphere", Paint::White, {0, 2.55f, 0}, {0.25f, 0.25f, 0.25f}},
    {"Box", Paint::Accent2, {1.3f, 0.2f, 0}, {0.8f, 0.12f, 1.8f}, {0, 15, 0}},
};
// The band is 0.95 wide around a 0.9 box, so it stands out by 0.025 on each side instead of
// sharing the box's faces.
constexpr PropPart kCrate[] = {
    {"Box", Paint::Wood, {0, 0.45f, 0}, {0.9f, 0.9f, 0.9f}},
    {"Box", Paint::Accent2, {0, 0.45f, 0}, {0.95f, 0.15f, 0.95f}},
    {"Box", Paint::Wood, {0.8f, 0.3f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0, 25, 0}},
};
// Neighbouring parts overlap to hide the seams: the pole ends at 2.5, inside the globe, which
// spans 2.375 to 2.925 and reaches into the cap starting at 2.9.
constexpr PropPart kLamp[] = {
    {"Cylinder", Paint::Metal, {0, 0.1f, 0}, {0.55f, 0.2f, 0.55f}},
    {"Cylinder", Paint::Metal, {0, 1.3f, 0}, {0.16f, 2.4f, 0.16f}},
    {"Sphere", Paint::Glow, {0, 2.65f, 0}, {0.55f, 0.55f, 0.55f}},
    {"Cylinder", Paint::Metal, {0, 2.95f, 0}, {0.6f, 0.1f, 0.6f}},
};
constexpr PropPart kCoral[] = {
    {"Capsule", Paint::Accent, {0, 0.7f, 0}, {0.35f, 0.8f, 0.35f}},
    {"Capsule", Paint::Accent, {0.4f, 0.55f, 0.1f}, {0.28f, 0.6f, 0.28f}, {0, 0, -30}},
    {"Capsule", Paint::Accent, {-0.4f, 0.5f, -0.1f}, {0.28f, 0.55f, 0.28f}, {0, 0, 32}},
    {"Sphere", Paint::Accent2, {0.6f, 0.2f, 0.5f}, {0.55f, 0.45f, 0.55f}},
};
constexpr PropPart kShell[] = {
    {"Sphere", Paint::Accent2, {0, 0.15f, 0}, {1.0f, 0.4f, 0.8f}},
    {"Sphere", Paint::White, {0, 0.3f, 0}, {0.7f, 0.25f, 0.55f}},
};
// The origin is at the hull's middle, not its bottom, because floating props are placed with their
// origin close to the water level. The 90 degree pitch lays the hull along z, the deck's long
// side.
constexpr PropPart kBoat[] = {
    {"Capsule", Paint::Accent, {0, 0, 0}, {1.3f, 0.6f, 1.7f}, {90, 0, 0}},
    {"Box", Paint::White, {0, 0.3f, 0}, {1.1f, 0.12f, 2.6f}},
    {"Cylinder", Paint::Wood, {0, 1.8f, 0}, {0.12f, 3.0f, 0.12f}},
    {"Box", Paint::White, {0, 2.0f, 0.55f}, {0.06f, 2.2f, 1.2f}},
};
// The arm spans x from -0.9 to 2.7. The cable hangs at x 2.2 from 4.6, inside the arm, down to
// 3.0, inside the block at its end; moving the arm means moving both.
constexpr PropPart kCrane[] = {
    {"Box", Paint::Accent, {0, 0.5f, 0}, {1.3f, 1.0f, 1.3f}},
    {"Box", Paint::Accent, {0, 2.6f, 0}, {0.45f, 4.2f, 0.45f}},
    {"Box", Paint::Accent, {0.9f, 4.6f, 0}, {3.6f, 0.32f, 0.32f}},
    {"Box", Paint::Metal, {0, 4.3f, 0.4f}, {0.7f, 0.6f, 0.5f}},
    {"Cylinder", Paint::Dark, {2.2f, 3.8f, 0}, {0.05f, 1.6f, 0.05f}},
    {"Box", Paint::Metal, {2.2f, 2.95f, 0}, {0.4f, 0.3f, 0.4f}},
};
// The coloured bands are slightly wider than the 1.1 tower (1.14 and 1.12), otherwise their sides
// would coincide with it or vanish inside.
constexpr PropPart kLighthouse[] = {
    {"Cylinder", Paint::Stone, {0, 0.3f, 0}, {1.8f, 0.6f, 1.8f}},
    {"Cylinder", Paint::White, {0, 2.1f, 0}, {1.1f, 3.4f, 1.1f}},
    {"Cylinder", Paint::Accent, {0, 1.4f, 0}, {1.14f, 0.5f, 1.14f}},
    {"Cylinder", Paint::Accent, {0, 2.7f, 0}, {1.12f, 0.5f, 1.12f}},
    {"Cylinder", Paint::Glow, {0, 4.1f, 0}, {0.85f, 0.7f, 0.85f}},
    {"Sphere", Paint::Accent, {0, 4.55f, 0}, {1.0f, 0.7f, 1.0f}},
};
// The shaft runs from 0.3, the top of the base, to 3.3, just inside the capital that starts at
// 3.26.
constexpr PropPart kColumn[] = {
    {"Box", Paint::Stone, {0, 0.15f, 0}, {1.1f, 0.3f, 1.1f}},
    {"Cylinder", Paint::Stone, {0, 1.8f, 0}, {0.65f, 3.0f, 0.65f}},
    {"Box", Paint::Accent, {0, 3.4f, 0}, {1.1f, 0.28f, 1.1f}},
};
constexpr PropPart kStatue[] = {
    {"Box", Paint::Stone, {0, 0.5f, 0}, {1.1f, 1.0f, 1.1f}},
    {"Capsule", Paint::Accent, {0, 1.7f, 0}, {0.55f, 0.7f, 0.55f}},
    {"Sphere", Paint::Accent, {0, 2.5f, 0}, {0.5f, 0.5f, 0.5f}},
};
// The basin is a solid cylinder with its top at 0.5, so the coloured disc has to end above that to
// be seen: 0.46 + 0.05 = 0.51.
constexpr PropPart kFountain[] = {
    {"Cylinder", Paint::Stone, {0, 0.25f, 0}, {2.6f, 0.5f, 2.6f}},
    {"Cylinder", Paint::Accent2, {0, 0.46f, 0}, {2.2f, 0.1f, 2.2f}},
    {"Cylinder", Paint::Stone, {0, 1.0f, 0}, {0.32f, 1.4f, 0.32f}},
    {"Cylinder", Paint::Stone, {0, 1.75f, 0}, {1.1f, 0.2f, 1.1f}},
    {"Sphere", Paint::Accent2, {0, 2.0f, 0}, {0.45f, 0.45f, 0.45f}},
};
constexpr PropPart kHedge[] = {
    {"Box", Paint::Leaf, {0, 0.45f, 0}, {2.7f, 0.9f, 0.9f}},
    {"Sphere", Paint::Leaf, {-0.9f, 0.9f, 0}, {0.95f, 0.8f, 0.95f}},
    {"Sphere", Paint::Leaf, {0, 0.95f, 0}, {0.95f, 0.8f, 0.95f}},
    {"Sphere", Paint::Leaf, {0.9f, 0.9f, 0}, {0.95f, 0.8f, 0.95f}},
};
constexpr PropPart kBench[] = {
    {"Box", Paint::Wood, {0, 0.5f, 0}, {1.9f, 0.12f, 0.6f}},
    {"Box", Paint::Wood, {0, 0.9f, 0.26f}, {1.9f, 0.5f, 0.1f}},
    {"Box", Paint::Metal, {-0.8f, 0.25f, 0}, {0.1f, 0.5f, 0.55f}},
    {"Box", Paint::Metal, {0.8f, 0.25f, 0}, {0.1f, 0.5f, 0.55f}},
};
constexpr PropPart kHoop[] = {
    {"Cylinder", Paint::Metal, {0, 0.1f, 0}, {0.7f, 0.2f, 0.7f}},
    {"Cylinder", Paint::Metal, {0, 1.8f, 0}, {0.16f, 3.6f, 0.16f}},
    {"Box", Paint::White, {0, 3.6f, -0.2f}, {1.7f, 1.1f, 0.1f}},
    {"Box", Paint::Accent, {0, 3.45f, -0.26f}, {0.55f, 0.42f, 0.03f}},
    {"Cylinder", Paint::Accent, {0, 3.1f, -0.6f}, {0.75f, 0.06f, 0.75f}},
};
// Stacked cylinders of width 0.5, 0.4 and 0.3 stand in for a taper; they meet at heights 0.35 and
// 0.55.
constexpr PropPart kCone[] = {
    {"Box", Paint::Accent, {0, 0.03f, 0}, {0.75f, 0.06f, 0.75f}},
    {"Cylinder", Paint::Accent, {0, 0.2f, 0}, {0.5f, 0.3f, 0.5f}},
    {"Cylinder", Paint::White, {0, 0.45f, 0}, {0.4f, 0.2f, 0.4f}},
    {"Cylinder", Paint::Accent, {0, 0.7f, 0}, {0.3f, 0.3f, 0.3f}},
};
// The 42 degree pitch lowers the +z end of the chute. Its upper end comes out near height 1.92 and
// z -0.22, under the front edge of the platform.
constexpr PropPart kSlide[] = {
    {"Box", Paint::Metal, {0, 1.0f, -0.9f}, {0.7f, 2.0f, 0.1f}},
    {"Box", Paint::Accent2, {0, 2.0f, -0.55f}, {0.9f, 0.12f, 0.8f}},
    {"Box", Paint::Accent, {0, 1.05f, 0.75f}, {0.8f, 0.12f, 2.6f}, {42, 0, 0}},
};
// The top bar is a cylinder laid along x by the 90 degree roll. The ropes run from its height,
// 2.4, down to 0.9, the height of the seat.
constexpr PropPart kSwing[] = {
    {"Cylinder", Paint::Metal, {-1.1f, 1.2f, 0}, {0.14f, 2.5f, 0.14f}, {0, 0, -8}},
    {"Cylinder", Paint::Metal, {1.1f, 1.2f, 0}, {0.14f, 2.5f, 0.14f}, {0, 0, 8}},
    {"Cylinder", Paint::Metal, {0, 2.4f, 0}, {0.14f, 2.4f, 0.14f}, {0, 0, 90}},
    {"Cylinder", Paint::Dark, {-0.35f, 1.65f, 0}, {0.04f, 1.5f, 0.04f}},
    {"Cylinder", Paint::Dark, {0.35f, 1.65f, 0}, {0.04f, 1.5f, 0.04f}},
    {"Box", Paint::Accent, {0, 0.9f, 0}, {0.9f, 0.08f, 0.4f}},
};
constexpr PropPart kCactus[] = {
    {"Capsule", Paint::Leaf, {0, 1.1f, 0}, {0.65f, 1.1f, 0.65f}},
    {"Capsule", Paint::Leaf, {0.55f, 1.4f, 0}, {0.38f, 0.5f, 0.38f}},
    {"Capsule", Paint::Leaf, {-0.5f, 1.0f, 0}, {0.35f, 0.45f, 0.35f}},
    {"Sphere", Paint::Accent, {0, 2.2f, 0}, {0.3f, 0.2f, 0.3f}},
};
constexpr PropPart kIceberg[] = {
    {"Sphere", Paint::Accent, {0, 0, 0}, {3.2f, 1.6f, 2.6f}},
    {"Sphere", Paint::Accent, {0.6f, 0.9f, 0.3f}, {1.7f, 2.0f, 1.5f}, {0, 30, 10}},
    {"Sphere", Paint::White, {-0.6f, 0.8f, -0.3f}, {1.3f, 1.3f, 1.2f}},
    {"Sphere", Paint::Accent2, {0, -0.3f, 0}, {3.4f, 0.5f, 2.8f}},
};
// The dome is centred on the origin, so only its upper half, 1.2 high, rises above the ground.
constexpr PropPart kIgloo[] = {
    {"Sphere", Paint::White, {0, 0, 0}, {2.6f, 2.4f, 2.6f}},
    {"Capsule", Paint::White, {0, 0.3f, -1.1f}, {0.9f, 0.5f, 0.9f}, {90, 0, 0}},
    {"Box", Paint::Dark, {0, 0.3f, -1.55f}, {0.5f, 0.6f, 0.1f}},
};
// Each ball of leaves is smaller than the one below and overlaps it, which hides the gaps between
// them.
constexpr PropPart kPine[] = {
    {"Cylinder", Paint::Wood, {0, 0.4f, 0}, {0.32f, 0.8f, 0.32f}},
    {"Sphere", Paint::Leaf, {0, 1.2f, 0}, {1.7f, 0.9f, 1.7f}},
    {"Sphere", Paint::Leaf, {0, 1.9f, 0}, {1.25f, 0.85f, 1.25f}},
    {"Sphere", Paint::Leaf, {0, 2.55f, 0}, {0.8f, 0.75f, 0.8f}},
    {"Sphere", Paint::White, {0, 2.95f, 0}, {0.4f, 0.3f, 0.4f}},
};

// Names are the keys that room looks use, and each must be unique because the first match wins. A
// new prop needs a parts array and a row here; the flag decides whether it gets an island or a
// mooring.
constexpr PropRecipe kProps[] = {
    {"PalmTree", false, kPalm},  {"Rock", false, kRock},         {"Umbrella", false, kUmbrella},
    {"Crate", false, kCrate},    {"Lamp", false, kLamp},         {"Coral", false, kCoral},
    {"Shell", false, kShell},    {"Boat", true, kBoat},          {"Crane", false, kCrane},
    {"Lighthouse", false, kLighthouse}, {"Column", false, kColumn}, {"Statue", false, kStatue},
    {"Fountain", false, kFountain}, {"Hedge", false, kHedge},    {"Bench", false, kBench},
    {"Hoop", false, kHoop},      {"Cone", false, kCone},         {"Slide", false, kSlide},
    {"Swing", false, kSwing},    {"Cactus", false, kCactus},     {"Iceberg", true, kIceberg},
    {"Igloo", false, kIgloo},    {"PineTree", false, kPine},
};

// Matches the exact, case-sensitive name. The result points into the constant table, so it stays
// valid and must not be freed; nullptr means no such prop.
const PropRecipe* FindProp(std::string_view name) {
  for (const PropRecipe& r : kProps)
    if (r.Name == name) return &r;
  return nullptr;
}

// Islands along the sides and behind the billboard; floating props drift between them.
struct Slot {
  // Yaw is in degrees and Scale is uniform for the prop.
  float X, Z, Yaw, Scale;
};
// Islands have to stay outside the clear box declared in the header. The first one, centred at x
// -15.5 with a half width of 3.2, reaches in to -12.3, while the box ends at -10.5.
constexpr Slot kIslands[] = {{-15.5f, -3, 20, 1.0f}, {-16, 7, 110, 1.1f}, {15.5f, -2, 200, 1.0f},
                             {16, 8, 290, 1.1f},     {-7, 18.5f, 45, 1.2f}, {7.5f, 19, 160, 1.2f},
                             {-17, 17, 250, 1.1f},   {17.5f, 18, 330, 1.1f}, {0, 28, 90, 1.4f}};
// Order matters: a single floating prop fills only the first two entries.
constexpr Slot kMoorings[] = {{-12.5f, 16, 30, 1.0f}, {13, 16.5f, -25, 1.0f}, {-19, 1, 80, 0.9f}, {19, 3, -70, 0.9f}};
// Half the width along x at scale 1; the depth along z is made smaller where the island is built.
constexpr float kIslandRadius = 3.2f;

// Splits the room's prop names into land and floating lists, then deals each list round its fixed
// places in the order given. Repeating a name gives that prop more turns, and unknown names are
// skipped silently. A room without land props gets no islands either.
void BuildRoomProps(engine::Scene& s, engine::SceneNode* room, const RoomLook& r, const ThemeLook& look,
                    const WaterLook& water) {
  std::vector<const PropRecipe*> land, floating;
  for (const std::string& name : r.Props)
    if (const PropRecipe* p = FindProp(name)) (p->Floats ? floating : land).push_back(p);
  // The name comes from the recipe table, so BuildProp cannot return nullptr here. The transform
  // goes on the prop's root and carries all its parts along.
  auto place = [&](const PropRecipe& p, Vec3 at, float yaw, float scale) {
    engine::SceneNode* n = BuildProp(s, room, p.Name, look);
    n->SetLocalPosition(at);
    n->SetLocalRotation(engine::Quat::Euler(0, yaw, 0));
    n->SetLocalScale({scale, scale, scale});
  };
  if (!land.empty()) {
    // The island is 0.7 tall and centred on the water level, so its top is 0.35 above it.
    const float top = water.Level + 0.35f;
    for (size_t i = 0; i < std::size(kIslands); ++i) {
      const Slot& k = kIslands[i];
      // At scale 1 this is 6.4 wide and 5.12 deep, an oval rather than a circle.
      Part(s, room, "Island", "Cylinder", PaintFor(Paint::Sand, look), {k.X, water.Level, k.Z},
           {kIslandRadius * 2 * k.Scale, 0.7f, kIslandRadius * 1.6f * k.Scale});
      // The main prop at the centre, a smaller neighbour towards the island's outer side.
      place(*land[i % land.size()], {k.X, top, k.Z}, k.Yaw, k.Scale);
      // An island at x 0 counts as being on the right.
      const float side = k.X < 0 ? -1.0f : 1.0f;
      // For the first island this gives x -15.5 - 1.6 = -17.1 and z -3 + 1.2 = -1.8, at 0.6 of the
      // size.
      place(*land[(i + 1) % land.size()], {k.X + side * 1.6f * k.Scale, top, k.Z + 1.2f}, k.Yaw + 90, 0.6f * k.Scale);
    }
  }
  // Each floating prop appears at most twice, as far as the four moorings go: one prop fills two,
  // three props fill all four with the first one repeated. An empty list never enters the loop, so
  // the modulo never divides by zero.
  for (size_t i = 0; i < floating.size() * 2 && i < std::size(kMoorings); ++i) {
    const Slot& k = kMoorings[i];
    place(*floating[i % floating.size()], {k.X, water.Level + 0.1f, k.Z}, k.Yaw, k.Scale);
  }
}

// Builds one tile centred on its root: the body and Platform sit on the root, while the collider
// and the visible parts are children. The caller positions the returned root.
engine::SceneNode* BuildTile(engine::Scene& s, engine::SceneNode* parent, const ThemeLook& look) {
  engine::SceneNode* root = s.CreateNode("Platform", parent);
  // Without a physics world the value stays -1, and the layers are then left untouched.
  const int tiles = engine::PhysicsWorld::Current() ? engine::PhysicsWorld::Current()->LayerFromName("Tiles") : -1;
  auto* body = root->AddComponent<engine::Rigidbody>();
  // While kinematic, the tile is not moved by gravity or forces, and its mass has no effect on its
  // own motion.
  body->SetKinematic(true);
  body->SetMass(2);
  root->AddComponent<Platform>();
  engine::SceneNode* col = s.CreateNode("Collider", root);
  col->AddComponent<engine::BoxCollider>()->SetSize(look.TileSize);
  if (tiles >= 0) {
    root->SetLayer(tiles);
    col->SetLayer(tiles);
  }
  const Vec3 size = look.TileSize;
  const char* mesh = look.TileMesh.c_str();
  const std::string theme = ThemeName(look);
  // A light top slab over a wider, coloured base: reads as a rounded tile with a rim.
  // Hex rows are offset along x, so a hex tile turns its corners towards the neighbouring rows.
  const Vec3 turn = look.TileMesh == "HexPrism" ? Vec3{0, 30, 0} : Vec3{};
  // For a tile 1 high the slab spans -0.2 to 0.5 and the rim -0.5 to 0. Together they fill the
  // full tile height, and the overlap leaves no gap between them.
  Part(s, root, "Mesh", mesh, MaterialFor("Tile_" + theme, look.TileColor), {0, size.y * 0.15f, 0},
       {size.x * 0.9f, size.y * 0.7f, size.z * 0.9f}, turn);
  Part(s, root, "Rim", mesh, MaterialFor("TileRim_" + theme, look.TileRimColor), {0, -size.y * 0.25f, 0},
       {size.x, size.y * 0.5f, size.z}, turn);
  engine::SceneNode* image = s.CreateNode("Platform Image", root);
  // Lifted 0.01 above the top face so that the two surfaces do not flicker through each other. At
  // 78% of the tile the image stays within the 90% slab.
  image->SetLocalPosition({0, size.y / 2 + 0.01f, 0});
  image->AddComponent<engine::SpriteRenderer>()->Size = {size.x * 0.78f, size.z * 0.78f};
  // Runs last, when all children and components of the tile exist; anything added afterwards would
  // be missed by this call.
  engine::RunSetRefs(root);
  return root;
}

// Builds the doll as a child of the billboard. The water level is used directly as a local height,
// so the pedestal meets the water only while the billboard's root is unscaled and at height 0.
engine::SceneNode* BuildDoll(engine::Scene& s, engine::SceneNode* parent, const ThemeLook& look, const WaterLook& water) {
  engine::SceneNode* doll = s.CreateNode("Doll", parent);
  // Beside the board: the frame reaches x 2.35 and the pedestal, 0.7 in radius, starts at 2.6.
  doll->SetLocalPosition({3.3f, 0, 0});
  doll->AddComponent<BoardDoll>();
  engine::Material* dress = MaterialFor("Doll_" + ThemeName(look), look.DollColor);
  engine::Material* skin = PaintFor(Paint::Skin, look);
  Part(s, doll, "Pedestal", "Cylinder", PaintFor(Paint::Stone, look), {0, water.Level + 0.25f, 0}, {1.4f, 0.5f, 1.4f});
  Part(s, doll, "Skirt", "Cylinder", dress, {0, 0.3f, 0}, {1.1f, 0.7f, 1.1f});
  Part(s, doll, "Body", "Capsule", dress, {0, 1.05f, 0}, {0.75f, 0.65f, 0.6f});
  Part(s, doll, "Arm L", "Capsule", skin, {-0.5f, 1.0f, 0}, {0.22f, 0.45f, 0.22f}, {0, 0, -12});
  Part(s, doll, "Arm R", "Capsule", skin, {0.5f, 1.0f, 0}, {0.22f, 0.45f, 0.22f}, {0, 0, 12});
  // The head turns as one: face, hair and bow are its children. Its face looks down -z (the grid).
  engine::SceneNode* head = s.CreateNode("Head", doll);
  head->SetLocalPosition({0, 2.0f, 0});
  head->SetRotation(engine::Quat::Euler(0, 180, 0));
  auto* mr = head->AddComponent<engine::MeshRenderer>();
  mr->Mesh = "Sphere";
  mr->SharedMaterial = skin;
  head->SetLocalScale({0.95f, 0.95f, 0.95f});
  engine::Material* dark = PaintFor(Paint::Dark, look);
  // From here on, positions and sizes are fractions of the head, whose scale they inherit. The
  // head's radius is 0.5 in these units, so features near z -0.45 sit at its surface. The hair is
  // shifted to +z, which leaves the face uncovered.
  Part(s, head, "Hair", "Sphere", MaterialFor("Art_Hair", {0.3f, 0.18f, 0.12f, 1}), {0, 0.12f, 0.1f}, {1.04f, 0.92f, 0.98f});
  Part(s, head, "Eye L", "Sphere", dark, {-0.17f, 0.02f, -0.45f}, {0.12f, 0.17f, 0.08f});
  Part(s, head, "Eye R", "Sphere", dark, {0.17f, 0.02f, -0.45f}, {0.12f, 0.17f, 0.08f});
  Part(s, head, "Cheek L", "Sphere", PaintFor(Paint::Pink, look), {-0.3f, -0.14f, -0.38f}, {0.14f, 0.08f, 0.06f});
  Part(s, head, "Cheek R", "Sphere", PaintFor(Paint::Pink, look), {0.3f, -0.14f, -0.38f}, {0.14f, 0.08f, 0.06f});
  Part(s, head, "Bow", "Sphere", PaintFor(Paint::Accent, look), {0.3f, 0.45f, 0.1f}, {0.3f, 0.2f, 0.2f}, {0, 0, 25});
  return doll;
}

// Builds the board, frame, posts, ornament, image and doll under one root, with local height 0 as
// the reference for the water level.
engine::SceneNode* BuildBillboard(engine::Scene& s, engine::SceneNode* parent, const ThemeLook& look,
                                  const WaterLook& water) {
  engine::SceneNode* root = s.CreateNode("Billboard", parent);
  root->AddComponent<Billboard>();
  const std::string theme = ThemeName(look);
  engine::Material* frame = MaterialFor("BillboardFrame_" + theme, look.BillboardFrameColor);
  engine::Material* post = PaintFor(Paint::Metal, look);
  // The board is centred 3.3 up and 2.8 high, so it spans 1.9 to 4.7; the frame, posts and
  // ornament are all derived from these three values.
  constexpr float kCentre = 3.3f, kWidth = 4.2f, kHeight = 2.8f;
  // A hex board shows its hexagonal face to the grid.
  const bool hexBoard = look.BillboardMesh == "HexPrism";
  // For the hex board the 90 degree pitch swaps axes: the prism's 0.3 thickness becomes depth, and
  // its z size, 3.2, becomes the height.
  Part(s, root, "Board", look.BillboardMesh.c_str(), MaterialFor("Billboard_" + theme, look.BillboardColor),
       {0, kCentre, 0}, hexBoard ? Vec3{kWidth, 0.3f, kHeight + 0.4f} : Vec3{kWidth, kHeight, 0.3f},
       hexBoard ? Vec3{90, 0, 0} : Vec3{});
  // The layers are stepped towards -z: board face at -0.15, panel face at -0.17, image at -0.19.
  // Changing one depth means checking the others, or a layer disappears behind its neighbour.
  Part(s, root, "Panel", "Box", PaintFor(Paint::White, look), {0, kCentre, -0.16f}, {kWidth - 1.0f, kHeight - 0.5f, 0.02f});
  Part(s, root, "Frame Top", "Box", frame, {0, kCentre + kHeight / 2, 0}, {kWidth + 0.5f, 0.3f, 0.45f});
  Part(s, root, "Frame Bottom", "Box", frame, {0, kCentre - kHeight / 2, 0}, {kWidth + 0.5f, 0.3f, 0.45f});
  Part(s, root, "Frame Left", "Box", frame, {-kWidth / 2, kCentre, 0}, {0.3f, kHeight + 0.3f, 0.45f});
  Part(s, root, "Frame Right", "Box", frame, {kWidth / 2, kCentre, 0}, {0.3f, kHeight + 0.3f, 0.45f});
  for (float x : {-1.4f, 1.4f}) {
    // Posts run from the water up to the board's lower edge at 1.9; with the water at -1 a post is
    // 2.9 tall and centred at 0.45. The level has to stay below 1.9 for the height to be positive.
    const float bottom = water.Level, top = kCentre - kHeight / 2;
    Part(s, root, "Post", "Cylinder", post, {x, (bottom + top) / 2, 0.05f}, {0.28f, top - bottom, 0.28f});
    Part(s, root, "Post Base", "Cylinder", PaintFor(Paint::Stone, look), {x, bottom + 0.15f, 0.05f}, {0.8f, 0.3f, 0.8f});
  }
  Part(s, root, "Frame Cap", "Sphere", PaintFor(Paint::Accent2, look), {0, kCentre + kHeight / 2 + 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  // A diamond over the cap that keeps turning, so the board catches the eye.
  engine::SceneNode* ornament = s.CreateNode("Top Ornament", root);
  // At height 5.5, clear of the cap, which is centred at 4.95 with a radius of 0.25.
  ornament->SetLocalPosition({0, kCentre + kHeight / 2 + 0.8f, 0});
  auto* spin = ornament->AddComponent<SimpleRotator>();
  // 90 degrees per second makes a full turn every four seconds; UpdateType keeps its default, so
  // it turns every frame.
  spin->Speed = 90;
  spin->RotationVector = {0, 1, 0};
  // The 45 degree roll that makes a diamond of the square sits on a child, so the parent is free
  // to spin about a plain vertical axis.
  Part(s, ornament, "Top Ornament Gem", "Box", PaintFor(Paint::Accent, look), {}, {0.38f, 0.38f, 0.1f}, {0, 0, 45});
  engine::SceneNode* image = s.CreateNode("Board Image", root);
  image->SetLocalPosition({0, kCentre, -0.19f});
  image->SetLocalRotation(engine::Quat::Euler(0, 180, 0));  // faces the grid
  auto* sprite = image->AddComponent<engine::SpriteRenderer>();
  sprite->Size = {2.2f, 2.2f};
  sprite->Face = engine::SpriteRenderer::Facing::Forward;
  // The doll is added before RunSetRefs so that it is already part of the tree when that call
  // runs.
  BuildDoll(s, root, look, water);
  engine::RunSetRefs(root);
  return root;
}

// Builds the set node and one inactive child per room. TSet has to derive from LevelTheme, as the
// result is returned as one; the caller fills in the theme, sky, fog and shadow values.
template <class TSet, class TRoom>
LevelTheme* BuildSet(engine::Scene& s, engine::SceneNode* parent, const ThemeLook& look, const WaterLook& waterLook) {
  engine::SceneNode* node = s.CreateNode(ThemeName(look) + " Set", parent);
  TSet* set = node->AddComponent<TSet>();
  // All rooms share this one material. It starts with the first room's colour, or a fixed blue
  // when there are no rooms, and themes naming the same water material share it as well.
  engine::Material* water =
      MaterialFor(look.WaterMaterial, look.Rooms.empty() ? Color{0.2f, 0.5f, 0.8f, 1} : look.Rooms.front().WaterColor);
  for (const RoomLook& r : look.Rooms) {
    engine::SceneNode* roomNode = s.CreateNode(r.Name, node);
    TRoom* room = roomNode->AddComponent<TRoom>();
    // Compiled only for DefaultRoom, so the other room types need no m_WaterColor member.
    if constexpr (std::is_same_v<TRoom, DefaultRoom>) room->m_WaterColor = r.WaterColor;
    // The scale is the wanted size over the mesh's own width: a size of 60 gives 6.
    engine::SceneNode* w = Part(s, roomNode, "Water", "Plane", water, {0, waterLook.Level, 0},
                                {waterLook.Size / kPlaneMeshSize, 1, waterLook.Size / kPlaneMeshSize});
    // The lookup needs no null check because Part adds a MeshRenderer to each node it makes.
    w->GetComponent<engine::MeshRenderer>()->CastShadows = false;
    auto* tint = w->AddComponent<RoomWater>();
    // As the material is shared, each room's own colour is kept on this component.
    tint->m_Material = water;
    tint->m_Color = r.WaterColor;
    // The waves drift slowly across the room.
    auto* drift = w->AddComponent<UVPannerPerformance>();
    // Each room's panner keeps its own offset but writes to the same material, so with two rooms
    // active the later write of a frame decides.
    drift->Material = water;
    drift->AnimationDir = {1, 0.6f};
    // Along the two texture axes this makes 0.35 and 0.21 units per second.
    drift->AnimationSpeed = 0.35f;
    BuildRoomProps(s, roomNode, r, look, waterLook);
    roomNode->SetActive(false);
  }
  // Only the default set has this member filled; for other set types the line is not compiled.
  if constexpr (std::is_same_v<TSet, DefaultLevelTheme>) set->m_WaterMaterial = water;
  return set;
}

}  // namespace

// Uses the same lookup as BuildProp, so the two cannot disagree about a name.
bool IsKnownProp(std::string_view name) { return FindProp(name) != nullptr; }

// Expands a recipe into nodes under a new root, which the caller places. A null parent is accepted
// by the lamp code below, which then starts its sway at 0.
engine::SceneNode* BuildProp(engine::Scene& s, engine::SceneNode* parent, std::string_view name, const ThemeLook& look) {
  const PropRecipe* recipe = FindProp(name);
  if (!recipe) return nullptr;
  engine::SceneNode* root = s.CreateNode(std::string(name), parent);
  // Counts across all parts and copies, giving each node its own name: a palm has 1 + 1 + 5 + 3
  // parts, numbered 0 to 9.
  int index = 0;
  for (const PropPart& p : recipe->Parts) {
    for (int k = 0; k < p.Ring; ++k) {
      const float yaw = 360.0f * static_cast<float>(k) / static_cast<float>(p.Ring);
      const engine::Quat turn = engine::Quat::Euler(0, yaw, 0);
      // Turning the position moves the copy round the vertical axis at the same height and
      // distance, and adding the same yaw to its own angles turns it with the ring. With a Ring of
      // 1 the yaw is 0 and nothing changes.
      Part(s, root, std::string(name) + " " + std::to_string(index++), p.Mesh, PaintFor(p.Role, look), turn * p.Pos,
           p.Scale, {p.Euler.x, p.Euler.y + yaw, p.Euler.z});
    }
  }
  if (name == "Lamp") {
    // Lamps sway a little, each at its own point of the swing (picked from its place among its
    // siblings, so the game's random draws stay untouched); a game reset spares them.
    auto* sway = root->AddComponent<VantrelSDKSlim::Rotator>();
    sway->PlayOnEnable = true;
    // The remainder keeps the start within 0 to 1: a count of 3 gives 1.11, hence 0.11.
    sway->StartTime = std::fmod(0.37f * static_cast<float>(parent ? parent->ChildCount() : 0), 1.0f);
    sway->FinalLocalRotation = {0, 0, 5};
    sway->Duration = 1.6f;
    sway->Ease = engine::Ease::InOutSine;
    sway->LoopCount = -1;
    sway->LoopType = engine::LoopType::Yoyo;
    sway->Id = TweenIDsBase::NoKillOnReset;
  }
  return root;
}

// Matches the name of the tile's slab material, which does no harm because prefabs and materials
// are registered separately.
std::string TilePrefabName(eLevelTheme theme) { return "Tile_" + std::string(engine::EnumName(theme)); }
std::string BillboardPrefabName(eLevelTheme theme) { return "Billboard_" + std::string(engine::EnumName(theme)); }

// Nothing is built here. Each factory holds its own copy of the look, and the billboard's also of
// the water, so it still works after `looks` is gone, but later edits to `looks` do not reach it.
void RegisterThemePrefabs(const LevelThemesLook& looks) {
  for (const ThemeLook& look : looks.Themes) {
    engine::PrefabRegistry::Register(
        {TilePrefabName(look.Theme), [look](engine::Scene& s, engine::SceneNode* p) { return BuildTile(s, p, look); }});
    engine::PrefabRegistry::Register({BillboardPrefabName(look.Theme),
                                      [look, water = looks.Water](engine::Scene& s, engine::SceneNode* p) {
                                        return BuildBillboard(s, p, look, water);
                                      }});
  }
}

void BuildThemeSets(engine::Scene& scene, engine::SceneNode* parent, const LevelThemesLook& looks) {
  for (const ThemeLook& look : looks.Themes) {
    LevelTheme* set = nullptr;
    // SetClass picks the component types; any text not listed here, including an empty one, falls
    // through to the default set, so the pointer is assigned on every path.
    if (look.SetClass == "Coral") set = BuildSet<CoralLevelTheme, CoralRoom>(scene, parent, look, looks.Water);
    else if (look.SetClass == "Slate") set = BuildSet<SlateLevelTheme, SlateRoom>(scene, parent, look, looks.Water);
    else if (look.SetClass == "Ivory") set = BuildSet<IvoryLevelTheme, IvoryRoom>(scene, parent, look, looks.Water);
    else if (look.SetClass == "School") set = BuildSet<SchoolLevelTheme, SchoolRoom>(scene, parent, look, looks.Water);
    else set = BuildSet<DefaultLevelTheme, DefaultRoom>(scene, parent, look, looks.Water);
    set->m_Theme = look.Theme;
    // An empty name falls back to one made from the theme, such as Sky_ plus its name, which keeps
    // that theme's sky colour separate.
    set->m_SkyMaterial = MaterialFor(look.SkyMaterial.empty() ? "Sky_" + ThemeName(look) : look.SkyMaterial, look.SkyColor);
    set->m_SkyColor = look.SkyColor;
    set->m_IsUseFog = look.IsUseFog;
    set->m_FogColor = look.FogColor;
    set->m_StartDistance = look.StartDistance;
    set->m_EndDistance = look.EndDistance;
    set->m_ShadowDistance = look.ShadowDistance;
    // The rooms are inactive as well, so showing one takes activating both the set and the room.
    set->Node()->SetActive(false);
  }
}

}  // namespace tilefall
