// A bare engine with an empty scene: nodes are built by the test, then the scene is loaded and
// stepped in frames of one physics step each (a step that divides the test times evenly).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/Math.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace tilefall::testing {

class WidgetFixture : public ::testing::Test {
 public:
  static constexpr float kStep = 0.025f;

  WidgetFixture() { m_Engine.GetTime().SetFixedDeltaTime(kStep); }

  engine::Scene& GetScene() { return m_Engine.GetScene(); }
  engine::SceneNode* Make(const std::string& name, engine::SceneNode* parent = nullptr) {
    return GetScene().CreateNode(name, parent);
  }
  void Load() { GetScene().Load(); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) m_Engine.Frame(kStep);
  }
  // Frames covering `seconds` of play.
  void Play(float seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }

  engine::Engine m_Engine;
};

inline ::testing::AssertionResult Near(engine::Vec3 a, engine::Vec3 b, float tol = 1e-3f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Angle in degrees between two rotations.
inline float AngleBetween(engine::Quat a, engine::Quat b) { return engine::Quat::Angle(a, b); }

}  // namespace tilefall::testing
