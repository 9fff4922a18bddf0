// Start-up and the run loop of the tilefall program.
#pragma once
#include <optional>
#include <string_view>

#include "app/CommandLine.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/AssetStore.h"

namespace engine {
class Engine;
}

namespace tilefall {

// Loads every configuration asset the game needs; the first error, if any.
std::optional<engine::AssetError> PreloadConfiguration(engine::AssetStore& store);
// Forgets the cached configuration (a new store follows).
void ResetConfigurationCaches();
// This frame's fingers (mouse, touch screen or scripted) into the UI's pointer events.
void FeedEventSystem();
// Without a window: scripted touches become fingers and UI pointer events each frame.
void InstallHeadlessInput(engine::Engine& engine);

// Queues a tap at the middle of the active interface object of that name in the current scene,
// as a finger would; false when there is no such object.
bool TapInterfaceObject(std::string_view name, int fingerId);
// Runs the game as the options say; returns the process exit code.
int RunGame(const Options& options);

}  // namespace tilefall
