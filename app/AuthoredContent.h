// Authored content: the 3D sets of the level themes with their rooms, and the tile and
// billboard models of each theme as prefabs, built from data/LevelThemes.json.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/scene/Scene.h"
#include "gameplay/themes/LevelThemeTypes.h"

namespace tilefall {

struct RoomLook {
  std::string Name;
  engine::Color WaterColor{0.2f, 0.5f, 0.8f, 1};
  std::vector<std::string> Props;  // named props placed around the water
  TF_FIELDS(Name, WaterColor, Props)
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
  TF_FIELDS(Theme, SetClass, SkyMaterial, SkyColor, IsUseFog, FogColor, StartDistance, EndDistance, ShadowDistance,
            WaterMaterial, Rooms, TileMesh, TileSize, TileColor, BillboardMesh, BillboardColor)
};

struct LevelThemesLook {
  static constexpr std::string_view kAssetFile = "LevelThemes.json";
  std::vector<ThemeLook> Themes;
  TF_FIELDS(Themes)
};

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
