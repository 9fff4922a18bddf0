/*
 * Owns the SDL window and GL context and translates SDL events into engine input, pause and quit
 * calls. Open() brings up SDL, tries two kinds of context, hands the one that works to the
 * renderer and publishes the drawable size to Screen. PumpEvents() then drains the SDL queue,
 * converting positions with the size updateScreen() stored, and ends with Input::Update(). Frames
 * are drawn to the back buffer and shown by Present(). The destructor undoes whatever Open() had
 * reached, so a failed Open() needs no cleanup of its own.
 */
#include "engine/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

const char kHowToRun[] =
    "run with --headless, or set SDL_VIDEODRIVER=offscreen to render without a display";

void* LoadProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// Keys that can be held: letters, digits and the arrows (as engine::Input's arrow codes).
char HeldKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LEFT: return Input::kKeyLeft;
    case SDLK_RIGHT: return Input::kKeyRight;
    case SDLK_UP: return Input::kKeyUp;
    case SDLK_DOWN: return Input::kKeyDown;
    default: break;
  }
  // SDL letter keycodes are lowercase whether or not Shift is held, so 'a' is reported for both
  // cases. The result 0 means the key is not tracked as held.
  if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) return static_cast<char>(sym);
  return 0;
}

struct ContextChoice {
  int Profile, Major, Minor;
  bool Gles;
};

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("no display to open a window on (") + SDL_GetError() + "); " + kHowToRun;
    return nullptr;
  }
  // From here each early return destroys w, whose destructor balances the SDL_Init above.
  std::unique_ptr<Window> w(new Window());
  // SDL falls back to its offscreen driver when no display answers; a window nobody can see
  // is only wanted when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // The name must match exactly: driver "offscreen" with SDL_VIDEODRIVER unset is refused, while
  // SDL_VIDEODRIVER=offscreen passes.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    if (error) *error = "no display to open a window on; " + std::string(kHowToRun);
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.Resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  std::string lastError;
  for (ContextChoice c : {ContextChoice{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
                          ContextChoice{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}}) {
    // Attributes must be set before the window is created, since SDL reads them then.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, c.Profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, c.Major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.Minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The window is made again per attempt: some drivers fix the context kind at creation.
    w->m_Window = SDL_CreateWindow(config.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(config.Width, 1), std::max(config.Height, 1), flags);
    if (!w->m_Window) {
      lastError = SDL_GetError();
      continue;
    }
    w->m_Context = SDL_GL_CreateContext(w->m_Window);
    if (w->m_Context) {
      w->m_Gles = c.Gles;
      break;
    }
    // Saved before the window is destroyed, because later SDL calls may replace the error text. If
    // both attempts fail, the message carries the second one's reason.
    lastError = SDL_GetError();
    SDL_DestroyWindow(w->m_Window);
    w->m_Window = nullptr;
  }
  if (!w->m_Context) {
    if (error) *error = "cannot open an OpenGL ES 3.0 or GL 3.3 window (" + lastError + "); " + kHowToRun;
    return nullptr;  // the destructor shuts SDL down
  }
  SDL_GL_MakeCurrent(w->m_Window, w->m_Context);
  SDL_GL_SetSwapInterval(config.VSync ? 1 : 0);
  std::string glError;
  // InitGl needs the context made current above, as GL functions are looked up and called through
  // it.
  if (!w->m_Renderer->InitGl(&LoadProc, w->m_Gles, &glError)) {
    if (error) *error = "renderer: " + glError;
    return nullptr;
  }
  w->updateScreen();
  return w;
}

Window::~Window() {
  if (m_Context) {
    m_Renderer.reset();  // GL objects go while their context is current
    SDL_GL_DeleteContext(m_Context);
  }
  if (m_Window) SDL_DestroyWindow(m_Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::updateScreen() {
  SDL_GL_GetDrawableSize(m_Window, &m_Width, &m_Height);
  float dpi = 0;
  const int display = SDL_GetWindowDisplayIndex(m_Window);
  // Failed queries, zero and NaN all end as 0; the negated comparison is what catches NaN.
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) dpi = 0;
  Screen::Set(m_Width, m_Height, dpi);
}

// Returns the engine id of an SDL finger, or -1 for an unknown one when create is false. New
// fingers take the lowest id not in use: with 1 and 3 held, the next gets 2. Id 0 is left to the
// mouse.
int Window::fingerFor(int64_t sdlFinger, bool create) {
  for (auto& [sdl, id] : m_Fingers)
    if (sdl == sdlFinger) return id;
  if (!create) return -1;
  int id = 1;
  while (std::any_of(m_Fingers.begin(), m_Fingers.end(), [&](const auto& f) { return f.second == id; })) ++id;
  m_Fingers.emplace_back(sdlFinger, id);
  return id;
}

void Window::setPaused(bool paused) {
  // Backgrounding and minimising can both report the same change; the handler hears it once.
  if (paused == m_Paused) return;
  m_Paused = paused;
  if (m_OnPause) m_OnPause(paused);
}

void Window::PumpEvents() {
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(m_Window, &windowW, &windowH);
  // Mouse positions come in window points; the screen is in drawable pixels.
  const float sx = static_cast<float>(m_Width) / static_cast<float>(std::max(windowW, 1));
  const float sy = static_cast<float>(m_Height) / static_cast<float>(std::max(windowH, 1));
  auto mousePos = [&](int x, int y) {
    // SDL's y grows downwards, so it is flipped after scaling. With a 540 x 960 window and a 1080
    // x 1920 drawable, mouse (100, 60) becomes (200, 1800).
    return Vec2{static_cast<float>(x) * sx, static_cast<float>(m_Height) - static_cast<float>(y) * sy};
  };
  auto touchPos = [&](float x, float y) {
    // Touch positions arrive as fractions of the window, so they need no point-to-pixel scale:
    // (0.25, 0.25) on 1080 x 1920 gives (270, 1440).
    return Vec2{x * static_cast<float>(m_Width), (1 - y) * static_cast<float>(m_Height)};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: Application::RequestQuit(); break;
      case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreen();
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) setPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED) setPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::RequestQuit();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::InjectAllKeysUp();  // no ups will come
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL also sends touches as mouse events; without this check one touch would count as
        // finger 0 and as its own id.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        m_MouseDown = true;
        Input::InjectTouchDown(0, mousePos(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        // An up whose down was not taken here is dropped, so finger 0 is not lifted without a
        // press.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_MouseDown) break;
        m_MouseDown = false;
        Input::InjectTouchUp(0, mousePos(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::InjectMouseMove(mousePos(e.motion.x, e.motion.y));
        if (m_MouseDown) Input::InjectTouchMove(0, mousePos(e.motion.x, e.motion.y));
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // Arrow keycodes lie far above 127, so they skip InjectKey and arrive only as held keys.
        // Letters and digits go through both calls.
        if (e.key.keysym.sym >= 0 && e.key.keysym.sym < 128) Input::InjectKey(static_cast<char>(e.key.keysym.sym));
        if (char k = HeldKey(e.key.keysym.sym)) Input::InjectKeyDown(k);
        break;
      case SDL_KEYUP:
        if (char k = HeldKey(e.key.keysym.sym)) Input::InjectKeyUp(k);
        break;
      case SDL_FINGERDOWN:
        Input::InjectTouchDown(fingerFor(e.tfinger.fingerId, true), touchPos(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        // Motion from a finger with no recorded down is ignored rather than given a new id.
        if (int id = fingerFor(e.tfinger.fingerId, false); id >= 0)
          Input::InjectTouchMove(id, touchPos(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (int id = fingerFor(e.tfinger.fingerId, false); id >= 0) {
          Input::InjectTouchUp(id, touchPos(e.tfinger.x, e.tfinger.y));
          // Forgetting the finger after its up is sent frees the id for the next touch.
          std::erase_if(m_Fingers, [&](const auto& f) { return f.second == id; });
        }
        break;
      default: break;
    }
  }
  // Runs once the queue is empty, so Input takes in this call's events together.
  Input::Update();
}

void Window::Present() { SDL_GL_SwapWindow(m_Window); }

}  // namespace engine
