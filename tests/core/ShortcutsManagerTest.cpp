// Shortcuts by name and by prefix, on a bare scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug/ShortcutsManager.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace {

using VantrelSDKSlim::ShortcutsManager;

class ShortcutsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shortcuts run only in a development build. The flag is global, so it is set again for each
    // test.
    engine::Application::SetDevelopmentBuild(true);
    engine::Scene::SetCurrent(&scene);
    shortcuts = scene.CreateNode("ShortcutsManager")->AddComponent<ShortcutsManager>();
    owner = scene.CreateNode("Owner");
    scene.Load();
    // What ran, as "name(argument)".
    auto record = [this](std::string name) {
      // Only the argument "refuse" makes the handler answer false, which lets a test see that
      // Invoke passes the handler's answer on.
      return [this, name](std::string_view argument) {
        ran.push_back(name + "(" + std::string(argument) + ")");
        return argument != "refuse";
      };
    };
    shortcuts->Register(owner, "Open:Screen_GDPR", record("consent"));
    shortcuts->RegisterPrefix(owner, "Open:", record("open"));
    shortcuts->RegisterPrefix(owner, "Open:Big", record("big"));
    // A handler without a result counts as having succeeded, so invoking it answers true.
    shortcuts->Register(owner, "Plain", [this] { ran.push_back("plain"); });
    shortcuts->Register(owner, "Fallible", record("fallible"));
  }
  // The scene is a member of the fixture, so the global pointer must be cleared before it dies.
  void TearDown() override { engine::Scene::SetCurrent(nullptr); }

  engine::Scene scene;
  ShortcutsManager* shortcuts = nullptr;
  engine::SceneNode* owner = nullptr;
  std::vector<std::string> ran;
};

TEST_F(ShortcutsManagerTest, ANameRunsItsExactShortcutElseTheLongestPrefixWithTheRest) {
  // "Open:Bigger" fits two prefixes; the longer "Open:Big" wins and receives "ger". "Open:Big"
  // itself would leave that prefix an empty rest, so "Open:" takes it with "Big". "Open:" leaves
  // nothing for its own prefix and runs nothing. Letter case and a trailing space count.
  struct Case {
    const char* name;
    bool answer;
    const char* ran;  // empty: nothing ran
  } cases[] = {
      {"Plain", true, "plain"},
      {"Fallible", true, "fallible()"},
      {"Open:Screen_GDPR", true, "consent()"},
      {"Open:Screen_Settings", true, "open(Screen_Settings)"},
      {"Open:Bigger", true, "big(ger)"},
      {"Open:Big", true, "open(Big)"},
      {"Open:refuse", false, "open(refuse)"},
      {"Open:", false, ""},
      {"Open", false, ""},
      {"plain", false, ""},
      {"Plain ", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    ran.clear();
    EXPECT_EQ(shortcuts->Invoke(c.name), c.answer) << c.name;
    // Comparing the whole list also shows that no second handler ran.
    EXPECT_EQ(ran, std::string(c.ran).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ran}) << c.name;
  }
}

TEST_F(ShortcutsManagerTest, NothingRunsInAReleaseBuildOrOnceTheOwnerIsGone) {
  engine::Application::SetDevelopmentBuild(false);
  EXPECT_FALSE(shortcuts->Invoke("Plain"));
  EXPECT_FALSE(shortcuts->Invoke("Open:Screen_Settings"));
  // Switched back on so that the refusals below come from the missing owner and not from the
  // build.
  engine::Application::SetDevelopmentBuild(true);

  shortcuts->UnregisterAll(owner);
  EXPECT_FALSE(shortcuts->Invoke("Plain"));
  EXPECT_FALSE(shortcuts->Invoke("Open:Screen_Settings")) << "prefixes go with their owner too";
  EXPECT_TRUE(shortcuts->Names().empty());

  engine::SceneNode* other = scene.CreateNode("Other");
  shortcuts->RegisterPrefix(other, "Tap:", [this](std::string_view) {
    ran.push_back("tap");
    return true;
  });
  // No UnregisterAll here: destroying the owner has to be enough, without a frame in between.
  scene.Destroy(other);
  EXPECT_FALSE(shortcuts->Invoke("Tap:Button")) << "a destroyed owner's shortcut is dead at once";
  EXPECT_TRUE(ran.empty());
}

}  // namespace
