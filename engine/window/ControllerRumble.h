// ControllerRumble: on desktop, haptic patterns become rumbles of the first game controller.
// Rules:
//  - Start() opens the first connected game controller and routes engine::Haptics plays to it;
//    with no controller (or no controller support) it does nothing and returns false.
//  - Stop() clears the sink Start() set and closes the controller; safe to call without Start().
//  - Each pattern maps to a fixed motor strength and length (RumbleFor); None never rumbles.
// Main thread only.
#pragma once
#include <cstdint>

#include "engine/platform/Haptics.h"

namespace engine {

struct Rumble {
  uint16_t LowFrequency = 0;   // 0..0xFFFF, the heavy motor
  uint16_t HighFrequency = 0;  // 0..0xFFFF, the light motor
  uint32_t Milliseconds = 0;
};

class ControllerRumble {
 public:
  static bool Start();
  static void Stop();
  static Rumble RumbleFor(HapticTypes pattern);
};

}  // namespace engine
