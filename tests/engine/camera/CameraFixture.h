// A loaded scene with a real camera carrying a brain, and helpers to place virtual cameras.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace camtest {

using namespace engine;

inline void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps) << "x";
  EXPECT_NEAR(got.y, want.y, eps) << "y";
  EXPECT_NEAR(got.z, want.z, eps) << "z";
}

inline void ExpectNear(Quat got, Quat want, float degrees = 0.05f) { EXPECT_LT(Quat::Angle(got, want), degrees); }

class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Load();
    SceneNode* real = scene.CreateNode("real");
    camera = real->AddComponent<Camera>();
    brain = real->AddComponent<CameraBrain>();
  }

  // A camera without targets: it offers its own node's pose.
  VirtualCamera* Place(const std::string& name, Vec3 position, Vec3 euler = {}, float fov = 60, int priority = 10) {
    SceneNode* n = scene.CreateNode(name);
    n->SetPosition(position);
    n->SetEulerAngles(euler);
    auto* v = n->AddComponent<VirtualCamera>();
    v->FieldOfView = fov;
    v->Priority = priority;
    return v;
  }

  SceneNode* Real() const { return brain->Node(); }

  Scene scene;
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

}  // namespace camtest
