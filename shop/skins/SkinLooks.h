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
};

struct SkinLooks {
  static constexpr std::string_view kAssetFile = "Skins.json";
  FigureLook Figure;
  std::vector<SkinLook> Skins;
  TF_FIELDS(Figure, Skins)
};

}  // namespace tilefall
