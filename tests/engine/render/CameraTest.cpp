/*
 * Checks how a camera maps between world and screen points, in perspective and orthographic mode,
 * and which camera counts as the main one. The fixture sets the global screen size and makes its
 * own scene current before a test, then undoes the current scene afterwards. The mapping tests
 * call their camera directly, while the last test loads the scene and passes the main role back
 * and forth between two tagged cameras.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

using engine::Camera;
using engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::Set(800, 400, 0);
    engine::Scene::SetCurrent(&scene);
  }
  void TearDown() override {
    engine::Scene::SetCurrent(nullptr);
    // The screen size is global and outlives the fixture, so a later test must not find 800 by 400
    // still set.
    engine::Screen::Set(540, 960, 0);
  }
  Camera* Make(const char* name, bool main = true) {
    auto* c = scene.CreateNode(name)->AddComponent<Camera>();
    if (main) c->Tag = std::string(Camera::kMainCameraTag);
    return c;
  }
  engine::Scene scene;
};

TEST_F(CameraTest, FrustumEdgesLandOnTheScreenEdges) {
  Camera* cam = Make("cam");
  cam->FieldOfView = 90;  // half height at depth d is d
  EXPECT_FLOAT_EQ(cam->Aspect(), 2);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {400, 200, 10});
  // At depth 10 the half height is 10 and, with an aspect of 2, the half width is 20, so this
  // point is the top right corner. Screen y grows upwards.
  ExpectNear(cam->WorldToScreenPoint({20, 10, 10}), {800, 400, 10});
  ExpectNear(cam->WorldToScreenPoint({-20, -10, 10}), {0, 0, 10});

  cam->Orthographic = true;
  // Half the view height in world units: 3 up and 3 * 2 = 6 across reach the screen edges.
  cam->OrthographicSize = 3;
  ExpectNear(cam->WorldToScreenPoint({6, 3, 50}), {800, 400, 50});  // depth does not shrink it
  ExpectNear(cam->WorldToScreenPoint({-6, 0, 1}), {0, 200, 1});
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  struct Pose {
    Vec3 position, euler;
    bool ortho;
  };
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, false},  {{3, 12, -8}, {40, 0, 0}, false}, {{-5, 2, 7}, {10, 215, 30}, false},
      {{1, 20, 1}, {90, 0, 0}, true}, {{4, -3, 2}, {15, 60, 0}, true},
  };
  // The third number is the depth in front of the camera, which the round trip must bring back as
  // well.
  const Vec3 screens[] = {{0, 0, 1}, {400, 200, 5}, {799, 1, 30}, {123, 321, 0.5f}};
  for (const Pose& p : poses) {
    Camera* cam = Make("cam");
    cam->Node()->SetPosition(p.position);
    cam->Node()->SetEulerAngles(p.euler);
    cam->Orthographic = p.ortho;
    for (Vec3 s : screens) {
      SCOPED_TRACE(testing::Message() << "pose " << p.position.x << " ortho " << p.ortho << " screen " << s.x << ","
                                      << s.y);
      Vec3 world = cam->ScreenToWorldPoint(s);
      ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f);
      engine::Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(ray.direction.Length(), 1, 1e-4f);
      // The ray passes through the world point at that depth.
      float along = Vec3::Dot(world - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), world, 2e-2f);
      // A ray starts on the near plane and not at the camera's position, so its origin projects to
      // the same pixel at near depth.
      ExpectNear(cam->WorldToScreenPoint(ray.origin), {s.x, s.y, cam->NearClipPlane}, 2e-2f);
    }
  }
}

TEST_F(CameraTest, DegenerateSettingsStayFinite) {
  Camera* cam = Make("cam");
  engine::Screen::Set(0, 0, 0);
  cam->FieldOfView = 0;
  // Screen height, field of view and depth are all 0 here, and a plain projection divides by each
  // of them. Only a finite result is asked for, not a particular one.
  Vec3 s = cam->WorldToScreenPoint({1, 1, 0});  // on the camera plane, with no screen
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  cam->Orthographic = true;
  cam->OrthographicSize = 0;
  s = cam->WorldToScreenPoint({1, 1, 1});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
  scene.Load();
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* untagged = Make("untagged", false);
  Camera* first = Make("first");
  Camera* second = Make("second");
  EXPECT_EQ(Camera::Main(), first);
  (void)untagged;

  struct Case {
    const char* name;
    void (*lose)(Camera*);
    void (*restore)(Camera*);
  };
  const Case cases[] = {
      {"disabled", [](Camera* c) { c->SetEnabled(false); }, [](Camera* c) { c->SetEnabled(true); }},
      {"inactive", [](Camera* c) { c->Node()->SetActive(false); }, [](Camera* c) { c->Node()->SetActive(true); }},
      {"untagged", [](Camera* c) { c->Tag = "Untagged"; },
       [](Camera* c) { c->Tag = std::string(Camera::kMainCameraTag); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts with first either not yet replaced or cached again. Losing first hands the
    // role to second, restoring first changes nothing, and losing second hands it back, so
    // restoring second leaves first cached for the next row.
    c.lose(first);
    EXPECT_EQ(Camera::Main(), second);
    c.restore(first);
    EXPECT_EQ(Camera::Main(), second) << "the cached camera stays while it qualifies";
    c.lose(second);
    EXPECT_EQ(Camera::Main(), first);
    c.restore(second);
  }
  // The loop ends with first as the cached camera, so this destroys the very one that Main() would
  // return.
  scene.Destroy(first->Node());
  EXPECT_EQ(Camera::Main(), second) << "a destroyed main camera is looked up again";
}

}  // namespace
