#include "app/Windowed.h"

#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "game/GameConfig.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiCamera.h"
#include "engine/window/ControllerRumble.h"
#include "engine/window/Window.h"

namespace tilefall {
namespace {

// The UI sees the main camera through this view (the UI library does not link the renderer).
std::optional<engine::UiCamera> MainUiCamera() {
  engine::Camera* c = engine::Camera::Main();
  if (!c) return std::nullopt;
  engine::UiCamera view;
  view.Position = c->Node()->Position();
  view.Rotation = c->Node()->Rotation();
  view.FieldOfView = c->FieldOfView;
  view.NearClipPlane = c->NearClipPlane;
  view.Orthographic = c->Orthographic;
  view.OrthographicSize = c->OrthographicSize;
  return view;
}

}  // namespace

float AssumedWindowDpi(int width, int height) {
  constexpr float kShorterSideInches = 3.375f;
  constexpr float kLeastDpi = 48;  // a tiny window still steers with a finger's sweep
  return std::max(static_cast<float>(std::min(width, height)) / kShorterSideInches, kLeastDpi);
}

namespace {
// Applied after every pump: the window sets the screen on start and on each resize.
void AssumeDpiWhereUnknown() {
  if (engine::Screen::Dpi() > 0) return;
  engine::Screen::Set(engine::Screen::Width(), engine::Screen::Height(),
                      AssumedWindowDpi(engine::Screen::Width(), engine::Screen::Height()));
}
}  // namespace

std::vector<std::string> RequiredSprites() {
  std::vector<std::string> out;
  engine::AssetStore* assets = engine::AssetStore::Current();
  const auto* cfg = assets ? assets->Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile) : nullptr;
  if (!cfg) return out;
  for (const SpriteArray& set : cfg->Customization.ThemeParameters.ThemeImages.valueData)
    out.insert(out.end(), set.Sprites.begin(), set.Sprites.end());
  for (const LevelThemeData& theme : cfg->Customization.LevelThemeParameters.m_Themes)
    if (!theme.ThemePreview.empty()) out.push_back(theme.ThemePreview);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int RunWindowed(engine::Engine& engine, const Options& options) {
  std::string error;
  engine::WindowConfig config;
  if (options.Screen) {
    config.Width = options.Screen->first;
    config.Height = options.Screen->second;
  }
  auto window = engine::Window::Open(config, &error);
  if (!window) {
    std::fprintf(stderr, "tilefall: %s\n", error.c_str());
    return 2;
  }
  AssumeDpiWhereUnknown();
  engine::Renderer& renderer = window->GetRenderer();
  if (engine::AssetStore::Current()) renderer.SetDataRoot(engine::AssetStore::Current()->Root());
  if (!renderer.Preload(RequiredSprites(), &error)) {
    std::fprintf(stderr, "tilefall: %s\n", error.c_str());
    return 2;
  }
  const std::string fontPath =
      (engine::AssetStore::Current() ? engine::AssetStore::Current()->Root() : std::filesystem::path("data")) / "fonts" /
      "DejaVuSans-Bold.ttf";
  engine::Font::LoadResult font = engine::Font::Load(fontPath);
  if (!font.Loaded) {
    std::fprintf(stderr, "tilefall: %s\n", font.Error.c_str());
    return 2;
  }
  engine::Font::Register("DejaVuSans-Bold", font.Loaded);
  engine::UiCamera::SetMainSource(MainUiCamera);

  // Sound: silent with one line when there is no output (a screenshot run wants none).
  engine::AudioDevice audio;
  if (engine::AssetStore::Current()) engine::AudioClips::Instance().SetRoot(engine::AssetStore::Current()->Root());
  if (options.ScreenshotPath.empty() && !audio.Open(&error)) std::fprintf(stderr, "tilefall: %s; sound is off\n", error.c_str());
  engine::ControllerRumble::Start();  // haptics rumble the first game controller, if there is one

  window->SetPauseHandler([&engine](bool paused) { engine.SetPaused(paused); });
  engine.SetInputPump([&window] {
    window->PumpEvents();
    AssumeDpiWhereUnknown();
    FeedEventSystem();
  });
  engine.SetRender([&window, &engine] { window->RenderFrame(engine.GetTime().UnscaledTime()); });

  const bool screenshot = !options.ScreenshotPath.empty();
  const std::optional<uint64_t> frames = FrameLimit(options);
  int exitCode = 0;
  bool shot = false;
  engine::SteadyClock clock;
  double last = clock.Now();
  for (uint64_t i = 0; (!frames || i < *frames) && !engine::Application::QuitRequested(); ++i) {
    const int fps = engine::Application::TargetFrameRate();
    const double budget = 1.0 / (fps > 0 ? fps : 60);
    if (screenshot) {
      engine.Frame(budget);  // as fast as it renders, on game time
    } else {
      // Swaps wait for the display where there is one; the sleep paces offscreen runs.
      double now = clock.Now();
      if (now - last < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - (now - last)));
      now = clock.Now();
      engine.Frame(now - last);
      last = now;
    }
    if (screenshot && i + 1 == *frames) {
      const auto pixels = renderer.ReadPixels(window->DrawableWidth(), window->DrawableHeight());
      shot = true;
      if (!engine::Renderer::WritePng(options.ScreenshotPath, window->DrawableWidth(), window->DrawableHeight(), pixels,
                                      &error)) {
        std::fprintf(stderr, "tilefall: --screenshot: %s\n", error.c_str());
        exitCode = 1;
      }
    }
    audio.Pump(engine.GetScene());
    window->Present();
  }
  if (screenshot && !shot) {
    // Closed or quit before the frame: no picture, and no silent success either.
    std::fprintf(stderr, "tilefall: --screenshot: nothing written to \"%s\": the run stopped before frame %s\n",
                 options.ScreenshotPath.c_str(), std::to_string(*frames).c_str());
    exitCode = 1;
  }
  // The hooks hold the window, which goes before the engine.
  engine.SetInputPump(nullptr);
  engine.SetRender(nullptr);
  engine::UiCamera::SetMainSource(nullptr);
  engine::ControllerRumble::Stop();
  return exitCode;
}

}  // namespace tilefall
