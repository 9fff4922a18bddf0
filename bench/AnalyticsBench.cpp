// One analytics event as the game sends it: an event-metrics event with three parameters
// recorded by the log, the line kept in memory and handed to the writer thread.
//  - AnalyticsEvent/file: the log writes to a file (rotated at its cap) in the temporary folder.
//  - AnalyticsEvent/memory: no file.
// Time is the main thread's per event (budget 5 us). After a warm-up that fills the memory ring
// and grows the writer's buffers, main_allocs_per_event counts the main thread's allocations
// (budget 0) and allocs_per_event the whole process's, the writer's file rotations included.
// The loop sends far faster than a game (over a million events a second): when the writer is
// held up longer than its buffer lasts, the main thread's buffer grows, which shows here as a
// few allocations per million events with a file; a game's few events a second never fill it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "bench/AllocCounter.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/AnalyticsServices.h"

namespace {

using sdk::analytics::Param;

void AnalyticsEvent(benchmark::State& state) {
  const bool toFile = state.range(0) != 0;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tf_bench_analytics_" + std::to_string(getpid()) + ".jsonl");
  sdk::analytics::AnalyticsLog::Options options;
  if (toFile) options.File = file;
  {
    sdk::analytics::AnalyticsLog log({}, options);
    sdk::analytics::EventMetricsService metrics(&log);
    int level = 0;
    auto send = [&] {
      const std::array params{Param::Int("level", ++level % 1000), Param::Str("result", "win"), Param::Int("fps", 60)};
      metrics.ReportEvent("level_finish", params);
    };
    for (size_t i = 0; i < 3 * options.MemoryLines; ++i) send();
    log.Flush();
    engine_bench::AllocScope scope;
    const uint64_t mainBefore = engine_bench::ThreadAllocations();
    for (auto _ : state) send();
    const uint64_t mainAllocs = engine_bench::ThreadAllocations() - mainBefore;
    log.Flush();
    const engine_bench::AllocStats allocs = scope.Delta();
    state.counters["main_allocs_per_event"] =
        benchmark::Counter(static_cast<double>(mainAllocs) / static_cast<double>(state.iterations()));
    state.counters["allocs_per_event"] =
        benchmark::Counter(static_cast<double>(allocs.allocations) / static_cast<double>(state.iterations()));
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  std::filesystem::remove(std::filesystem::path(file) += ".1", ec);
}
BENCHMARK(AnalyticsEvent)->ArgName("file")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
