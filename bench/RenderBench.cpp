// One frame's render submission for an 8 x 8 level in the authored scene, on SDL's offscreen
// GL (Mesa). The GPU is waited for outside the timed part, so the time is the CPU's share.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/AuthoredScene.h"
#include "bench/BenchData.h"
#include "app/Game.h"
#include "game/GameConfig.h"
#include "engine/assets/AssetStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "engine/runtime/Engine.h"
#include "engine/window/Window.h"
#include "gameplay/level/LevelManager.h"
#include "tests/support/Paths.h"

namespace {

// A hidden window on SDL's offscreen GL; without one the benchmark is skipped.
std::unique_ptr<engine::Window> OpenOffscreen(benchmark::State& state) {
  std::string error;
  engine::WindowConfig wc;
  wc.Hidden = true;
  wc.VSync = false;
  auto window = engine::Window::Open(wc, &error);
  if (!window) state.SkipWithError(("no offscreen GL: " + error).c_str());
  return window;
}

// Arg 1 times the window's GL submission, waiting for the GPU outside the timed part; arg 0
// times the same frame gathered by the null backend. Reports the last frame's counts.
const engine::RenderStats& MeasureFrames(benchmark::State& state, engine::Window& window,
                                         engine::Renderer& gatherOnly, double t) {
  const bool withGl = state.range(0) != 0;
  engine::Renderer& r = withGl ? window.GetRenderer() : gatherOnly;
  for (auto _ : state) {
    r.Render(window.DrawableWidth(), window.DrawableHeight(), t += 1.0 / 60);
    if (!withGl) continue;
    state.PauseTiming();
    engine::gl::Finish();
    state.ResumeTiming();
  }
  const engine::RenderStats& s = r.Stats();
  state.counters["draw_calls"] = s.DrawCalls;
  state.counters["batches"] = s.Batches;
  state.counters["instances"] = s.Instances;
  return s;
}

void RenderSubmission8x8(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine_bench::BenchData data;
  if (!data.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  engine::AssetStore& assets = data.Assets();
  {
    auto window = OpenOffscreen(state);
    if (window) {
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
      MeasureFrames(state, *window, gatherOnly, t);
      if (LevelManager::Instance()->m_Platforms.size() != 64) state.SkipWithError("the grid is not 8x8");
    }
  }
}
// Arg 1: the real GL submission; arg 0: the same frame gathered by the null backend.
BENCHMARK(RenderSubmission8x8)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);


// 16 ragdoll characters on a floor: 11 limbs, a two-part hat and a prop each (14 meshes), a
// patterned shirt, a number on the back and a blob shadow underneath.
void BuildCharacters(engine::Scene& scene) {
  engine::MaterialLibrary& lib = engine::MaterialLibrary::Instance();
  engine::Material* floor = lib.GetOrCreate("BenchFloor");
  floor->SetMainColor({0.7f, 0.7f, 0.7f, 1});
  engine::Material* skin = lib.GetOrCreate("BenchSkin");
  skin->SetMainColor({0.96f, 0.8f, 0.66f, 1});
  engine::Material* shadow = lib.GetOrCreate("BenchBlob");
  shadow->SetMainColor({0, 0, 0, 0.5f});
  auto mesh = [&](engine::SceneNode* parent, const char* kind, engine::Vec3 at, engine::Vec3 size, engine::Material* m) {
    engine::SceneNode* n = scene.CreateNode(kind, parent);
    n->SetLocalPosition(at);
    n->SetLocalScale(size);
    auto* mr = n->AddComponent<engine::MeshRenderer>();
    mr->Mesh = kind;
    mr->SharedMaterial = m;
    return mr;
  };
  engine::SceneNode* ground = scene.CreateNode("Floor");
  ground->SetLocalScale({2, 1, 2});
  mesh(ground, "Plane", {}, {1, 1, 1}, floor);
  for (int i = 0; i < 16; ++i) {
    engine::Material* shirt = lib.GetOrCreate("BenchShirt" + std::to_string(i));
    shirt->SetMainColor({0.2f + 0.05f * static_cast<float>(i), 0.3f, 0.8f, 1});
    shirt->SetColor("_Color2", {1, 1, 1, 1});
    shirt->SetFloat("_Pattern", static_cast<float>(i % 5));
    engine::Material* pants = lib.GetOrCreate("BenchPants" + std::to_string(i % 4));
    pants->SetMainColor({0.2f, 0.2f, 0.3f + 0.1f * static_cast<float>(i % 4), 1});
    engine::SceneNode* root = scene.CreateNode("Character" + std::to_string(i));
    root->SetPosition({(static_cast<float>(i % 4) - 1.5f) * 1.6f, 0, (static_cast<float>(i / 4) - 1.5f) * 1.6f});
    root->SetEulerAngles({0, static_cast<float>(i) * 23.0f, 0});
    mesh(root, "Capsule", {0, 0.95f, 0}, {0.32f, 0.3f, 0.22f}, pants);    // hips
    mesh(root, "Capsule", {0, 1.3f, 0}, {0.36f, 0.5f, 0.24f}, shirt);     // spine
    mesh(root, "Sphere", {0, 1.72f, 0}, {0.3f, 0.32f, 0.3f}, skin);       // head
    for (float side : {-1.0f, 1.0f}) {
      mesh(root, "Capsule", {side * 0.26f, 1.38f, 0}, {0.11f, 0.32f, 0.11f}, shirt);  // upper arm
      mesh(root, "Capsule", {side * 0.28f, 1.08f, 0}, {0.1f, 0.3f, 0.1f}, skin);      // forearm
      mesh(root, "Capsule", {side * 0.1f, 0.65f, 0}, {0.14f, 0.4f, 0.14f}, pants);    // thigh
      mesh(root, "Capsule", {side * 0.1f, 0.25f, 0}, {0.12f, 0.42f, 0.12f}, pants);   // shin
    }
    mesh(root, "Cylinder", {0, 1.9f, 0}, {0.4f, 0.03f, 0.4f}, shirt);  // hat brim
    mesh(root, "Cylinder", {0, 1.98f, 0}, {0.24f, 0.16f, 0.24f}, shirt);
    mesh(root, "Box", {0.35f, 1.0f, 0.1f}, {0.08f, 0.08f, 0.4f}, skin);  // a prop in the hand
    mesh(root, "Blob", {0, 0.01f, 0}, {0.8f, 1, 0.8f}, shadow);
    engine::SceneNode* label = scene.CreateNode("Number", root);
    label->SetLocalPosition({0, 1.32f, -0.14f});
    label->SetLocalRotation(engine::Quat::Euler(0, 180, 0));  // read from behind the body
    auto* text = label->AddComponent<engine::TextMesh>();
    text->Text = std::to_string(100 + i * 23);
    text->Height = 0.16f;
    text->TextColor = {0.1f, 0.1f, 0.1f, 1};
  }
  engine::SceneNode* cam = scene.CreateNode("Camera");
  cam->SetPosition({0, 7, -8});
  cam->LookAt({0, 0.8f, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->Tag = std::string(engine::Camera::kMainCameraTag);
  engine::SceneNode* sun = scene.CreateNode("Sun");
  sun->SetEulerAngles({50, 30, 0});
  sun->AddComponent<engine::Light>();
}

void RenderSubmissionCharacters(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto window = OpenOffscreen(state);
  if (!window) return;
  std::string error;
  if (!engine::TextMesh::SetDefaultFont(std::string(TILEFALL_SOURCE_DIR) + "/data/fonts/DejaVuSans-Bold.ttf", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    engine::Scene scene;
    engine::Scene::SetCurrent(&scene);
    BuildCharacters(scene);
    scene.Load();
    double t = 0;
    for (int i = 0; i < 3; ++i) window->RenderFrame(t);  // atlas uploaded, buffers sized
    engine::gl::Finish();
    engine::Renderer gatherOnly;
    state.counters["text_glyphs"] = MeasureFrames(state, *window, gatherOnly, t).TextGlyphs;
    engine::Scene::SetCurrent(nullptr);
  }
  engine::MaterialLibrary::Instance().Clear();
  engine::TextMesh::ClearFonts();
}
// Arg 1: the real GL submission; arg 0: the same frame gathered by the null backend.
BENCHMARK(RenderSubmissionCharacters)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
