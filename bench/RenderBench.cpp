// One frame's render submission for an 8 x 8 level in the authored scene, on SDL's offscreen
// GL (Mesa). The GPU is waited for outside the timed part, so the time is the CPU's share.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/AuthoredScene.h"
#include "bench/BenchData.h"
#include "app/Game.h"
#include "core/GameConfig.h"
#include "engine/assets/AssetStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/GlApi.h"
#include "engine/runtime/Engine.h"
#include "engine/window/Window.h"
#include "gameplay/level/LevelManager.h"

namespace {

void RenderSubmission8x8(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine_bench::BenchData data;
  if (!data.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  engine::AssetStore& assets = data.Assets();
  {
    std::string error;
    engine::WindowConfig wc;
    wc.Hidden = true;
    wc.VSync = false;
    auto window = engine::Window::Open(wc, &error);
    if (!window) {
      state.SkipWithError(("no offscreen GL: " + error).c_str());
    } else {
      engine::Engine e;
      e.SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());
      tilefall::Options o;
      o.Headless = true;  // the start screen taps itself, so the level runs
      tilefall::BuildAuthoredScene(e.GetScene(), o);
      e.GetScene().Load();
      for (int i = 0; i < 400; ++i) e.Frame(1.0 / 60);
      window->GetRenderer().SetDataRoot(assets.Root());
      double t = 0;
      for (int i = 0; i < 3; ++i) window->RenderFrame(t);  // textures uploaded, buffers sized
      engine::gl::Finish();
      engine::Renderer gatherOnly;  // the null backend: the scene walk and grouping alone
      gatherOnly.SetDataRoot(assets.Root());
      const bool withGl = state.range(0) != 0;
      engine::Renderer& r = withGl ? window->GetRenderer() : gatherOnly;
      for (auto _ : state) {
        r.Render(window->DrawableWidth(), window->DrawableHeight(), t += 1.0 / 60);
        if (!withGl) continue;
        state.PauseTiming();
        engine::gl::Finish();
        state.ResumeTiming();
      }
      const engine::RenderStats& s = r.Stats();
      if (LevelManager::Instance()->m_Platforms.size() != 64) state.SkipWithError("the grid is not 8x8");
      state.counters["draw_calls"] = s.DrawCalls;
      state.counters["batches"] = s.Batches;
      state.counters["instances"] = s.Instances;
    }
  }
}
// Arg 1: the real GL submission; arg 0: the same frame gathered by the null backend.
BENCHMARK(RenderSubmission8x8)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
