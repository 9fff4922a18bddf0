// Opening the shop in the authored scene, run headless over the idle start screen.
//  - ShopOpen: the iteration time is the opening frame on the main thread: the OpenShop call
//    (tabs built, the worn item's tab selected, the grid filled, the pop-ins started, the preview
//    dressed) and the frame that follows it. The frames after it, while the fade, the tab colours
//    and the slot pop-ins animate, are counted apart: their allocations must stay at 0 per frame.
//    The shop is closed again between iterations, untimed.
// Allocations are counted after a warm-up of the same work, so that pools and lists already
// have their size. TF_ALLOC_TRACE=N prints the stacks of the animated frames' allocations.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/ScreenStandIns.h"
#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "core/StorageManagerBase.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "shop/ShopManager.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_Shop.h"

namespace {

using Clock = std::chrono::steady_clock;
using VantrelSDKSlim::MenuManager;
using VantrelSDKSlim::Shop::eItemType;
using VantrelSDKSlim::Shop::ShopManager;

constexpr double kFrame = 1.0 / 60;
// The pop-ins of the last slot end within a second; the fade within half of one.
constexpr int kAnimatedFrames = 60;
constexpr int kMaxCloseFrames = 120;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct OpenResult {
  double openSeconds = 0;
  uint64_t openAllocs = 0;
  double animSeconds = 0;
  uint64_t animAllocs = 0;
  bool ok = false;
};

OpenResult OpenAndClose(engine::Engine& e, ShopManager& shop, MenuManager& menus, Screen_Shop& screen, bool trace) {
  OpenResult r;
  {
    engine_bench::AllocScope allocs;
    const Clock::time_point t0 = Clock::now();
    shop.OpenShop(eItemType::Skin);
    e.Frame(kFrame);
    r.openSeconds = Seconds(Clock::now() - t0);
    r.openAllocs = allocs.Delta().allocations;
  }
  {
    if (trace) engine_bench::TraceAllocations(true);
    engine_bench::AllocScope allocs;
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kAnimatedFrames; ++i) e.Frame(kFrame);
    r.animSeconds = Seconds(Clock::now() - t0);
    r.animAllocs = allocs.Delta().allocations;
    if (trace) engine_bench::TraceAllocations(false);
  }
  if (!menus.IsScreenOpened(Screen_Shop::kName)) return r;
  screen.Close(false);
  for (int i = 0; i < kMaxCloseFrames && screen.Node()->ActiveSelf(); ++i) e.Frame(kFrame);
  r.ok = !screen.Node()->ActiveSelf();
  return r;
}

void BM_ShopOpen(benchmark::State& state) {
  engine_bench::HeadlessGame game;
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  engine::Engine& e = game.GetEngine();
  // The start screen waits untapped, as a player deciding whether to shop.
  if (auto* standIns = e.GetScene().FindObjectOfType<tilefall::ScreenStandIns>(true)) standIns->SetEnabled(false);
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(12);  // locks, videos and owned items in view
  MenuManager* menus = MenuManager::Instance();
  ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance();
  Screen_Shop* screen = menus ? menus->GetMenuScreen<Screen_Shop>() : nullptr;
  if (!shop || !screen) {
    state.SkipWithError("no shop in the scene");
    return;
  }
  for (int i = 0; i < 8; ++i)
    if (!OpenAndClose(e, *shop, *menus, *screen, false).ok) {
      state.SkipWithError("the shop did not open and close");
      return;
    }

  double animSeconds = 0;
  uint64_t openAllocs = 0, animAllocs = 0, opens = 0;
  for (auto _ : state) {
    const OpenResult r = OpenAndClose(e, *shop, *menus, *screen, opens == 0);
    if (!r.ok) {
      state.SkipWithError("the shop did not open and close");
      return;
    }
    state.SetIterationTime(r.openSeconds);
    animSeconds += r.animSeconds;
    openAllocs += r.openAllocs;
    animAllocs += r.animAllocs;
    ++opens;
  }
  const auto perOpen = benchmark::Counter::kAvgIterations;
  state.counters["anim_frame_us"] = benchmark::Counter(animSeconds * 1e6 / kAnimatedFrames, perOpen);
  state.counters["allocs_open_frame"] = benchmark::Counter(static_cast<double>(openAllocs), perOpen);
  state.counters["allocs_per_anim_frame"] =
      benchmark::Counter(static_cast<double>(animAllocs) / kAnimatedFrames, perOpen);
  state.counters["opens"] = static_cast<double>(opens);
}
// Iterations are fixed: each one also runs a second of untimed animation and the close.
BENCHMARK(BM_ShopOpen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
