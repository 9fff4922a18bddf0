// Menu screens and the game reset in the authored scene, run headless.
//  - ScreenFade: a small screen filed in the scene's registry opens and closes with its fades,
//    one whole cycle per iteration, over the idle start screen. After each cycle the same number
//    of frames runs without a fade as the baseline; the iteration time is what the cycle costs
//    the main thread beyond it: the open and close calls plus the fade frames minus the baseline.
//  - GameReset: GameManagerBase::ResetGame() from a level in play, and the frame right after it
//    (which runs the Start hooks of whatever the reset built). The level is started and played
//    again between iterations, untimed.
// Allocations are counted after a warm-up of the same work, so that pools and lists already
// have their size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/ScreenStandIns.h"
#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/menus/MenuScreensRefs.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace {

using Clock = std::chrono::steady_clock;
using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::ExtendedButton;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::MenuManager;

constexpr double kFrame = 1.0 / 60;
constexpr int kMaxFadeFrames = 120;  // far beyond both fades; a cycle that needs more is broken

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Sets its extended button up whenever it is enabled, as the game's screens do.
class Screen_BenchFade : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  void OnEnable() override {
    if (m_Button) m_Button->Setup([this] { ++m_Clicks; });
  }
  ExtendedButton* m_Button = nullptr;
  int m_Clicks = 0;
};

// The object name is longer than a short string holds, like those of the game's screens.
Screen_BenchFade* MakeScreen(engine::Scene& scene, VantrelSDKSlim::MenuManagerV1::MenuScreensRefs& refs) {
  engine::SceneNode* node = scene.CreateNode("Bench Fade Screen Object", refs.Node());
  auto* screen = node->AddComponent<Screen_BenchFade>();
  engine::SceneNode* group = scene.CreateNode("Canvas Group", node);
  group->AddComponent<engine::CanvasGroup>();
  scene.CreateNode("Plain On", group)->AddComponent<engine::Button>();
  scene.CreateNode("Plain Off", group)->AddComponent<engine::Button>()->Interactable = false;
  engine::SceneNode* extended = scene.CreateNode("Extended", group);
  extended->AddComponent<engine::Image>();
  screen->m_Button = extended->AddComponent<ExtendedButton>();
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;
  screen->SetRefs();
  node->SetActive(false);
  refs.AddScreen(std::string(screen->TypeName()), screen);
  return screen;
}

struct CycleResult {
  double callSeconds = 0;
  double frameSeconds = 0;
  int frames = 0;
  uint64_t callAllocs = 0;
  uint64_t frameAllocs = 0;
  bool ok = false;
};

// Open, frames until recorded as opened, close, frames until hidden again.
CycleResult Cycle(engine::Engine& e, MenuManager& menus, Screen_BenchFade& screen) {
  constexpr std::string_view kName = "Screen_BenchFade";
  CycleResult r;
  auto call = [&](auto&& fn) {
    engine_bench::AllocScope allocs;
    Clock::time_point t0 = Clock::now();
    fn();
    r.callSeconds += Seconds(Clock::now() - t0);
    r.callAllocs += allocs.Delta().allocations;
  };
  auto framesUntil = [&](auto&& done) {
    engine_bench::AllocScope allocs;
    Clock::time_point t0 = Clock::now();
    int n = 0;
    while (!done() && n < kMaxFadeFrames) {
      e.Frame(kFrame);
      ++n;
    }
    r.frameSeconds += Seconds(Clock::now() - t0);
    r.frameAllocs += allocs.Delta().allocations;
    r.frames += n;
    return done();
  };
  call([&] { menus.OpenMenuScreen(kName, true); });
  if (!framesUntil([&] { return menus.IsScreenOpened(kName); })) return r;
  call([&] { menus.CloseMenuScreen(kName, true); });
  r.ok = framesUntil([&] { return !screen.Node()->ActiveSelf(); });
  return r;
}

// The start screen waits untapped, so the game stays idle under the screen.
void HoldAtStartScreen(engine::Engine& e) {
  if (auto* standIns = e.GetScene().FindObjectOfType<tilefall::ScreenStandIns>(true)) standIns->SetEnabled(false);
}

void BM_ScreenFade(benchmark::State& state) {
  engine_bench::HeadlessGame game;
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  engine::Engine& e = game.GetEngine();
  HoldAtStartScreen(e);
  e.Frame(kFrame);
  MenuManager* menus = MenuManager::Instance();
  auto* refs = menus ? menus->MenuScreensRefs.Get() : nullptr;
  if (!refs) {
    state.SkipWithError("no menu registry in the scene");
    return;
  }
  Screen_BenchFade* screen = MakeScreen(e.GetScene(), *refs);
  for (int i = 0; i < 8; ++i)
    if (!Cycle(e, *menus, *screen).ok) {
      state.SkipWithError("the screen did not open and close");
      return;
    }

  double callSeconds = 0, frameSeconds = 0, idleSeconds = 0;
  uint64_t callAllocs = 0, frameAllocs = 0, idleAllocs = 0, frames = 0;
  for (auto _ : state) {
    CycleResult c = Cycle(e, *menus, *screen);
    if (!c.ok) {
      state.SkipWithError("the screen did not open and close");
      return;
    }
    engine_bench::AllocScope allocs;
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < c.frames; ++i) e.Frame(kFrame);
    const double idle = Seconds(Clock::now() - t0);
    idleAllocs += allocs.Delta().allocations;
    // The baseline is noisy next to the fades' own cost; a cycle may come out below it.
    state.SetIterationTime(std::max(c.callSeconds + c.frameSeconds - idle, 1e-9));
    callSeconds += c.callSeconds;
    frameSeconds += c.frameSeconds;
    idleSeconds += idle;
    callAllocs += c.callAllocs;
    frameAllocs += c.frameAllocs;
    frames += static_cast<uint64_t>(c.frames);
  }
  const auto perCycle = benchmark::Counter::kAvgIterations;
  state.counters["calls_us"] = benchmark::Counter(callSeconds * 1e6, perCycle);
  state.counters["fade_frames_us"] = benchmark::Counter(frameSeconds * 1e6, perCycle);
  state.counters["idle_frames_us"] = benchmark::Counter(idleSeconds * 1e6, perCycle);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), perCycle);
  state.counters["allocs_calls"] = benchmark::Counter(static_cast<double>(callAllocs), perCycle);
  state.counters["allocs_frames"] = benchmark::Counter(static_cast<double>(frameAllocs), perCycle);
  state.counters["allocs_idle"] = benchmark::Counter(static_cast<double>(idleAllocs), perCycle);
  state.counters["clicks"] = static_cast<double>(screen->m_Clicks);  // nobody taps: stays 0
}
// Iterations are fixed: the untimed baseline frames cost far more than the fades themselves.
BENCHMARK(BM_ScreenFade)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

// Starts the level and plays it for a while, as the autoplay agent would.
bool PlayLevel(engine::Engine& e, GameManagerBase& gm, int frames) {
  for (int i = 0; i < 240 && gm.GameState != eGameState::Playing; ++i) e.Frame(kFrame);
  if (gm.GameState != eGameState::Playing) return false;
  for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  return true;
}

void BM_GameReset(benchmark::State& state) {
  tilefall::Options o;
  o.Autoplay = true;
  engine_bench::HeadlessGame game(o);
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  engine::Engine& e = game.GetEngine();
  GameManagerBase* gm = GameManagerBase::Instance();
  VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);  // past the tutorial
  gm->ResetGame();
  const int playFrames = static_cast<int>(state.range(0));
  for (int i = 0; i < 4; ++i) {
    if (!PlayLevel(e, *gm, playFrames)) {
      state.SkipWithError("the level did not start");
      return;
    }
    gm->ResetGame();
    e.Frame(kFrame);
  }

  double resetSeconds = 0, frameSeconds = 0;
  uint64_t resetAllocs = 0, frameAllocs = 0, resetBytes = 0;
  for (auto _ : state) {
    if (!PlayLevel(e, *gm, playFrames)) {
      state.SkipWithError("the level did not start");
      return;
    }
    engine_bench::AllocScope resetScope;
    engine_bench::TraceAllocations(true);
    Clock::time_point t0 = Clock::now();
    gm->ResetGame();
    Clock::time_point t1 = Clock::now();
    engine_bench::AllocStats reset = resetScope.Delta();
    engine_bench::AllocScope frameScope;
    e.Frame(kFrame);
    Clock::time_point t2 = Clock::now();
    engine_bench::TraceAllocations(false);
    frameAllocs += frameScope.Delta().allocations;
    resetAllocs += reset.allocations;
    resetBytes += reset.bytes;
    resetSeconds += Seconds(t1 - t0);
    frameSeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t0));
  }
  const auto perReset = benchmark::Counter::kAvgIterations;
  state.counters["reset_us"] = benchmark::Counter(resetSeconds * 1e6, perReset);
  state.counters["next_frame_us"] = benchmark::Counter(frameSeconds * 1e6, perReset);
  state.counters["allocs_reset"] = benchmark::Counter(static_cast<double>(resetAllocs), perReset);
  state.counters["bytes_reset"] = benchmark::Counter(static_cast<double>(resetBytes), perReset);
  state.counters["allocs_next_frame"] = benchmark::Counter(static_cast<double>(frameAllocs), perReset);
}
// Arg: frames played before each reset. Iterations are fixed: the untimed play between resets
// costs far more than the reset itself.
BENCHMARK(BM_GameReset)->Arg(120)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
