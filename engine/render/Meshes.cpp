/*
 * Builds the vertices and indices of the built-in meshes on the CPU and maps mesh kinds to names
 * and bounds. BuildMesh picks a builder by kind; the builders append vertices through Add and
 * triangles through Tri, which settles the winding from an outward direction, so callers need not
 * order the corners. MeshLocalBox states the bounds by hand, so a change of size in a builder must
 * be repeated there.
 */
#include "engine/render/Meshes.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Returns the new vertex's index. Indices are 16-bit, so a mesh past 65536 vertices would wrap
// round; the plane, the largest here, has 41 * 41 = 1681.
uint16_t Add(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.Vertices.push_back({p, n, uv});
  return static_cast<uint16_t>(m.Vertices.size() - 1);
}

// Adds a triangle whose cross product points along `outward`, flipping if needed.
void Tri(MeshData& m, uint16_t a, uint16_t b, uint16_t c, Vec3 outward) {
  Vec3 pa = m.Vertices[a].Position, pb = m.Vertices[b].Position, pc = m.Vertices[c].Position;
  // Swapping two corners negates the cross product. A dot product of zero, as for a triangle
  // without area, leaves the order as given.
  if (Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
  m.Indices.insert(m.Indices.end(), {a, b, c});
}

// o is a corner and u, v are whole edges, not half extents. The four vertices belong to this quad
// alone, so neighbouring faces keep their own normals and UVs.
void Quad(MeshData& m, Vec3 o, Vec3 u, Vec3 v, Vec3 n) {
  uint16_t a = Add(m, o, n, {0, 0}), b = Add(m, o + u, n, {1, 0});
  uint16_t c = Add(m, o + u + v, n, {1, 1}), d = Add(m, o + v, n, {0, 1});
  Tri(m, a, b, c, n);
  Tri(m, a, c, d, n);
}

MeshData Box() {
  MeshData m;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The two edge axes follow the normal's axis in a cycle: for i = 1 the normal is +-Y, u is Z and
  // v is X. Six faces make 24 vertices and 36 indices.
  for (int i = 0; i < 3; ++i)
    for (float s : {1.0f, -1.0f}) {
      Vec3 n = axes[i] * s, u = axes[(i + 1) % 3], v = axes[(i + 2) % 3];
      Quad(m, n * 0.5f - u * 0.5f - v * 0.5f, u, v, n);
    }
  return m;
}

// A round prism: `sides` around Y, radius 0.5, from y0 to y1, with caps; hard edges if `flat`.
void Prism(MeshData& m, int sides, float y0, float y1, bool flat, bool caps, float phase) {
  // at(sides) comes round to at(0) and closes the prism, while the vertices made there still get u
  // = 1 instead of 0, so the texture does not run backwards over the last side.
  auto at = [&](int i) {
    float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    return Vec3{0.5f * std::cos(a), 0, 0.5f * std::sin(a)};
  };
  for (int i = 0; i < sides; ++i) {
    Vec3 p0 = at(i), p1 = at(i + 1);
    Vec3 n0 = p0.Normalized(), n1 = p1.Normalized();
    // Both edges take the direction of the face's middle, which shades the face evenly; otherwise
    // neighbouring sides agree on the normal at their common edge and look round.
    if (flat) n0 = n1 = (p0 + p1).Normalized();
    float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
    uint16_t a = Add(m, {p0.x, y0, p0.z}, n0, {u0, 0}), b = Add(m, {p1.x, y0, p1.z}, n1, {u1, 0});
    uint16_t c = Add(m, {p1.x, y1, p1.z}, n1, {u1, 1}), d = Add(m, {p0.x, y1, p0.z}, n0, {u0, 1});
    Vec3 out = (p0 + p1).Normalized();
    Tri(m, a, b, c, out);
    Tri(m, a, c, d, out);
  }
  if (!caps) return;
  for (float y : {y0, y1}) {
    Vec3 n{0, y > y0 ? 1.0f : -1.0f, 0};
    uint16_t centre = Add(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i < sides; ++i) {
      Vec3 p0 = at(i), p1 = at(i + 1);
      uint16_t a = Add(m, {p0.x, y, p0.z}, n, {p0.x + 0.5f, p0.z + 0.5f});
      uint16_t b = Add(m, {p1.x, y, p1.z}, n, {p1.x + 0.5f, p1.z + 0.5f});
      Tri(m, centre, a, b, n);
    }
  }
}

// A latitude-longitude cap set: a sphere of radius r split at the equator, the halves moved
// apart by `stretch` (0 gives a sphere; a capsule's caps otherwise).
void SphereBands(MeshData& m, float r, float stretch, int rings, int segments) {
  // Indices count from here, so bands can be appended to a mesh that already has vertices.
  const auto base = static_cast<uint16_t>(m.Vertices.size());
  for (int j = 0; j <= rings; ++j) {
    float t = static_cast<float>(j) / static_cast<float>(rings);
    float lat = -kPi / 2 + t * kPi;
    // With an even ring count one row falls exactly on the equator and stays at 0. For 12 rings
    // that is j = 6; the rows below and above it move by -stretch and +stretch.
    float offset = lat < 0 ? -stretch : (lat > 0 ? stretch : 0);
    for (int i = 0; i <= segments; ++i) {
      float lon = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      Add(m, n * r + Vec3{0, offset, 0}, n, {static_cast<float>(i) / static_cast<float>(segments), t});
    }
  }
  const int row = segments + 1;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      auto idx = [&](int jj, int ii) { return static_cast<uint16_t>(base + jj * row + ii); };
      uint16_t a = idx(j, i), b = idx(j, i + 1), c = idx(j + 1, i + 1), d = idx(j + 1, i);
      Vec3 out = (m.Vertices[a].Normal + m.Vertices[c].Normal).Normalized();
      if (out.SqrLength() < 1e-6f) out = m.Vertices[c].Normal;
      // At the bottom pole a and b coincide, at the top pole c and d do, so one triangle of each
      // such cell has no area and is left out. 12 rings of 24 segments give 576 - 48 = 528
      // triangles.
      if (a != b && Vec3::Cross(m.Vertices[b].Position - m.Vertices[a].Position,
                                m.Vertices[c].Position - m.Vertices[a].Position).SqrLength() > 1e-12f)
        Tri(m, a, b, c, out);
      if (Vec3::Cross(m.Vertices[c].Position - m.Vertices[a].Position,
                      m.Vertices[d].Position - m.Vertices[a].Position).SqrLength() > 1e-12f)
        Tri(m, a, c, d, out);
    }
}

// A fan around the centre; the shader fades it by the distance from the centre.
MeshData Blob() {
  MeshData m;
  constexpr int kSides = 32;
  const Vec3 up{0, 1, 0};
  uint16_t centre = Add(m, {0, 0, 0}, up, {0.5f, 0.5f});
  for (int i = 0; i < kSides; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / kSides;
    Vec3 p{0.5f * std::cos(a), 0, 0.5f * std::sin(a)};
    Add(m, p, up, {p.x + 0.5f, p.z + 0.5f});
  }
  // The centre is vertex 0, so rim point i is vertex 1 + i; the modulo closes the fan, with i = 31
  // joining vertices 32 and 1.
  for (int i = 0; i < kSides; ++i)
    Tri(m, centre, static_cast<uint16_t>(1 + i), static_cast<uint16_t>(1 + (i + 1) % kSides), up);
  return m;
}

MeshData Ring() {
  MeshData m;
  constexpr int kSides = 40;
  constexpr float kInner = 0.36f;
  const Vec3 up{0, 1, 0};
  for (int i = 0; i < kSides; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / kSides;
    Vec3 d{std::cos(a), 0, std::sin(a)};
    Add(m, d * 0.5f, up, {d.x * 0.5f + 0.5f, d.z * 0.5f + 0.5f});
    Add(m, d * kInner, up, {d.x * kInner + 0.5f, d.z * kInner + 0.5f});
  }
  // Outer points have even indices and inner points odd ones. The last side, i = 39, wraps to
  // vertices 0 and 1.
  for (int i = 0; i < kSides; ++i) {
    const auto o0 = static_cast<uint16_t>(2 * i), i0 = static_cast<uint16_t>(2 * i + 1);
    const auto o1 = static_cast<uint16_t>(2 * ((i + 1) % kSides)), i1 = static_cast<uint16_t>(o1 + 1);
    Tri(m, o0, o1, i1, up);
    Tri(m, o0, i1, i0, up);
  }
  return m;
}

MeshData Plane() {
  MeshData m;
  constexpr int kCells = 40;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      float u = static_cast<float>(i) / kCells, v = static_cast<float>(j) / kCells;
      Add(m, {(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
    }
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      auto idx = [](int jj, int ii) { return static_cast<uint16_t>(jj * (kCells + 1) + ii); };
      Tri(m, idx(j, i), idx(j, i + 1), idx(j + 1, i + 1), {0, 1, 0});
      Tri(m, idx(j, i), idx(j + 1, i + 1), idx(j + 1, i), {0, 1, 0});
    }
  return m;
}

constexpr std::array<std::string_view, static_cast<size_t>(MeshKind::Count)> kNames = {
    "Box", "HexPrism", "Capsule", "Sphere", "Cylinder", "Plane", "Blob", "Ring", "SpriteUp", "SpriteForward"};

}  // namespace

// The search ends at Ring, so the two sprite quads cannot be asked for by name. A new kind must
// stand before or at Ring in the enum, with its name at the same place in kNames, to be found.
std::optional<MeshKind> FindMeshKind(std::string_view name) {
  for (size_t i = 0; i < static_cast<size_t>(MeshKind::Ring) + 1; ++i)
    if (kNames[i] == name) return static_cast<MeshKind>(i);
  return std::nullopt;
}

MeshKind MeshKindFromName(std::string_view name) { return FindMeshKind(name).value_or(MeshKind::Box); }

std::string_view MeshKindName(MeshKind kind) {
  auto i = static_cast<size_t>(kind);
  return i < kNames.size() ? kNames[i] : "Box";
}

MeshData BuildMesh(MeshKind kind) {
  MeshData m;
  switch (kind) {
    case MeshKind::HexPrism: Prism(m, 6, -0.5f, 0.5f, true, true, 0); break;
    case MeshKind::Cylinder: Prism(m, 24, -0.5f, 0.5f, false, true, 0); break;
    case MeshKind::Sphere: SphereBands(m, 0.5f, 0, 12, 24); break;
    case MeshKind::Capsule:
      // Radius 0.25 caps on a 0.5 tall body keep the whole capsule inside the unit cube.
      SphereBands(m, 0.25f, 0.25f, 12, 24);
      for (MeshVertex& v : m.Vertices) {
        // Doubling X and Z takes the radius from 0.25 to 0.5. Normals scale by the inverse, 0.5,
        // and are normalised again, which keeps them perpendicular to the stretched surface.
        v.Position.x *= 2;
        v.Position.z *= 2;
        v.Normal = Vec3{v.Normal.x * 0.5f, v.Normal.y, v.Normal.z * 0.5f}.Normalized();
      }
      break;
    case MeshKind::Plane: m = Plane(); break;
    case MeshKind::Blob: m = Blob(); break;
    case MeshKind::Ring: m = Ring(); break;
    case MeshKind::SpriteUp: Quad(m, {-0.5f, 0, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}); break;
    case MeshKind::SpriteForward: Quad(m, {0.5f, -0.5f, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}); break;
    default: m = Box(); break;
  }
  return m;
}

// The default unit cube is loose for HexPrism: its corners reach 0.5 along X, but its sides only
// about 0.433 along Z.
void MeshLocalBox(MeshKind kind, Vec3& centre, Vec3& size) {
  centre = {0, 0, 0};
  switch (kind) {
    case MeshKind::Plane: size = {10, 0, 10}; break;
    case MeshKind::Blob:
    case MeshKind::Ring:
    case MeshKind::SpriteUp: size = {1, 0, 1}; break;
    case MeshKind::SpriteForward: size = {1, 1, 0}; break;
    default: size = {1, 1, 1}; break;
  }
}

}  // namespace engine
