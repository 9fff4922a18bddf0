// Shared helpers for the physics tests: a loaded scene, a world, and the engine's fixed-step order.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace physics_test {

enum class Kind { Static, Kinematic, Dynamic };

constexpr float kDt = 0.02f;  // the engine's fixed step

// Records trigger enters (by the other collider's node name); `action` runs inside the call.
class TriggerLog : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider* other) override {
    hits.push_back(other->Node()->Name());
    if (action) action(other);
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& h : hits) n += h == name;
    return n;
  }
  std::vector<std::string> hits;
  std::function<void(engine::Collider*)> action;
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : world(std::make_unique<engine::PhysicsWorld>()) { scene.Load(); }

  // One engine fixed step: FixedUpdate hooks, the physics step, then the end of the frame.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      scene.RunFixedUpdates();
      if (world) world->Step(kDt);
      scene.EndFrame();
    }
  }
  void Seconds(float s) { Steps(static_cast<int>(std::lround(s / kDt))); }

  // A node with a box collider and, unless static, a body.
  engine::SceneNode* Box(const std::string& name, engine::Vec3 position, engine::Vec3 size, Kind kind,
                         engine::SceneNode* parent = nullptr) {
    engine::SceneNode* n = scene.CreateNode(name, parent);
    n->SetPosition(position);
    if (kind != Kind::Static) n->AddComponent<engine::Rigidbody>()->SetKinematic(kind == Kind::Kinematic);
    n->AddComponent<engine::BoxCollider>()->SetSize(size);
    return n;
  }
  // Static floor whose top is at y = 0.
  engine::SceneNode* Ground() { return Box("ground", {0, -0.5f, 0}, {40, 1, 40}, Kind::Static); }
 public:
  static engine::Rigidbody* BodyOf(engine::SceneNode* n) { return n->GetComponent<engine::Rigidbody>(); }

 protected:
  engine::Scene scene;
  std::unique_ptr<engine::PhysicsWorld> world;
};

}  // namespace physics_test
