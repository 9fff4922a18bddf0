// The table of debug operations in the running game: every row is a shortcut, the keys run their
// rows through the shortcuts, and the screen and developer-button rows reach the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DebugDriver.h"
#include "app/DebugOperations.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/Managers.h"
#include "core/debug/ShortcutsManager.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"

namespace {

using tilefall::DebugDriver;
using tilefall::DebugOperation;
using tilefall::DebugOperations;
using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::ManagersBase;
using VantrelSDKSlim::MenuManager;
using VantrelSDKSlim::ShortcutsManager;

// Starts each test in a running game that stays on its start screen, so a test decides itself when
// a screen closes or a level ends.
class DebugOperationsTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    // Nobody taps the start screen for us.
    m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()->TapStartScreen = false;
  }
  void TearDown() override {
    // Input is reached through static calls, not through the fixture, so an injected key could
    // otherwise carry over into the next test.
    engine::Input::Reset();
    GameFixture::TearDown();
  }
};

// Checks one direction only: shortcuts that have no row in the table are allowed.
TEST_F(DebugOperationsTest, EveryRowIsAShortcutOfTheRunningGame) {
  const std::vector<std::string> names = ShortcutsManager::Instance()->Names();
  for (const DebugOperation& op : DebugOperations::Table())
    EXPECT_NE(std::find(names.begin(), names.end(), op.Name), names.end()) << op.Name;
}

TEST_F(DebugOperationsTest, EveryKeyRunsItsRowThroughTheShortcuts) {
  // A probe stands in for each keyed row, so a key that went round the shortcuts, or to another
  // row, shows; and no operation really runs.
  engine::SceneNode* probe = m_Engine->GetScene().CreateNode("Probe");
  // All probes are registered before the first key is pressed, so a key wired to the wrong keyed
  // row still leaves that row's name here.
  std::vector<std::string> ran;
  for (const DebugOperation& op : DebugOperations::Table())
    if (op.Key)
      ShortcutsManager::Instance()->Register(probe, std::string(op.Name),
                                             [&ran, name = op.Name] { ran.emplace_back(name); });
  for (const DebugOperation& op : DebugOperations::Table()) {
    if (!op.Key) continue;
    ran.clear();
    engine::Input::InjectKey(op.Key);
    // The injected key takes effect only when a frame runs.
    Frames(1);
    // Comparing the whole list also fails a key that runs its row twice or runs a second row as
    // well.
    EXPECT_EQ(ran, std::vector<std::string>{std::string(op.Name)}) << "key " << op.Key;
  }
}

// The state is read straight after the press with no frame between, so each button must change it
// within the call itself.
TEST_F(DebugOperationsTest, TheDeveloperButtonsEndTheLevelThroughTheirRows) {
  struct Case {
    void (ManagersBase::*button)();
    eGameState state;
  } cases[] = {{&ManagersBase::LevelCompleteButton, eGameState::Finished},
               {&ManagersBase::LevelFailedWithReviveButton, eGameState::GamePreOver},
               {&ManagersBase::LevelFailedButton, eGameState::GameOver}};
  for (const Case& c : cases) {
    // The case before left the level ended, so each one resets first and proves it starts from
    // Idle; otherwise a state left over could pass for the button's work.
    GameManagerBase::Instance()->ResetGame();
    Frames(1);
    ASSERT_EQ(GameManagerBase::Instance()->GameState, eGameState::Idle);
    (ManagersBase::Instance()->*c.button)();
    EXPECT_EQ(GameManagerBase::Instance()->GameState, c.state);
  }
}

TEST_F(DebugOperationsTest, EveryRegisteredScreenOpensAndClosesByName) {
  MenuManager* menus = MenuManager::Instance();
  std::vector<std::string> screens;
  // Names are copied out first, so the loop below does not walk the menu's own list while it opens
  // and closes screens.
  for (const auto& [name, screen] : menus->MenuScreensRefs->MenuScreenList) screens.push_back(name);
  // Keeps the test from passing on an empty or nearly empty list.
  ASSERT_GE(screens.size(), 4u);
  for (const std::string& name : screens) {
    engine::SceneNode* node = menus->GetMenuScreen(name)->Node();
    if (node->ActiveSelf()) {  // the start screen
      // A screen already showing is closed first, so that the Open below has something to prove.
      ASSERT_TRUE(DebugDriver::Run("Close:" + name));
      // Closing is not instant: the node must be inactive once these 120 frames have passed.
      Frames(120);
    }
    ASSERT_FALSE(node->ActiveSelf()) << name;
    // Run answers false when there is nothing to close, which tells a refused operation from one
    // that worked.
    EXPECT_FALSE(DebugDriver::Run("Close:" + name)) << name << " is not showing";
    ASSERT_TRUE(DebugDriver::Run("Open:" + name));
    // Waits up to 120 frames but stops as soon as the screen counts as opened; the expectation
    // after it catches a timeout.
    for (int i = 0; i < 120 && !menus->IsScreenOpened(name); ++i) Frames(1);
    EXPECT_TRUE(menus->IsScreenOpened(name)) << name;
    ASSERT_TRUE(DebugDriver::Run("Close:" + name));
    Frames(120);
    EXPECT_FALSE(node->ActiveSelf()) << name;
  }
  for (const char* op : {"Open:Screen_Nowhere", "Close:Screen_Nowhere", "Tap:Nothing Of That Name"})
    EXPECT_FALSE(DebugDriver::Run(op)) << op;
  // A false answer alone is not enough: a refused Open must also leave no trace in the menu's
  // record.
  const std::vector<std::string>& opened = menus->OpenedScreens();
  EXPECT_EQ(std::find(opened.begin(), opened.end(), "Screen_Nowhere"), opened.end())
      << "an unknown screen is not recorded as opened";
}

}  // namespace
