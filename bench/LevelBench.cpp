// Building a level from warm pools: what a level load costs once the pools hold enough copies.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Engine.h"
#include "gameplay/level/LevelManager.h"

namespace {

void LevelLoad8x8WarmPools(benchmark::State& state) {
  engine_bench::HeadlessGame game;
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  engine::Engine& e = game.GetEngine();
  e.Frame(1.0 / 60);  // first level load
  auto* gm = VantrelSDKSlim::GameManagerBase::Instance();
  for (int i = 0; i < 3; ++i) {
    gm->ResetGame();  // warm every list and pool
    e.Frame(1.0 / 60);
  }
  long long objects = 0;
  engine_bench::AllocStats allocs{};
  for (auto _ : state) {
    long long before = engine::Object::CreatedCount();
    engine_bench::AllocScope scope;
    engine_bench::TraceAllocations(true);
    gm->ResetGame();  // takes every copy back, then loads the level again
    engine_bench::TraceAllocations(false);
    allocs = scope.Delta();
    objects += engine::Object::CreatedCount() - before;
    state.PauseTiming();
    e.Frame(1.0 / 60);
    state.ResumeTiming();
  }
  if (LevelManager::Instance()->m_Platforms.size() != 64) state.SkipWithError("the grid is not 8x8");
  state.counters["objects_created_per_load"] =
      benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kAvgIterations);
  state.counters["allocs_per_load"] = static_cast<double>(allocs.allocations);
  state.counters["bytes_per_load"] = static_cast<double>(allocs.bytes);
}
BENCHMARK(LevelLoad8x8WarmPools)->Unit(benchmark::kMicrosecond);

}  // namespace
