// The authored scene: which nodes exist, their names and components, and the per-object tuned
// values from data/SceneSettings.json. What an editor would save as a scene file.
#pragma once
#include <vector>

#include "app/CommandLine.h"
#include "engine/scene/Scene.h"

namespace tilefall {

// Builds the scene graph (not yet loaded) and runs every component's SetRefs.
void BuildAuthoredScene(engine::Scene& scene, const Options& options);

}  // namespace tilefall
