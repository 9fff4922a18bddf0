// Render components: what a node looks like. Data only; the renderer reads them.
#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Material;

// A procedural or loaded mesh by name ("Box", "HexPrism", "Capsule", "Sphere", "Cylinder", "Plane").
class MeshRenderer : public Component {
 public:
  std::string Mesh = "Box";
  Material* SharedMaterial = nullptr;
  bool CastShadows = true;
  bool ReceiveShadows = true;
};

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
