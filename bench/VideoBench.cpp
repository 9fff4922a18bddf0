// The main thread's share of video playback: a new 540 x 960 frame uploaded into the streaming
// picture an Image draws, against the same frame drawn again (nothing uploaded), both waited
// for on the GPU (Mesa on SDL's offscreen GL) inside the timed part, so the difference is the
// upload; and the player's Update that swaps the due frame in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/render/GlApi.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/ui/Ui.h"
#include "engine/video/VideoPlayer.h"
#include "engine/window/Window.h"
#include "tests/support/Paths.h"

namespace {

constexpr int kW = 540, kH = 960;

std::vector<uint8_t> Picture(uint8_t seed) {
  std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * 4);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 31 + seed);
  return p;
}

// Arg 1: a new frame every iteration; arg 0: the same frame drawn again.
void VideoFrameUpload540x960(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  engine::WindowConfig wc;
  wc.Hidden = true;
  wc.VSync = false;
  auto window = engine::Window::Open(wc, &error);
  if (!window) {
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return;
  }
  {
    engine::Engine e;
    engine::SceneNode* canvas = e.GetScene().CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneNode* n = e.GetScene().CreateNode("Video", canvas);
    auto* rect = n->AddComponent<engine::UiRect>();
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    rect->SizeDelta = {0, 0};
    auto texture = std::make_shared<engine::StreamingTexture>();
    n->AddComponent<engine::Image>()->Stream = texture;
    e.GetScene().Load();
    std::vector<uint8_t> spare = Picture(1);
    texture->SwapFrame(kW, kH, spare);
    spare = Picture(2);
    double t = 0;
    for (int i = 0; i < 3; ++i) {  // the texture made, the vertex buffers sized
      texture->SwapFrame(kW, kH, spare);
      window->RenderFrame(t += 1.0 / 60);
    }
    engine::gl::Finish();
    const bool newFrame = state.range(0) != 0;
    int uploads = 0;
    engine_bench::AllocScope allocs;
    for (auto _ : state) {
      if (newFrame) texture->SwapFrame(kW, kH, spare);  // the buffers trade places, as the player's do
      window->RenderFrame(t += 1.0 / 60);
      engine::gl::Finish();
      uploads += window->GetRenderer().Stats().StreamUploads;
    }
    state.counters["uploads_per_frame"] =
        benchmark::Counter(static_cast<double>(uploads) / static_cast<double>(state.iterations()));
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs.Delta().allocations) /
                                                            static_cast<double>(state.iterations()));
  }
}
BENCHMARK(VideoFrameUpload540x960)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The player's Update when a decoded frame is due: the swap into the streaming picture. The
// decoder is given time outside the timed part to have the next frame ready.
void VideoPlayerUpdatePerNewFrame(benchmark::State& state) {
  engine::Time time;
  engine::Scene scene;
  engine::SceneNode* n = scene.CreateNode("Video");
  auto* player = n->AddComponent<engine::VideoPlayer>();
  player->Url = std::string(TILEFALL_SOURCE_DIR) + "/data/promo/promo_race.mp4";
  player->IsLooping = true;
  scene.Load();
  player->Play();
  for (int i = 0; i < 30 && !player->IsPlaying(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    time.BeginFrame(0.1);
    player->Update();
  }
  if (!player->IsPlaying()) {
    state.SkipWithError(("the clip does not play: " + player->Error()).c_str());
    return;
  }
  uint64_t shown = player->FramesShown();
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));  // the worker decodes ahead
    time.BeginFrame(0.1);  // one clip frame
    state.ResumeTiming();
    player->Update();
  }
  state.counters["new_frames_per_update"] = benchmark::Counter(
      static_cast<double>(player->FramesShown() - shown) / static_cast<double>(state.iterations()));
  player->Stop();
}
BENCHMARK(VideoPlayerUpdatePerNewFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
