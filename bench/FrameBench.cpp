// Cost of the frame loop itself: many components whose hooks do nothing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/AllocCounter.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Timers.h"

namespace {

class EmptyHooks : public engine::Component {
 public:
  void Update() override {}
  void FixedUpdate() override {}
  void LateUpdate() override {}
};

void FrameOverhead(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine e;
  engine::Scene& scene = e.GetScene();
  for (int i = 0; i < count; ++i) scene.CreateNode("c")->AddComponent<EmptyHooks>();
  scene.Load();
  e.Frame(1.0 / 60);  // runs every Start once
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) e.Frame(1.0 / 60);
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
  // A plain number: a rate counter would print it with a seconds suffix.
  state.counters["ns_per_component_frame"] =
      state.iterations() ? ns / (static_cast<double>(state.iterations()) * count) : 0.0;
}
BENCHMARK(FrameOverhead)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Timers as the game uses them: one-shots with names past the short-string buffer scheduled
// every frame and fired the next, beside a repeating one. Steady state must not allocate.
void TimersTick(benchmark::State& state) {
  engine::Engine e;
  engine::SceneNode* node = e.GetScene().CreateNode("host");
  auto* host = node->AddComponent<EmptyHooks>();
  e.GetScene().Load();
  engine::Timers* timers = engine::Timers::Current();
  int fired = 0;
  timers->Schedule(host, "RepeatingHeartbeatOfTheBench", 0.0f, [&fired] { ++fired; }, false, 1.0f / 60);
  auto schedule = [&] {
    for (int i = 0; i < 8; ++i) timers->Schedule(host, "SetButtonsInteractivityOn", 0.0f, [&fired] { ++fired; });
  };
  for (int i = 0; i < 60; ++i) {
    schedule();
    e.Frame(1.0 / 60);
  }
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    engine_bench::AllocScope scope;
    schedule();
    e.Frame(1.0 / 60);
    allocations += scope.Delta().allocations;
    ++frames;
  }
  benchmark::DoNotOptimize(fired);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(TimersTick)->Unit(benchmark::kMicrosecond);

}  // namespace
