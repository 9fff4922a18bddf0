// Render components: what a node looks like. Data only; the renderer reads them.
#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class Material;

// A procedural or loaded mesh by name ("Box", "HexPrism", "Capsule", "Sphere", "Cylinder",
// "Plane", "Blob"). Material extras: "_Pattern" (0 none, 1 horizontal stripes, 2 dots,
// 3 checker, 4 vertical stripes) in "_Color2" over "_Color", "_PatternScale" repeats per unit
// of the mesh's own space (default 4), so a pattern moves and stretches with its node.
// "Blob" draws a soft dark disc on the node's XZ plane, as opaque as "_Color" alpha says;
// it is not lit and casts no shadow.
class MeshRenderer : public Component {
 public:
  std::string Mesh = "Box";
  Ref<Material> SharedMaterial;  // by handle: a material the library frees reads as none
  bool CastShadows = true;
  bool ReceiveShadows = true;

  // The world box around the mesh as the node's transform places it.
  Bounds WorldBounds() const;
};

Bounds WorldBounds(const MeshRenderer& renderer);

// A flat picture facing the node's up axis (tile faces) or its forward axis (boards).
// Up: lies on the node's XZ plane, picture top towards +Z. Forward: stands on the node's XY
// plane, read from in front of the node (from +Z looking back), picture top towards +Y.
class SpriteRenderer : public Component {
 public:
  enum class Facing { Up, Forward };
  Facing Face = Facing::Up;
  std::string Sprite;  // empty: nothing drawn
  Color Tint = Color::White();
  Vec2 Size{1, 1};
  bool HasSprite() const { return !Sprite.empty(); }
  void Clear() { Sprite.clear(); }
};

class Light : public Component {
 public:
  enum class Type { Directional, Point };
  Type Kind = Type::Directional;
  Color Tint = Color::White();
  float Intensity = 1;
  bool Shadows = true;
};

}  // namespace engine
