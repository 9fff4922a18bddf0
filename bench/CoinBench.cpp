// Coins flying to the heads-up counter in the authored scene, run headless.
//  - CoinBurst: one 30-icon burst from a screen point to the counter, from the send until the
//    last icon and the counter's sprays are back in the pool; one burst per iteration. After
//    each burst the same number of frames runs without one as the baseline: burst_ms_per_frame
//    is what the burst costs the main thread per frame beyond it. Allocations are counted over
//    the burst's frames after two warm-up bursts, so the pool and the lists have their size.
//    The game stays on its start screen (nobody taps it), so the count is the coins' own.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/ScreenStandIns.h"
#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "core/ConfigSections.h"
#include "core/HUDVariablesEditor.h"
#include "core/pools/PoolManager.h"
#include "currency/CollectableManager.h"
#include "currency/CollectableSender.h"
#include "engine/runtime/Engine.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace VantrelSDKSlim;
using namespace VantrelSDKSlim::Collectable;

constexpr double kFrame = 1.0 / 60;
constexpr int kMaxFrames = 600;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void CoinBurst(benchmark::State& state) {
  engine_bench::HeadlessGame game;
  if (!game.Loaded()) {
    state.SkipWithError("the game's data did not load");
    return;
  }
  engine::Engine& e = game.GetEngine();
  if (auto* standIns = e.GetScene().FindObjectOfType<tilefall::ScreenStandIns>()) standIns->TapStartScreen = false;
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  SendAnimData& record =
      ConfigSections::Get<HUDVariablesEditor>()->AnimationData.SendAnim[eCollectableSendAnimType::Level_Complete_Claim];
  record.AnimMode = SendAnimData::eAnimMode::Burst;
  record.BurstAnimMode.IsSpecificAmount = true;
  record.BurstAnimMode.SendAmount = 30;
  UniversalCollectableSender* sender = CollectableManager::Instance()->m_CollectableSender.Get();
  PoolManager* pool = PoolManager::Instance();
  if (!sender || !pool) {
    state.SkipWithError("no coin sender in the scene");
    return;
  }
  // Runs one burst; the frames' time and count, and the allocations from the send on.
  auto burst = [&](double& seconds, int& frames, uint64_t& allocs) {
    bool done = false;
    engine_bench::AllocScope scope;
    const Clock::time_point start = Clock::now();
    sender->Send(eCollectableType::Coin, 300, eCollectableSendAnimType::Level_Complete_Claim, {540, 700},
                 [&done] { done = true; });
    seconds = Seconds(Clock::now() - start);
    frames = 0;
    while ((!done || pool->ActiveCount(ePoolType::CollectableUI) > 0) && frames < kMaxFrames) {
      const Clock::time_point t = Clock::now();
      e.Frame(kFrame);
      seconds += Seconds(Clock::now() - t);
      ++frames;
    }
    allocs = scope.Delta().allocations;
    return done && frames < kMaxFrames;
  };
  double seconds = 0;
  int frames = 0;
  uint64_t allocs = 0;
  for (int i = 0; i < 2; ++i)
    if (!burst(seconds, frames, allocs)) {
      state.SkipWithError("the burst never finished");
      return;
    }
  double burstSeconds = 0, baseSeconds = 0;
  uint64_t burstAllocs = 0, baseAllocs = 0, totalFrames = 0;
  for (auto _ : state) {
    if (!burst(seconds, frames, allocs)) {
      state.SkipWithError("the burst never finished");
      return;
    }
    double base = 0;
    engine_bench::AllocScope baseScope;
    for (int i = 0; i < frames; ++i) {
      const Clock::time_point t = Clock::now();
      e.Frame(kFrame);
      base += Seconds(Clock::now() - t);
    }
    baseAllocs += baseScope.Delta().allocations;
    burstSeconds += seconds;
    baseSeconds += base;
    burstAllocs += allocs;
    totalFrames += static_cast<uint64_t>(frames);
    state.SetIterationTime(seconds - base > 0 ? seconds - base : 0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames_per_burst"] = static_cast<double>(totalFrames) / n;
  state.counters["allocs_per_burst"] = static_cast<double>(burstAllocs) / n;
  state.counters["allocs_baseline"] = static_cast<double>(baseAllocs) / n;
  state.counters["burst_ms_per_frame"] =
      totalFrames ? (burstSeconds - baseSeconds) * 1000.0 / static_cast<double>(totalFrames) : 0.0;
  state.counters["frame_ms_with_burst"] = totalFrames ? burstSeconds * 1000.0 / static_cast<double>(totalFrames) : 0.0;
}
BENCHMARK(CoinBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
