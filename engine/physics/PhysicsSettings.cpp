/*
 * Checks a whole settings record before copying it into a physics world, so a bad record changes
 * nothing. Layer names turn into indices through the record's own LayerNames list, and the first
 * problem found comes back as a message. Apply passes those indices on untested, so it relies on
 * Validate having run first.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Returns the first match, which Validate uses to spot duplicates. An empty name never matches, so
// an ignored pair cannot refer to an unused layer.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  if (name.empty()) return -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string KnownNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (n.empty()) continue;
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out.empty() ? "none" : out;
}

}  // namespace

std::optional<std::string> PhysicsSettings::Validate() const {
  if (!std::isfinite(Gravity.x) || !std::isfinite(Gravity.y) || !std::isfinite(Gravity.z))
    return "Gravity: must be finite";
  if (SolverIterations < 1) return "SolverIterations: must be 1 or more";
  if (LayerNames.size() > static_cast<size_t>(PhysicsWorld::kLayerCount))
    return "LayerNames: " + std::to_string(LayerNames.size()) + " names given, at most " +
           std::to_string(PhysicsWorld::kLayerCount) + " layers exist";
  // With {"A", "B", "A"}, entry 2 looks up as 0 and is reported as already layer 0.
  for (size_t i = 0; i < LayerNames.size(); ++i)
    if (!LayerNames[i].empty() && IndexOf(LayerNames, LayerNames[i]) != static_cast<int>(i))
      return "LayerNames[" + std::to_string(i) + "]: \"" + LayerNames[i] + "\" is already layer " +
             std::to_string(IndexOf(LayerNames, LayerNames[i]));
  for (size_t i = 0; i < IgnoredLayerPairs.size(); ++i)
    for (size_t side = 0; side < 2; ++side) {
      const std::string& name = IgnoredLayerPairs[i][side];
      if (IndexOf(LayerNames, name) < 0)
        return "IgnoredLayerPairs[" + std::to_string(i) + "][" + std::to_string(side) + "]: unknown layer name \"" +
               name + "\" (known layers: " + KnownNames(LayerNames) + ")";
    }
  return std::nullopt;
}

std::optional<std::string> PhysicsSettings::Apply(PhysicsWorld& world) const {
  if (auto error = Validate()) return error;
  world.SetGravity(Gravity);
  world.SetSolverIterations(SolverIterations);
  // Covers every layer, not just the named ones, so names from an earlier Apply are cleared.
  for (int i = 0; i < PhysicsWorld::kLayerCount; ++i)
    world.SetLayerName(i, static_cast<size_t>(i) < LayerNames.size() ? LayerNames[static_cast<size_t>(i)] : "");
  // Makes all pairs touch again first; otherwise pairs ignored by an earlier record would stay
  // ignored.
  world.ResetLayerCollisions();
  for (const auto& pair : IgnoredLayerPairs)
    world.SetLayerCollision(IndexOf(LayerNames, pair[0]), IndexOf(LayerNames, pair[1]), false);
  return std::nullopt;
}

}  // namespace engine
