// Prefab: a named factory that builds a subtree under `parent` (nullptr = scene root) and
// returns its root. Scene::Instantiate calls it with waking held back, then wakes the copy's
// components (execution order, then hierarchy order) before returning, if the copy is active.
#pragma once
#include <functional>
#include <string>

namespace engine {

class Scene;
class SceneNode;

struct Prefab {
  std::string Name;
  std::function<SceneNode*(Scene& scene, SceneNode* parent)> Build;
  explicit operator bool() const { return static_cast<bool>(Build); }
};

}  // namespace engine
