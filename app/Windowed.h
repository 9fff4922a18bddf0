// The windowed run of the game: SDL window, renderer, touch input, --screenshot.
#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/runtime/Engine.h"

namespace tilefall {

// The pictures the game cannot run without (every picture set and theme preview).
std::vector<std::string> RequiredSprites();
// The dots per inch a window is read at when the platform cannot tell (0 reported): a phone
// screen 3.375 inches across its shorter side, so 320 (the input's own default) at 1080 pixels
// and less in a smaller window, where the joystick would otherwise fill half of it.
float AssumedWindowDpi(int i_Width, int i_Height);
// Runs the loaded scene in a window until quit, --frames or the screenshot; the exit code
// (2: no display, or a required art file is missing or unreadable; 1: no screenshot written).
int RunWindowed(engine::Engine& engine, const Options& options);

}  // namespace tilefall
