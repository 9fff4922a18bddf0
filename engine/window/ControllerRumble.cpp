/*
 * Plays haptic patterns on a game controller through a sink installed in Haptics. Start() opens a
 * controller and installs a lambda that looks up strength and length with RumbleFor() and passes
 * them to SDL. The handle and two flags are file-level state; the flags let Stop() undo just what
 * Start() did.
 */
#include "engine/window/ControllerRumble.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {
SDL_GameController* s_Controller = nullptr;
bool s_SubsystemUp = false;
bool s_SinkSet = false;  // only our own sink is cleared
}  // namespace

Rumble ControllerRumble::RumbleFor(HapticTypes pattern) {
  switch (pattern) {
    case HapticTypes::Selection: return {0x0000, 0x5000, 35};
    case HapticTypes::Success: return {0x4000, 0x9000, 180};
    case HapticTypes::Warning: return {0x7000, 0x7000, 150};
    case HapticTypes::Failure: return {0xB000, 0x6000, 260};
    case HapticTypes::LightImpact: return {0x3000, 0x3000, 50};
    case HapticTypes::MediumImpact: return {0x7000, 0x5000, 70};
    case HapticTypes::HeavyImpact: return {0xD000, 0x8000, 90};
    case HapticTypes::RigidImpact: return {0x5000, 0xC000, 40};
    case HapticTypes::SoftImpact: return {0x5000, 0x1000, 90};
    case HapticTypes::None: break;
  }
  return {};
}

bool ControllerRumble::Start() {
  if (s_Controller) return true;
  // A subsystem that is already up has another owner: s_SubsystemUp stays false and Stop() leaves
  // it running.
  if (!(SDL_WasInit(SDL_INIT_GAMECONTROLLER) & SDL_INIT_GAMECONTROLLER)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    s_SubsystemUp = true;
  }
  for (int i = 0; i < SDL_NumJoysticks() && !s_Controller; ++i)
    if (SDL_IsGameController(i)) s_Controller = SDL_GameControllerOpen(i);
  if (!s_Controller) {
    // Shuts down a subsystem started above; s_SinkSet is still false, so a sink set elsewhere
    // survives.
    Stop();
    return false;
  }
  s_SinkSet = true;
  Haptics::SetSink([](HapticTypes pattern) {
    const Rumble r = RumbleFor(pattern);
    // A controller without motors just refuses; nothing to do about it.
    if (s_Controller && r.Milliseconds > 0)
      SDL_GameControllerRumble(s_Controller, r.LowFrequency, r.HighFrequency, r.Milliseconds);
  });
  return true;
}

void ControllerRumble::Stop() {
  // The sink goes first so no pattern meets a closing handle; the handle closes before its
  // subsystem quits.
  if (s_SinkSet) Haptics::SetSink(nullptr);
  s_SinkSet = false;
  if (s_Controller) SDL_GameControllerClose(s_Controller);
  s_Controller = nullptr;
  if (s_SubsystemUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s_SubsystemUp = false;
}

}  // namespace engine
