// Interface objects are tapped by name (`--at N:Tap:NAME`): no two on one screen may share one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "support/GameFixture.h"
#include "ui/screens/ScreensAuthoring.h"
#include "ui/screens/Screen_GDPR.h"
#include "ui/screens/Screen_Settings.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace {

engine::SceneNode* Tappable(engine::Scene& s, const char* name, engine::SceneNode* parent) {
  engine::SceneNode* n = s.CreateNode(name, parent);
  n->AddComponent<engine::UiRect>();
  n->AddComponent<VantrelSDKSlim::ExtendedButton>();
  return n;
}

TEST(TapNamesTest, NamesSharedOnOneScreenAreFoundAndOthersAreNot) {
  engine::Scene s;
  engine::SceneNode* menus = s.CreateNode("MenuScreens");
  engine::SceneNode* settings = s.CreateNode("Screen_Settings", menus);
  settings->AddComponent<Screen_Settings>();
  Tappable(s, "Switch", s.CreateNode("Music Row", settings));
  Tappable(s, "Switch", s.CreateNode("Sound Row", settings));  // the fault: one screen, one name twice
  Tappable(s, "CloseButton", settings);
  engine::SceneNode* consent = s.CreateNode("Screen_GDPR", menus);
  consent->AddComponent<Screen_GDPR>();
  Tappable(s, "Switch", consent);                 // another screen may reuse it
  Tappable(s, "CloseButton", consent);
  s.CreateNode("Sound Row", consent);              // and names that are not tapped do not count
  s.CreateNode("Sound Row", consent);
  engine::SceneNode* hud = s.CreateNode("HUD");
  Tappable(s, "Input", hud);
  Tappable(s, "Input", s.CreateNode("Overlay"));  // a canvas of its own
  EXPECT_EQ(tilefall::SharedTapNames(s), (std::vector<std::string>{
                                   "interface: two tappable objects on Screen_Settings are named \"Switch\"; a tap by "
                                   "name reaches only one"}));

  Tappable(s, "Input", hud);
  EXPECT_EQ(tilefall::SharedTapNames(s).size(), 2u) << "outside the screens, a canvas is one screen";
}

using AuthoredTapNamesTest = tilefall::testing::GameFixture;

TEST_F(AuthoredTapNamesTest, EveryTappableObjectOfTheAuthoredInterfaceHasANameOfItsOwn) {
  // The development overlay as well, which the game makes from its prefab.
  const engine::Prefab* fps = engine::PrefabRegistry::Find("FPSCounter");
  ASSERT_NE(fps, nullptr);
  m_Engine->GetScene().Instantiate(*fps);
  std::string lines;
  for (const std::string& line : tilefall::SharedTapNames(m_Engine->GetScene())) lines += "\n" + line;
  EXPECT_TRUE(lines.empty()) << lines;
  for (const char* name : {"Music Switch", "Sound Switch", "Vibration Switch"})
    EXPECT_NE(m_Engine->GetScene().FindNode(name), nullptr) << name;
}

}  // namespace
