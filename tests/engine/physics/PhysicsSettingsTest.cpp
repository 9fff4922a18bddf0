// The layer matrix and gravity as data: loading, applying, and the errors a bad file gives.
#include <gtest/gtest.h>

#include "engine/assets/JsonSerializer.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::PhysicsSettings;
using engine::PhysicsWorld;

// Takes physics settings from JSON text through FromJson and Apply into a world, then reads the
// result back through the world's getters. The second test builds bad settings in code and calls
// Apply directly, expecting an error text and an unchanged world. A result that tests false means
// success in both.
TEST(PhysicsSettings, LoadsFromJsonAndAppliesNamesMatrixAndGravity) {
  PhysicsSettings settings;
  // The position in LayerNames is the layer number, so "Tile" is 4 and the empty string leaves
  // layer 1 without a name.
  auto error = engine::FromJson(R"({
      "Gravity": [0, -20, 0],
      "LayerNames": ["Default", "", "Water", "Character", "Tile"],
      "IgnoredLayerPairs": [["Character", "Character"], ["Water", "Tile"]]
    })",
                                settings);
  ASSERT_FALSE(error) << error->What();
  PhysicsWorld world;
  world.SetLayerCollision(0, 1, false);  // applying replaces the whole matrix
  ASSERT_FALSE(settings.Apply(world));

  EXPECT_EQ(world.Gravity().y, -20.0f);
  EXPECT_EQ(world.LayerFromName("Tile"), 4);
  EXPECT_EQ(world.LayerFromName("Nothing"), -1);
  EXPECT_EQ(world.LayerFromName(""), -1);
  EXPECT_EQ(world.LayerName(2), "Water");
  EXPECT_FALSE(world.GetLayerCollision(3, 3));
  // One listed pair switches off both orders.
  EXPECT_FALSE(world.GetLayerCollision(2, 4));
  EXPECT_FALSE(world.GetLayerCollision(4, 2));
  EXPECT_TRUE(world.GetLayerCollision(3, 4));
  EXPECT_TRUE(world.GetLayerCollision(0, 1));
}

TEST(PhysicsSettings, BadNamesGiveAClearErrorAndLeaveTheWorldAlone) {
  struct Case {
    const char* name;
    PhysicsSettings settings;
    std::vector<std::string> mentions;
  };
  PhysicsSettings unknown;
  unknown.LayerNames = {"Default", "Water"};
  // The first pair is valid and names layers 0 and 1. An Apply that wrote pairs while still
  // reading them would switch 0-1 off before failing at [1][1], and the matrix check at the end
  // would catch it.
  unknown.IgnoredLayerPairs = {{"Default", "Water"}, {"Water", "Watr"}};
  PhysicsSettings duplicate;
  duplicate.LayerNames = {"Default", "Tile", "Tile"};
  PhysicsSettings tooMany;
  tooMany.LayerNames.assign(33, "");
  PhysicsSettings emptyInPair;
  // Layer 1 exists but has no name, so "" in a pair must not find it.
  emptyInPair.LayerNames = {"Default", ""};
  emptyInPair.IgnoredLayerPairs = {{"", "Default"}};
  const Case cases[] = {
      {"unknown name", unknown, {"IgnoredLayerPairs[1][1]", "\"Watr\"", "Default, Water"}},
      {"duplicate name", duplicate, {"LayerNames[2]", "\"Tile\"", "layer 1"}},
      {"too many layers", tooMany, {"LayerNames", "33", "32"}},
      {"unnamed layer in a pair", emptyInPair, {"IgnoredLayerPairs[0][0]", "unknown layer name \"\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.SetGravity({0, -1, 0});
    auto error = c.settings.Apply(world);
    ASSERT_TRUE(error);
    for (const auto& m : c.mentions) EXPECT_NE(error->find(m), std::string::npos) << *error;
    EXPECT_EQ(world.Gravity().y, -1.0f);
    EXPECT_TRUE(world.GetLayerCollision(0, 1));
  }
}

}  // namespace
