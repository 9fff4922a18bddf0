// A hidden window with a GLES 3.0 (or GL 3.3 core) context on SDL's offscreen driver and a
// renderer bound to it, for tests that check real frames. Ready() is false where no context
// can be made, and such tests skip.
#pragma once
#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace tilefall::testing {

class OffscreenGl {
 public:
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
  std::unique_ptr<engine::Renderer> Draw = std::make_unique<engine::Renderer>();
  std::string Error;

  OffscreenGl(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Kept loaded, so the leak checker can name the driver's allocations.
    for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      Error = SDL_GetError();
      return;
    }
    struct Choice {
      int profile, major, minor;
      bool gles;
    };
    for (Choice c : {Choice{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}, Choice{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}}) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, c.profile);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, c.major);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.minor);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      Window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (Window) Context = SDL_GL_CreateContext(Window);
      if (Context) {
        SDL_GL_MakeCurrent(Window, Context);
        if (!Draw->InitGl(&LoadProc, c.gles, &Error)) Release();
        return;
      }
      Error = SDL_GetError();
      if (Window) SDL_DestroyWindow(Window);
      Window = nullptr;
    }
  }
  ~OffscreenGl() {
    Release();
    SDL_Quit();
  }
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  bool Ready() const { return Context && Draw && Draw->HasGl(); }

 private:
  static void* LoadProc(const char* name) { return SDL_GL_GetProcAddress(name); }
  // The renderer frees its GL objects, so it goes while the context is still there.
  void Release() {
    Draw.reset();
    if (Context) SDL_GL_DeleteContext(Context);
    if (Window) SDL_DestroyWindow(Window);
    Context = nullptr;
    Window = nullptr;
  }
};

// A test suite sharing one context of W x H pixels; each test starts on its own scene with the
// screen at that size and default render settings, or skips without GL.
template <int W, int H>
class OffscreenGlSuite : public ::testing::Test {
 protected:
  static constexpr int kW = W, kH = H;
  static void SetUpTestSuite() { s_Gl = new OffscreenGl(W, H); }
  static void TearDownTestSuite() {
    delete s_Gl;
    s_Gl = nullptr;
    engine::Screen::Set(540, 960, 0);
  }
  void SetUp() override {
    if (!s_Gl->Ready()) GTEST_SKIP() << "no offscreen GL on this machine: " << s_Gl->Error;
    engine::Screen::Set(W, H, 0);
    engine::Scene::SetCurrent(&scene);
    engine::RenderSettings::Current() = engine::RenderSettings{};
    engine::RenderSettings::Current().AmbientSkyColor = {0.1f, 0.15f, 0.3f, 1};
  }
  engine::Scene scene;
  static inline OffscreenGl* s_Gl = nullptr;
};

}  // namespace tilefall::testing
