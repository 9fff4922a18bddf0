// World boxes of meshes as their nodes place them, without GL.
#include <gtest/gtest.h>

#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// One row per placement of a mesh. The fields from position to size are all Vec3, so a row with
// two of them swapped still compiles and shows up only as a failed expectation.
struct BoundsCase {
  const char* name;
  std::string mesh;
  Vec3 position, euler, scale;
  Vec3 parentScale;  // the parent's scale counts too
  Vec3 centre, size;
};

class WorldBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(WorldBoundsTest, BoxAroundTheTransformedMesh) {
  const BoundsCase& c = GetParam();
  Scene scene;
  SceneNode* parent = scene.CreateNode("Parent");
  // Set on the parent alone, so a box built from the node's own scale would miss it: in
  // ParentScaleApplies the node keeps 1, 1, 1 and the box must still come out 2 by 3 by 4.
  parent->SetLocalScale(c.parentScale);
  SceneNode* n = scene.CreateNode("Mesh", parent);
  n->SetPosition(c.position);
  n->SetRotation(Quat::Euler(c.euler));
  n->SetLocalScale(c.scale);
  auto* mr = n->AddComponent<MeshRenderer>();
  mr->Mesh = c.mesh;
  const Bounds b = mr->WorldBounds();
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(b.Center[a], c.centre[a], 1e-4f) << "centre axis " << a;
    EXPECT_NEAR(b.Size[a], c.size[a], 1e-4f) << "size axis " << a;
  }
  // The free function must agree with the member for the same renderer; only the x size is
  // compared.
  const Bounds free = WorldBounds(*mr);
  EXPECT_NEAR(free.Size.x, b.Size.x, 1e-6f);
}

const float kDiag = 1.41421356f;  // a unit square turned 45 degrees

// Each size is the scaled mesh after its turn in degrees. LimbLyingDown is 0.2 by 1 by 0.2 before
// turning 90 about Z, which lays the long Y side along X and gives 1 by 0.2 by 0.2.
INSTANTIATE_TEST_SUITE_P(
    Meshes, WorldBoundsTest,
    ::testing::Values(
        BoundsCase{"UnitBox", "Box", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
        BoundsCase{"MovedScaledCapsule", "Capsule", {2, 1, -3}, {0, 0, 0}, {0.3f, 1.2f, 0.3f}, {1, 1, 1}, {2, 1, -3},
                   {0.3f, 1.2f, 0.3f}},
        BoundsCase{"LimbLyingDown", "Capsule", {0, 0.5f, 0}, {0, 0, 90}, {0.2f, 1, 0.2f}, {1, 1, 1}, {0, 0.5f, 0},
                   {1, 0.2f, 0.2f}},
        BoundsCase{"BoxTurnedAboutY", "Box", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {kDiag, 1, kDiag}},
        BoundsCase{"PlaneIsTenUnitsAndFlat", "Plane", {0, 0, 0}, {0, 0, 0}, {2, 1, 1}, {1, 1, 1}, {0, 0, 0}, {20, 0, 10}},
        BoundsCase{"TiltedPlaneGainsHeight", "Plane", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {10, 10, 0}},
        BoundsCase{"BlobIsAFlatUnitDisc", "Blob", {1, 0.01f, 1}, {0, 0, 0}, {0.8f, 1, 0.8f}, {1, 1, 1}, {1, 0.01f, 1},
                   {0.8f, 0, 0.8f}},
        BoundsCase{"UnknownMeshIsABox", "Arrow", {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 1, 1}, {0, 0, 0}, {1, 2, 3}},
        BoundsCase{"ParentScaleApplies", "Sphere", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 3, 4}, {0, 0, 0}, {2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoundsTest, MinMaxAndContains) {
  const Bounds b = Bounds::FromMinMax({-1, 0, 2}, {3, 2, 4});
  EXPECT_FLOAT_EQ(b.Center.x, 1);
  EXPECT_FLOAT_EQ(b.Size.z, 2);
  struct Row {
    Vec3 p;
    bool inside;
  };
  // {3, 2, 4} is the maximum corner itself, so the faces count as inside; 3.01 is just past the x
  // maximum and -0.1 just below the y minimum of 0.
  for (Row r : {Row{{1, 1, 3}, true}, Row{{3, 2, 4}, true}, Row{{3.01f, 1, 3}, false}, Row{{1, -0.1f, 3}, false}})
    EXPECT_EQ(b.Contains(r.p), r.inside) << r.p.x << "," << r.p.y << "," << r.p.z;
}

}  // namespace
