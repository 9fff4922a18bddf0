// Authored content: the 3D sets of the level themes with their rooms, and the tile and
// billboard models of each theme as prefabs, built from data/LevelThemes.json.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "gameplay/themes/LevelThemeTypes.h"

namespace tilefall {

struct RoomLook {
  std::string Name;
  engine::Color WaterColor{0.2f, 0.5f, 0.8f, 1};
  std::vector<std::string> Props;  // named props placed around the water
  TF_FIELDS(Name, WaterColor, Props)
};

// The colours a theme's props are painted with, by role.
struct ThemePalette {
  engine::Color Sand{0.96f, 0.86f, 0.6f, 1};
  engine::Color Stone{0.6f, 0.62f, 0.66f, 1};
  engine::Color Wood{0.55f, 0.36f, 0.2f, 1};
  engine::Color Leaf{0.3f, 0.72f, 0.3f, 1};
  engine::Color Accent{0.95f, 0.3f, 0.3f, 1};
  engine::Color Accent2{1, 0.85f, 0.3f, 1};
  engine::Color Metal{0.35f, 0.38f, 0.45f, 1};
  TF_FIELDS(Sand, Stone, Wood, Leaf, Accent, Accent2, Metal)
};

struct ThemeLook {
  eLevelTheme Theme = eLevelTheme::Theme1;
  std::string SetClass = "Default";  // Default, Coral, Slate, Ivory or School
  std::string SkyMaterial;
  engine::Color SkyColor{0.5f, 0.6f, 0.7f, 1};
  bool IsUseFog = false;
  engine::Color FogColor{0.7f, 0.8f, 0.9f, 1};
  float StartDistance = 20;
  float EndDistance = 80;
  float ShadowDistance = 40;
  std::string WaterMaterial = "Water";
  std::vector<RoomLook> Rooms;
  std::string TileMesh = "Box";  // "Box" or "HexPrism"
  engine::Vec3 TileSize{1.8f, 0.3f, 1.8f};
  engine::Color TileColor{0.9f, 0.9f, 0.9f, 1};
  std::string BillboardMesh = "Box";
  engine::Color BillboardColor{0.3f, 0.3f, 0.35f, 1};
  ThemePalette Palette;
  engine::Color TileRimColor{1, 0.85f, 0.3f, 1};
  engine::Color BillboardFrameColor{0.95f, 0.3f, 0.3f, 1};
  engine::Color DollColor{1, 0.85f, 0.3f, 1};
  engine::Color DollHeadColor{1, 0.86f, 0.72f, 1};
  TF_FIELDS(Theme, SetClass, SkyMaterial, SkyColor, IsUseFog, FogColor, StartDistance, EndDistance, ShadowDistance,
            WaterMaterial, Rooms, TileMesh, TileSize, TileColor, BillboardMesh, BillboardColor, Palette, TileRimColor,
            BillboardFrameColor, DollColor, DollHeadColor)
};

struct LevelThemesLook {
  static constexpr std::string_view kAssetFile = "LevelThemes.json";
  std::vector<ThemeLook> Themes;
  TF_FIELDS(Themes)
};

// Every room's water: a wide plane at this height whose material the level theme tints.
// kWaterSize is its width in world units; the "Plane" mesh is kPlaneMeshSize wide unscaled.
inline constexpr float kWaterLevel = -0.6f;
inline constexpr float kWaterSize = 120;
inline constexpr float kPlaneMeshSize = 10;
// Props stay out of this box around the origin (the largest grid, its billboard and the
// camera's view of them): |x| < kClearHalfWidth and kClearNearZ < z < kClearFarZ.
inline constexpr float kClearHalfWidth = 10.5f;
inline constexpr float kClearNearZ = -30;
inline constexpr float kClearFarZ = 12.5f;

// On a room's water plane: tints the shared water material with the room's colour whenever
// the room switches on, whichever level-theme class owns the room.
class RoomWater : public engine::Component {
 public:
  engine::Material* m_Material = nullptr;
  engine::Color m_Color{0.2f, 0.5f, 0.8f, 1};
  void OnEnable() override;
};

// Whether BuildProp knows how to make a prop of that name.
bool IsKnownProp(std::string_view name);
// Builds the named prop from primitives in the theme's palette, standing on the node's origin;
// nullptr for an unknown name.
engine::SceneNode* BuildProp(engine::Scene& scene, engine::SceneNode* parent, std::string_view name, const ThemeLook& look);

// Runs the authoring step (SetRefs) of every component in the subtree.
void RunSetRefs(engine::SceneNode* root);

// Prefab names of a theme's tile and billboard models.
std::string TilePrefabName(eLevelTheme theme);
std::string BillboardPrefabName(eLevelTheme theme);

// Registers the tile and billboard prefabs of every theme.
void RegisterThemePrefabs(const LevelThemesLook& look);
// Builds every theme's set (inactive) with its rooms under `parent`.
void BuildThemeSets(engine::Scene& scene, engine::SceneNode* parent, const LevelThemesLook& look);

}  // namespace tilefall
