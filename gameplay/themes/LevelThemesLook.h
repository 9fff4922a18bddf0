// How the level themes look in 3D (data/LevelThemes.json): each theme's set with its rooms,
// sky, fog and shadows, its tile and billboard models and the colours of its props; and the
// water every room stands in.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "gameplay/themes/LevelThemeTypes.h"

namespace tilefall {

struct RoomLook {
  std::string Name;
  engine::Color WaterColor{0.2f, 0.5f, 0.8f, 1};
  std::vector<std::string> Props;  // named props placed around the water
  TF_FIELDS(Name, WaterColor, Props)
  TF_RANGES(TF_RANGE(WaterColor, 0, 1))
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
  TF_RANGES(TF_RANGE(Sand, 0, 1), TF_RANGE(Stone, 0, 1), TF_RANGE(Wood, 0, 1), TF_RANGE(Leaf, 0, 1),
            TF_RANGE(Accent, 0, 1), TF_RANGE(Accent2, 0, 1), TF_RANGE(Metal, 0, 1))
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
  TF_RANGES(TF_RANGE(SkyColor, 0, 1), TF_RANGE(FogColor, 0, 1), TF_RANGE(StartDistance, 0, 10000),
            TF_RANGE(EndDistance, 0, 10000), TF_RANGE(ShadowDistance, 0, 10000), TF_RANGE(TileSize, 0.01, 100),
            TF_RANGE(TileColor, 0, 1), TF_RANGE(BillboardColor, 0, 1), TF_RANGE(TileRimColor, 0, 1),
            TF_RANGE(BillboardFrameColor, 0, 1), TF_RANGE(DollColor, 0, 1), TF_RANGE(DollHeadColor, 0, 1))
};

// Every room's water: a square plane Size world units wide at height Level; the volume that
// drowns characters lies just under it.
struct WaterLook {
  float Level = -0.6f;
  float Size = 120;
  TF_FIELDS(Level, Size)
  TF_RANGES(TF_RANGE(Level, -100, 100), TF_RANGE(Size, 1, 10000))
};

struct LevelThemesLook {
  static constexpr std::string_view kAssetFile = "LevelThemes.json";
  WaterLook Water;
  std::vector<ThemeLook> Themes;
  TF_FIELDS(Water, Themes)
};

}  // namespace tilefall
