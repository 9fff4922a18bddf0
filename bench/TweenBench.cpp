// Tween engine benchmarks, read against tweeny stepping the same work in the same process.
//  TweenUpdate/N   N float tweens (To(float*)), one frame per iteration: ns_per_tween per frame.
//  TweenyUpdate/N  N tweeny tweens, same ease and length, stepped per frame and written back.
//  TweenCreate     creation (and kill) of pooled tweens once warm: allocations and bytes per tween.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/tween/Tween.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLength = 1000.0f;  // seconds: no tween reaches its end during a run

float EndValue(int i) { return 1.0f + static_cast<float>(i % 7); }

void ReportPerTween(benchmark::State& state, int64_t tweens) {
  state.SetItemsProcessed(tweens);
  // Seconds per tween (shown with an "n" suffix for nanoseconds).
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(tweens), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TweenUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::TweenManager m;
  m.Reserve(static_cast<size_t>(n));
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i)
    m.To(&values[static_cast<size_t>(i)], EndValue(i), kLength).SetEase(engine::Ease::OutQuad).SetLoops(-1);
  m.Update(engine::UpdateType::Normal, kFrame, kFrame);  // every tween starts

  // Allocations of our frames alone (the benchmark loop itself may allocate between batches).
  constexpr int kProbeFrames = 16;
  engine_bench::AllocScope allocs;
  for (int i = 0; i < kProbeFrames; ++i) m.Update(engine::UpdateType::Normal, kFrame, kFrame);
  const double allocsPerFrame = static_cast<double>(allocs.Delta().allocations) / kProbeFrames;

  for (auto _ : state) {
    m.Update(engine::UpdateType::Normal, kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, state.iterations() * n);
  state.counters["allocs_per_frame"] = allocsPerFrame;
  if (m.ActiveCount() != n) state.SkipWithError("tweens finished during the run");
}
BENCHMARK(TweenUpdate)->Arg(64000);

void TweenyUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  using Tween = tweeny::tween<float>;
  std::vector<Tween> tweens;
  tweens.reserve(static_cast<size_t>(n));
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.0f).to(EndValue(i)).during(60000).via(tweeny::easing::quadraticOut));
  const float step = kFrame / kLength;  // progress per frame
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) values[static_cast<size_t>(i)] = tweens[static_cast<size_t>(i)].step(step);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, state.iterations() * n);
  if (tweens.front().progress() >= 1.0f) state.SkipWithError("tweens finished during the run");
}
BENCHMARK(TweenyUpdate)->Arg(64000);

// One float-pointer tween, one delayed call with a small lambda and one getter/setter tween with
// small lambdas per step, each with an id, then a kill of them all.
void TweenCreate(benchmark::State& state) {
  constexpr int kBatch = 1000;
  engine::TweenManager m;
  m.Reserve(3 * kBatch);
  std::vector<float> values(kBatch, 0.0f);
  auto round = [&] {
    for (int i = 0; i < kBatch; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      m.To(v, 1.0f, 1.0f).SetId(i);
      m.DelayedCall(1.0f, [v] { *v = 0; }).SetId("delay");
      m.To([v] { return *v; }, [v](float x) { *v = x; }, 2.0f, 1.0f).SetEase(engine::Ease::OutBack);
    }
    m.KillAll();
  };
  round();  // warm-up

  engine_bench::AllocScope allocs;
  int64_t created = 0;
  for (auto _ : state) {
    round();
    created += 3 * kBatch;
  }
  const engine_bench::AllocStats d = allocs.Delta();
  ReportPerTween(state, created);
  state.counters["allocs_per_tween"] = static_cast<double>(d.allocations) / static_cast<double>(created);
  state.counters["bytes_per_tween"] = static_cast<double>(d.bytes) / static_cast<double>(created);
}
BENCHMARK(TweenCreate);

}  // namespace
