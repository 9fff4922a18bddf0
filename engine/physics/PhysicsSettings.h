// PhysicsSettings: gravity, the solver's iterations and the layer matrix as a data record (loaded from JSON).
// LayerNames[i] names layer i (empty: unused). Every layer pair touches unless listed in
// IgnoredLayerPairs by name. Apply() checks the names first and leaves the world unchanged
// when they are wrong.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"

namespace engine {

class PhysicsWorld;

struct PhysicsSettings {
  Vec3 Gravity{0, -9.81f, 0};
  std::vector<std::string> LayerNames{"Default"};
  std::vector<std::array<std::string, 2>> IgnoredLayerPairs;
  int SolverIterations = 10;  // Bullet's default; 1 or more
  TF_FIELDS(Gravity, LayerNames, IgnoredLayerPairs, SolverIterations)
  TF_RANGES(TF_RANGE(Gravity, -1000, 1000), TF_RANGE(SolverIterations, 1, 100))

  // A message naming the first problem, or nullopt when the record is usable.
  std::optional<std::string> Validate() const;
  // Validates, then sets gravity, layer names and the matrix. Returns Validate()'s message.
  std::optional<std::string> Apply(PhysicsWorld& world) const;
};

}  // namespace engine
