// Procedural meshes by name. Sizes: every mesh but the plane fits the cube -0.5..0.5, so a
// node's scale is the mesh's size ("Capsule" and "Cylinder" stand 1 unit tall, radius 0.5;
// "HexPrism" has flat top and bottom, corners on +-X). "Plane" is 10 x 10 units on XZ,
// facing +Y, subdivided so waves can bend it. "Blob" is a flat disc of unit diameter on XZ
// facing +Y (a soft shadow under a character). "Ring" is a flat band on XZ facing +Y, outer
// diameter 1, inner 0.72 (a marker on the ground, a ripple on water). Unknown names read as
// "Box".
// Triangles wind so that the right-handed cross product of (b - a, c - a) points out of
// the mesh (the renderer culls with that rule).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct MeshVertex {
  Vec3 Position;
  Vec3 Normal;
  Vec2 Uv;
};

struct MeshData {
  std::vector<MeshVertex> Vertices;
  std::vector<uint16_t> Indices;
};

enum class MeshKind { Box, HexPrism, Capsule, Sphere, Cylinder, Plane, Blob, Ring, SpriteUp, SpriteForward, Count };

MeshKind MeshKindFromName(std::string_view name);
// The kind a scene may name, or nullopt (data checks refuse a name that would silently draw a box).
std::optional<MeshKind> FindMeshKind(std::string_view name);
std::string_view MeshKindName(MeshKind kind);
// "SpriteUp" is a unit quad on XZ facing +Y (u along +X, v along +Z); "SpriteForward" a unit
// quad on XY facing +Z, read from in front (u along -X, v along +Y).
MeshData BuildMesh(MeshKind kind);
// The mesh's box in its own space, as centre and size (the plane, the blob and the ring are flat).
void MeshLocalBox(MeshKind kind, Vec3& centre, Vec3& size);

}  // namespace engine
