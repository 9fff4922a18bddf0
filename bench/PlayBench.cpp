// Whole levels as the batch plays them: the autoplay agent steering the player through touches,
// the level's bots on an 8 x 8 grid, the round cycle, kicks, falls and physics, one 60 Hz frame
// per iteration. A level that ends is built again (outside the timing), so the figure is the
// steady cost of play. Args: the number of bots.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/runtime/Engine.h"
#include "gameplay/level/LevelManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void PlayFrame(benchmark::State& state) {
  tilefall::Options o;
  o.Autoplay = true;
  engine_bench::HeadlessGame game(o);
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  auto* cfg = game.Data().Assets().Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile);
  cfg->Levels.BotsNumber = RangeCurve{};
  cfg->Levels.BotsNumber.ConstantMax = static_cast<float>(state.range(0));
  engine::Engine& e = game.GetEngine();
  auto* gm = VantrelSDKSlim::GameManagerBase::Instance();
  auto restart = [&] {
    VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
    gm->ResetGame();
    for (int i = 0; i < 120 && gm->GameState != VantrelSDKSlim::eGameState::Playing; ++i) e.Frame(kFrame);
  };
  restart();
  // Warm-up: a full round cycle (about 11 s of play) so pools and lists reach their size.
  for (int i = 0; i < 12 * 60; ++i) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) restart();
    e.Frame(kFrame);
  }
  uint64_t allocations = 0, frames = 0, restarts = 0;
  for (auto _ : state) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) {
      state.PauseTiming();
      restart();
      ++restarts;
      state.ResumeTiming();
    }
    engine_bench::AllocScope scope;
    e.Frame(kFrame);
    allocations += scope.Delta().allocations;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["levels_rebuilt"] = static_cast<double>(restarts);
  state.counters["realtime_x"] = benchmark::Counter(kFrame * static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(PlayFrame)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
