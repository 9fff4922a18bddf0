#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "engine/render/Meshes.h"

using namespace engine;

namespace {

struct MeshCase {
  MeshKind kind;
  float halfExtent;  // every vertex within +-halfExtent on each axis
  bool closed;       // a closed convex solid around the origin
};

class MeshShapeTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshShapeTest, IndicesBoundsNormalsAndOutwardWinding) {
  const MeshCase& c = GetParam();
  MeshData m = BuildMesh(c.kind);
  ASSERT_FALSE(m.Indices.empty());
  ASSERT_EQ(m.Indices.size() % 3, 0u);
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const MeshVertex& v : m.Vertices) {
    EXPECT_NEAR(v.Normal.Length(), 1.0f, 1e-3f);
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], v.Position[a]);
      hi[a] = std::max(hi[a], v.Position[a]);
    }
  }
  for (int a = 0; a < 3; ++a) {
    EXPECT_LE(hi[a], c.halfExtent + 1e-4f) << "axis " << a;
    EXPECT_GE(lo[a], -c.halfExtent - 1e-4f) << "axis " << a;
  }
  // The renderer culls back faces by this winding: a flipped triangle would vanish.
  for (size_t i = 0; i < m.Indices.size(); i += 3) {
    ASSERT_LT(m.Indices[i + 2], m.Vertices.size());
    const MeshVertex &a = m.Vertices[m.Indices[i]], &b = m.Vertices[m.Indices[i + 1]], &d = m.Vertices[m.Indices[i + 2]];
    Vec3 cross = Vec3::Cross(b.Position - a.Position, d.Position - a.Position);
    Vec3 out = c.closed ? (a.Position + b.Position + d.Position) : a.Normal;
    EXPECT_GT(Vec3::Dot(cross, out), 0) << "triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshShapeTest,
                         ::testing::Values(MeshCase{MeshKind::Box, 0.5f, true}, MeshCase{MeshKind::HexPrism, 0.5f, true},
                                           MeshCase{MeshKind::Capsule, 0.5f, true}, MeshCase{MeshKind::Sphere, 0.5f, true},
                                           MeshCase{MeshKind::Cylinder, 0.5f, true}, MeshCase{MeshKind::Plane, 5.0f, false},
                                           MeshCase{MeshKind::Blob, 0.5f, false}, MeshCase{MeshKind::Ring, 0.5f, false},
                                           MeshCase{MeshKind::SpriteUp, 0.5f, false},
                                           MeshCase{MeshKind::SpriteForward, 0.5f, false}),
                         [](const auto& info) { return std::string(MeshKindName(info.param.kind)); });

TEST(MeshNamesTest, NamesMapToKindsAndUnknownIsBox) {
  struct Row {
    const char* name;
    MeshKind kind;
  };
  for (Row r : {Row{"Box", MeshKind::Box}, Row{"HexPrism", MeshKind::HexPrism}, Row{"Capsule", MeshKind::Capsule},
                Row{"Sphere", MeshKind::Sphere}, Row{"Cylinder", MeshKind::Cylinder}, Row{"Plane", MeshKind::Plane},
                Row{"Blob", MeshKind::Blob}, Row{"Ring", MeshKind::Ring},
                Row{"Arrow", MeshKind::Box}, Row{"", MeshKind::Box}, Row{"box", MeshKind::Box},
                // Sprite quads are the renderer's own, not for scenes.
                Row{"SpriteUp", MeshKind::Box}}) {
    EXPECT_EQ(MeshKindFromName(r.name), r.kind) << r.name;
    // Only the names a scene may use are found; the others would draw a box unasked.
    const bool known = r.kind != MeshKind::Box || std::string_view(r.name) == "Box";
    EXPECT_EQ(FindMeshKind(r.name).has_value(), known) << r.name;
  }
}

TEST(MeshShapeTest, RingLeavesItsMiddleOpen) {
  // A marker must show the ground it stands on: no vertex inside the band's inner edge.
  MeshData m = BuildMesh(MeshKind::Ring);
  for (const MeshVertex& v : m.Vertices) {
    const float r = std::sqrt(v.Position.x * v.Position.x + v.Position.z * v.Position.z);
    EXPECT_GE(r, 0.3f);
    EXPECT_LE(r, 0.5f + 1e-4f);
    EXPECT_FLOAT_EQ(v.Position.y, 0);
  }
}

TEST(MeshShapeTest, SpriteForwardReadsFromTheFront) {
  // Seen from +Z looking back, u must grow to the viewer's right (world -X) or pictures mirror.
  MeshData m = BuildMesh(MeshKind::SpriteForward);
  for (const MeshVertex& v : m.Vertices) {
    EXPECT_NEAR(v.Uv.x, 0.5f - v.Position.x, 1e-5f);
    EXPECT_NEAR(v.Uv.y, 0.5f + v.Position.y, 1e-5f);
  }
}

}  // namespace
