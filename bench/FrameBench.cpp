// Cost of the frame loop itself: many components whose hooks do nothing.
#include <benchmark/benchmark.h>

#include "engine/runtime/Engine.h"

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
  for (auto _ : state) e.Frame(1.0 / 60);
  // kIsRate|kInvert gives seconds per unit; counting units of 1e-9 turns that into nanoseconds.
  state.counters["ns_per_component_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOverhead)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
