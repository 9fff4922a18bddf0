// The windowed run of the game: SDL window, renderer, touch input, --screenshot.
#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/runtime/Engine.h"

namespace tilefall {

// The pictures the game cannot run without (every picture set and theme preview).
std::vector<std::string> RequiredSprites();
// Runs the loaded scene in a window until quit, --frames or the screenshot; the exit code
// (2: no display, or a required art file is missing or unreadable; 1: no screenshot written).
int RunWindowed(engine::Engine& engine, const Options& options);

}  // namespace tilefall
