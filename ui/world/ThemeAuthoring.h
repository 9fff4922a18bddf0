// Authored level themes: the 3D sets with their rooms and props, and the tile and billboard
// models of each theme as prefabs, built from data/LevelThemes.json. Here rather than beside
// the themes in gameplay/ because the sets carry the small visual behaviours of ui/widgets
// (the lamps' sway, the billboard's spinning ornament, the drifting waves).
#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Scene.h"
#include "gameplay/themes/LevelThemesLook.h"

namespace tilefall {

// The "Plane" mesh is this wide unscaled.
inline constexpr float kPlaneMeshSize = 10;
// Props stay out of this box around the origin (the largest grid, its billboard and the
// camera's view of them): |x| < kClearHalfWidth and kClearNearZ < z < kClearFarZ.
inline constexpr float kClearHalfWidth = 10.5f;
inline constexpr float kClearNearZ = -30;
inline constexpr float kClearFarZ = 12.5f;

// Whether BuildProp knows how to make a prop of that name.
bool IsKnownProp(std::string_view name);
// Builds the named prop from primitives in the theme's palette, standing on the node's origin;
// nullptr for an unknown name.
engine::SceneNode* BuildProp(engine::Scene& scene, engine::SceneNode* parent, std::string_view name, const ThemeLook& look);

// Prefab names of a theme's tile and billboard models.
std::string TilePrefabName(eLevelTheme theme);
std::string BillboardPrefabName(eLevelTheme theme);

// Registers the tile and billboard prefabs of every theme.
void RegisterThemePrefabs(const LevelThemesLook& look);
// Builds every theme's set (inactive) with its rooms under `parent`.
void BuildThemeSets(engine::Scene& scene, engine::SceneNode* parent, const LevelThemesLook& look);

}  // namespace tilefall
