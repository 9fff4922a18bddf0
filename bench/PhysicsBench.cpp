// Cost of one fixed physics step over the tile grid while a round's tiles fall.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFixedStep = 0.02f;
constexpr int kFallSteps = 50;  // one second of falling, then the tiles are put back

struct TileGrid {
  engine::Scene scene;
  engine::PhysicsWorld world;
  std::vector<engine::Rigidbody*> falling;
  std::vector<engine::Vec3> starts;

  // 8 x 8 tiles as the game builds them (body on the root, 1 x 0.2 x 1 box on a child),
  // spaced 1.1 apart; the first `fallingCount` are dynamic, the rest kinematic.
  TileGrid(int fallingCount, bool water) {
    scene.Load();
    for (int i = 0; i < 64; ++i) {
      engine::SceneNode* tile = scene.CreateNode("tile");
      tile->SetPosition({(static_cast<float>(i % 8) - 3.5f) * 1.1f, 0, (static_cast<float>(i / 8) - 3.5f) * 1.1f});
      auto* body = tile->AddComponent<engine::Rigidbody>();
      body->SetKinematic(true);
      scene.CreateNode("collider", tile)->AddComponent<engine::BoxCollider>()->SetSize({1, 0.2f, 1});
      if (i < fallingCount) {
        falling.push_back(body);
        starts.push_back(tile->Position());
      }
    }
    if (water) {
      engine::SceneNode* pool = scene.CreateNode("water");
      pool->SetPosition({0, -6, 0});
      auto* volume = pool->AddComponent<engine::BoxCollider>();
      volume->SetSize({40, 4, 40});
      volume->SetIsTrigger(true);
    }
    world.Step(kFixedStep);  // builds the Bullet objects
    Drop();
  }
  void Drop() {
    for (size_t i = 0; i < falling.size(); ++i) {
      falling[i]->SetKinematic(true);
      falling[i]->SetPosition(starts[i]);
      falling[i]->SetRotation(engine::Quat::Identity());
      falling[i]->SetKinematic(false);
    }
  }
};

// Each iteration is one fixed step; the reported time is per step.
void RunSteps(benchmark::State& state, TileGrid& grid) {
  int step = 0;
  for (auto _ : state) {
    grid.world.Step(kFixedStep);
    if (++step == kFallSteps) {
      state.PauseTiming();
      grid.Drop();
      step = 0;
      state.ResumeTiming();
    }
  }
}

void PhysicsStep64Tiles40Falling(benchmark::State& state) {
  TileGrid grid(40, false);
  RunSteps(state, grid);
}
BENCHMARK(PhysicsStep64Tiles40Falling)->Unit(benchmark::kMicrosecond);

// The same with the water's trigger volume below the grid, which the falling tiles enter.
void PhysicsStep64Tiles40FallingIntoWater(benchmark::State& state) {
  TileGrid grid(40, true);
  RunSteps(state, grid);
}
BENCHMARK(PhysicsStep64Tiles40FallingIntoWater)->Unit(benchmark::kMicrosecond);

}  // namespace
