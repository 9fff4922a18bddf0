// The level-complete screen's open in the authored scene, run headless.
//  - LevelCompletedOpen: from the frame after a win (the screen opening)
//  through its fade, the
//    skin's fill and a second of the swinging needle and the fading-in buttons:
//    120 frames per iteration. The level is set back to 7 (a fill to 25%) and
//    won again between iterations, untimed. The baseline is the same win with
//    the screen hidden at once, so the level's end that goes on under the
//    screen (the dance, the confetti on the tile) is not counted:
//    open_ms_per_frame is what the screen costs the main thread per frame
//    beyond it. Allocations are counted over the frames of both, after two
//    warm-up opens.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/ScreenStandIns.h"
#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/runtime/Engine.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_LevelCompleted.h"

namespace {

using Clock = std::chrono::steady_clock;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::StorageManager;

constexpr double kFrame = 1.0 / 60;
constexpr int kOpenFrames = 120;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void LevelCompletedOpen(benchmark::State &state) {
  engine_bench::HeadlessGame game;
  if (!game.Loaded()) {
    state.SkipWithError("the game's data did not load");
    return;
  }
  engine::Engine &e = game.GetEngine();
  if (auto *standIns = e.GetScene().FindObjectOfType<tilefall::ScreenStandIns>()) standIns->TapStartScreen = false;
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  auto *screen = VantrelSDKSlim::MenuManager::Instance()->GetMenuScreen<Screen_LevelCompleted>();
  if (!screen) {
    state.SkipWithError("no level-complete screen in the scene");
    return;
  }
  // Wins level 7 (untimed), then times the open's frames; without the screen
  // for the baseline.
  auto open = [&](double &seconds, uint64_t &allocs, bool withScreen) {
    StorageManager::Instance()->SetCurrentLevel(7);
    GameManagerBase::Instance()->ResetGame();
    e.Frame(kFrame);
    GameManagerBase::Instance()->SimulateLevelCompleted();
    e.Frame(kFrame);  // the frame of the win itself: the level's end, not the screen
    if (!withScreen) screen->Reset();
    engine_bench::AllocScope scope;
    seconds = 0;
    for (int i = 0; i < kOpenFrames; ++i) {
      const Clock::time_point t = Clock::now();
      e.Frame(kFrame);
      seconds += Seconds(Clock::now() - t);
    }
    allocs = scope.Delta().allocations;
    const bool filled =
        !withScreen || (!screen->IsFilling() && screen->Layout() == Screen_LevelCompleted::eLayout::Progress &&
                        screen->m_SkinFill->FillAmount > 0.2f);
    GameManagerBase::Instance()->ResetGame();
    e.Frame(kFrame);
    return filled;
  };
  double seconds = 0;
  uint64_t allocs = 0;
  for (int i = 0; i < 2; ++i)
    if (!open(seconds, allocs, true) || !open(seconds, allocs, false)) {
      state.SkipWithError("the screen did not fill");
      return;
    }
  double openSeconds = 0, baseSeconds = 0;
  uint64_t openAllocs = 0, baseAllocs = 0;
  for (auto _ : state) {
    if (!open(seconds, allocs, true)) {
      state.SkipWithError("the screen did not fill");
      return;
    }
    openAllocs += allocs;
    double base = 0;
    uint64_t allocsWithout = 0;
    open(base, allocsWithout, false);
    baseAllocs += allocsWithout;
    openSeconds += seconds;
    baseSeconds += base;
    state.SetIterationTime(seconds - base > 0 ? seconds - base : 0);
  }
  const double n = static_cast<double>(state.iterations());
  const double frames = n * kOpenFrames;
  state.counters["allocs_per_open"] = static_cast<double>(openAllocs) / n;
  state.counters["allocs_without_screen"] = static_cast<double>(baseAllocs) / n;
  state.counters["open_ms_per_frame"] = (openSeconds - baseSeconds) * 1000.0 / frames;
  state.counters["frame_ms_with_screen"] = openSeconds * 1000.0 / frames;
}
BENCHMARK(LevelCompletedOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
