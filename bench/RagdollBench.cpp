// Cost of one fixed step with active-ragdoll characters on the tile grid: every puppet's and
// animator's FixedUpdate, then the physics step. Half the characters run back and forth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace {

constexpr float kFixedStep = 0.02f;
constexpr int kBodyLayer = 8, kPuppetLayer = 9;
constexpr int kHalfSwing = 30;  // steps a runner runs one way before it turns (0.9 m at 1.5 m/s)
// Fewest solver iterations with which every puppet keeps standing and tracking its target.
constexpr int kPuppetSolverIterations = 4;

class Runner : public engine::Component {
 public:
  void FixedUpdate() override {
    if (speed == 0) return;
    if (++m_Step % kHalfSwing == 0) speed = -speed;
    engine::Vec3 v = body->Velocity();
    v.x = 0;
    v.z = speed;
    body->SetVelocity(v);
  }
  engine::Rigidbody* body = nullptr;
  float speed = 0;

 private:
  int m_Step = kHalfSwing / 2;
};

struct Crowd {
  engine::Time time;
  engine::Scene scene;
  engine::PhysicsWorld world;
  std::vector<engine::Puppet*> puppets;

  Crowd(int characters, int solverIterations) {
    world.SetLayerCollision(kBodyLayer, kPuppetLayer, false);
    world.SetSolverIterations(solverIterations);
    scene.Load();
    for (int i = 0; i < 64; ++i) {
      engine::SceneNode* tile = scene.CreateNode("tile");
      tile->SetPosition({(static_cast<float>(i % 8) - 3.5f) * 1.1f, -0.1f, (static_cast<float>(i / 8) - 3.5f) * 1.1f});
      tile->AddComponent<engine::Rigidbody>()->SetKinematic(true);
      scene.CreateNode("collider", tile)->AddComponent<engine::BoxCollider>()->SetSize({1, 0.2f, 1});
    }
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->States = {{"Stand", engine::ClipKind::Stand, "", 1}, {"Run", engine::ClipKind::Run, "", 1}};
    controller->Transitions = {{"Run", "Run", 0.15f}};
    controller->DefaultState = "Stand";
    for (int k = 0; k < characters; ++k) {
      // Rows two tiles apart (up to 8 per row, 4 rows; a fifth row and on share the gaps).
      const int column = k % 8, row = (k / 8) % 4, layer = k / 32;
      const engine::Vec3 at{(static_cast<float>(column) - 3.5f) * 1.1f, 0,
                            (static_cast<float>(row * 2 + layer) - 3.5f) * 1.1f};
      engine::SceneNode* root = scene.CreateNode("character");
      engine::SceneNode* body = scene.CreateNode("Body", root);
      body->SetPosition(at);
      body->SetLayer(kBodyLayer);
      auto* rb = body->AddComponent<engine::Rigidbody>();
      rb->SetMass(60);
      rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
      auto* capsule = body->AddComponent<engine::CapsuleCollider>();
      capsule->SetHeight(1);
      capsule->SetRadius(0.25f);
      capsule->SetCenter({0, 0.5f, 0});
      auto* runner = body->AddComponent<Runner>();
      runner->body = rb;
      auto* animator = scene.CreateNode("Skin", body)->AddComponent<engine::Animator>();
      animator->SetController(controller);
      auto* puppet = scene.CreateNode("Puppet", root)->AddComponent<engine::Puppet>();
      puppet->SetTargetRoot(body);
      puppet->SetAnimator(animator);
      puppet->Build(engine::Skeleton::Humanoid(), kPuppetLayer);
      if (k % 2) {
        runner->speed = 1.5f;
        animator->SetTrigger("Run");
      }
      puppets.push_back(puppet);
    }
    for (int i = 0; i < 100; ++i) Step();  // builds everything and settles; buffers reach size
  }

  void Step() {
    scene.RunStarts();
    time.SetInFixedStep(true);
    scene.RunFixedUpdates();
    world.Step(kFixedStep);
    time.SetInFixedStep(false);
  }

  // Worst distance of any bone from its target, and the share of puppets with the head up.
  void Stability(double& worstError, double& standing) const {
    worstError = 0;
    int up = 0;
    for (const engine::Puppet* p : puppets) {
      for (int i = 0; i < p->MuscleCount(); ++i)
        worstError = std::max(worstError, static_cast<double>((p->BoneBody(i)->WorldCenterOfMass() - p->TargetOf(i).Center).Length()));
      up += p->BoneBody(engine::Head)->WorldCenterOfMass().y > 0.7f;
    }
    standing = static_cast<double>(up) / static_cast<double>(puppets.size());
  }
};

void RunCrowd(benchmark::State& state, int solverIterations) {
  Crowd crowd(static_cast<int>(state.range(0)), solverIterations);
  engine_bench::AllocScope allocs;
  int64_t steps = 0;
  for (auto _ : state) {
    crowd.Step();
    ++steps;
  }
  const engine_bench::AllocStats used = allocs.Delta();
  double worst = 0, standing = 0;
  crowd.Stability(worst, standing);
  state.counters["allocs_per_step"] = static_cast<double>(used.allocations) / static_cast<double>(std::max<int64_t>(steps, 1));
  state.counters["worst_pin_error_m"] = worst;
  state.counters["standing"] = standing;
  state.counters["solver_iterations"] = solverIterations;
}

void BM_PuppetStep(benchmark::State& state) { RunCrowd(state, kPuppetSolverIterations); }
BENCHMARK(BM_PuppetStep)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The same crowd with Bullet's default solver (10 iterations), for the ratio.
void BM_PuppetStepBulletDefaults(benchmark::State& state) { RunCrowd(state, 10); }
BENCHMARK(BM_PuppetStepBulletDefaults)->Arg(16)->Unit(benchmark::kMicrosecond);

// Fewer and more iterations than ours, to show where stability ends.
void BM_PuppetStepIterations(benchmark::State& state) { RunCrowd(state, static_cast<int>(state.range(1))); }
BENCHMARK(BM_PuppetStepIterations)->Args({16, 1})->Args({16, 2})->Args({16, 3})->Args({16, 6})->Unit(benchmark::kMicrosecond);

}  // namespace
