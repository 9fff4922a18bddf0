// How each skin looks (data/Skins.json): colours and pattern of the body parts, props worn on
// the bones, and whether it shows a number; one entry per skin-shop item, matched by name. Also
// the figure every skin is built on.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"

namespace tilefall {

// A mesh worn on a bone ("Head", "Spine", ...), placed in the bone's frame.
struct SkinProp {
  std::string Mesh = "Box";
  std::string Bone = "Head";
  engine::Vec3 Position{};
  engine::Vec3 Rotation{};  // Euler degrees
  engine::Vec3 Scale{0.2f, 0.2f, 0.2f};
  engine::Color Color = engine::Color::White();
  TF_FIELDS(Mesh, Bone, Position, Rotation, Scale, Color)
  TF_RANGES(TF_RANGE(Position, -10, 10), TF_RANGE(Rotation, -360, 360), TF_RANGE(Scale, 0, 10), TF_RANGE(Color, 0, 1))
};

struct SkinLook {
  std::string Name;
  engine::Color SkinColor{0.96f, 0.80f, 0.66f, 1};  // head and hands
  engine::Color Shirt = engine::Color::White();     // spine and upper arms
  engine::Color Pants{0.2f, 0.3f, 0.6f, 1};         // hips and legs
  engine::Color Shoes{0.15f, 0.15f, 0.15f, 1};
  int Pattern = 0;  // on the shirt: 0 none, 1 stripes, 2 dots, 3 checker, 4 vertical stripes
  engine::Color PatternColor = engine::Color::White();
  float PatternScale = 4;
  bool IsUseNumber = true;
  engine::Color NumberColor{0.1f, 0.1f, 0.1f, 1};
  std::vector<SkinProp> Props;
  TF_FIELDS(Name, SkinColor, Shirt, Pants, Shoes, Pattern, PatternColor, PatternScale, IsUseNumber, NumberColor, Props)
  TF_RANGES(TF_RANGE(SkinColor, 0, 1), TF_RANGE(Shirt, 0, 1), TF_RANGE(Pants, 0, 1), TF_RANGE(Shoes, 0, 1),
            TF_RANGE(Pattern, 0, 4), TF_RANGE(PatternColor, 0, 1), TF_RANGE(PatternScale, 0, 100),
            TF_RANGE(NumberColor, 0, 1))
};

// The figure every skin is built on, and the character prefabs around it: world units and kg.
struct FigureLook {
  float Height = 1.5f;       // the ragdoll's skeleton, feet to crown
  float BodyRadius = 0.3f;   // the main body's capsule, standing on its feet
  float BodyHeight = 1.45f;
  float BodyMass = 60;
  float KickReach = 0.5f;    // radius of the volume that deals kicks while running
  float KickReachHeight = 0.75f;
  TF_FIELDS(Height, BodyRadius, BodyHeight, BodyMass, KickReach, KickReachHeight)
  TF_RANGES(TF_RANGE(Height, 0.1, 10), TF_RANGE(BodyRadius, 0.01, 10), TF_RANGE(BodyHeight, 0.1, 10),
            TF_RANGE(BodyMass, 0.1, 10000), TF_RANGE(KickReach, 0.01, 10), TF_RANGE(KickReachHeight, -10, 10))
};

struct SkinLooks {
  static constexpr std::string_view kAssetFile = "Skins.json";
  FigureLook Figure;
  std::vector<SkinLook> Skins;
  TF_FIELDS(Figure, Skins)
};

}  // namespace tilefall
