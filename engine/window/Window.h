// Window: the SDL2 window with its GL context, its renderer and its event pump.
// Rules:
//  - Opens phone portrait (540 x 960) and resizable by default; the drawable size and the
//    display's dpi (0 when SDL cannot tell) go to engine::Screen on open and on every resize.
//  - Asks for OpenGL ES 3.0 first and falls back to desktop GL 3.3 core.
//  - Without a display (and no SDL_VIDEODRIVER=offscreen) Open() fails with a message that
//    says how to run instead; it never aborts.
//  - PumpEvents() turns the mouse (finger 0 while the left button is down) and touch-screen
//    fingers (the lowest free ids from 1) into engine::Input events, then updates Input.
//    Positions are pixels from the bottom-left. Letters, digits and arrows are held keys
//    (arrows as Input's arrow codes) until their key-up or until the window loses focus. Closing the window requests quit; going to
//    the background or minimising calls the pause handler with true, coming back with false.
// Main thread only; one window per process.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

struct WindowConfig {
  std::string Title = "Tilefall";
  int Width = 540;
  int Height = 960;
  bool Resizable = true;
  bool Hidden = false;
  bool VSync = true;
};

class Window {
 public:
  // nullptr with a one-line reason (and how to run without a display) in `error`.
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool IsGles() const { return m_Gles; }
  int DrawableWidth() const { return m_Width; }
  int DrawableHeight() const { return m_Height; }
  Renderer& GetRenderer() { return *m_Renderer; }

  void SetPauseHandler(std::function<void(bool paused)> handler) { m_OnPause = std::move(handler); }
  void PumpEvents();
  // Draws the current scene into the back buffer; Present() shows it.
  void RenderFrame(double time) { m_Renderer->Render(m_Width, m_Height, time); }
  void Present();

 private:
  Window() = default;
  void updateScreen();
  int fingerFor(int64_t sdlFinger, bool create);
  void setPaused(bool paused);

  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;
  bool m_Gles = true;
  int m_Width = 0, m_Height = 0;
  bool m_Paused = false;
  bool m_MouseDown = false;
  std::vector<std::pair<int64_t, int>> m_Fingers;  // SDL finger -> our id
  std::function<void(bool)> m_OnPause;
  std::unique_ptr<Renderer> m_Renderer = std::make_unique<Renderer>();
};

}  // namespace engine
