// The game's characters in steady play on an 8 x 8 grid: one frame of exactly one fixed step
// (0.02 s) with the player and N-1 bots from the pools, half of them running, against the same
// frame with no characters. The difference is what the characters cost per physics step:
// their FixedUpdate, animators, puppets and Bullet's share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "gameplay/characters/Character.h"
#include "gameplay/level/LevelManager.h"

namespace {

constexpr double kStep = 0.02;

void CharactersFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine_bench::HeadlessGame game;
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  // The level's own bots are not part of the count: the benchmark lends its characters itself.
  game.Data().SetBots(0);
  engine::Engine& e = game.GetEngine();
  VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);  // no tutorial, no rounds until started
  VantrelSDKSlim::GameManagerBase::Instance()->ResetGame();
  e.Frame(kStep);

  LevelManager* level = LevelManager::Instance();
  std::vector<Character*> characters;
  if (Character* p = level->Player()) {
    if (count > 0) characters.push_back(p);
    else p->Node()->SetActive(false);
  }
  auto* pools = VantrelSDKSlim::PoolManager::Instance();
  const auto& tiles = level->m_Platforms;
  for (int i = static_cast<int>(characters.size()); i < count; ++i) {
    engine::SceneNode* node = pools->Dequeue(ePoolType::Bot_DefaultTheme);
    Character* c = node ? node->GetComponent<Character>() : nullptr;
    if (!c) break;
    c->Initialize(tiles[static_cast<size_t>(i * 3 % 64)]->Node()->Position() + engine::Vec3{0, 0.3f, 0});
    characters.push_back(c);
  }
  if (static_cast<int>(characters.size()) != count) {
    state.SkipWithError("the pools lent too few characters");
    return;
  }
  for (int i = 0; i < 100; ++i) e.Frame(kStep);  // land
  // Half of them run in circles at a steady speed (velocity set before each step).
  auto steer = [&](int frame) {
    for (size_t i = 0; i < characters.size(); i += 2) {
      Character* c = characters[i];
      engine::Rigidbody* body = c->Body();
      if (!body) continue;
      c->MoveSpeed = 3;
      c->StartMoving();
      const float a = 0.05f * static_cast<float>(frame) + static_cast<float>(i);
      body->SetVelocity({std::cos(a) * 2.0f, body->Velocity().y, std::sin(a) * 2.0f});
    }
  };
  int frame = 0;
  for (int i = 0; i < 100; ++i) {
    steer(frame++);
    e.Frame(kStep);
  }
  engine_bench::AllocStats allocs{};
  long long frames = 0;
  for (auto _ : state) {
    steer(frame++);
    engine_bench::AllocScope scope;
    e.Frame(kStep);
    const engine_bench::AllocStats d = scope.Delta();
    allocs.allocations += d.allocations;
    ++frames;
  }
  int standing = 0;
  for (Character* c : characters)
    if (c->ActiveSkin() && c->ActiveSkin()->KickBody() && c->ActiveSkin()->KickBody()->Position().y > 0.5f) ++standing;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs.allocations) / static_cast<double>(frames) : 0;
  int live = 0;  // characters in play, to show the count is what it says
  for (Character* c : e.GetScene().FindObjectsOfType<Character>(false))
    if (c->Node()->ActiveInHierarchy()) ++live;
  state.counters["standing"] = standing;
  state.counters["live"] = live;
}
BENCHMARK(CharactersFrame)->Arg(0)->Arg(4)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
