// The game-loop buttons overlay in the whole game: each button drives the game manager, and only
// from the states where its step makes sense.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScreenStandIns.h"
#include "core/ConfigSections.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/debug/DebugVariablesEditor.h"
#include "core/debug/GameLoopButtons.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

// Taps the overlay's buttons through injected input and the event system's raycast, the way a
// finger would, and records the game manager's level events in the order they are raised.
class GameLoopButtonsTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The end screens' stand-in takes any tap as "go on": only the buttons may drive the loop here.
    m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()->SetEnabled(false);
    Frames(1);
  }
  void TearDown() override {
    // The events are static and the handlers hold this fixture's pointer, so they must be removed
    // before the fixture goes away.
    for (auto& [event, token] : m_Tokens) event->Remove(token);
    engine::Input::Reset();
    GameFixture::TearDown();
  }
  // The event's address is kept beside the token because TearDown needs both to unsubscribe.
  void Count(engine::Event<>& event, const char* name) {
    m_Tokens.emplace_back(&event, event.Add([this, name] { m_Heard.push_back(name); }));
  }
  // Sends a tap to the centre of a named button. It fails if the button is missing, inactive or
  // still covered after the wait, so a tap can't silently land on something else.
  void Tap(const std::string& name) {
    engine::SceneNode* n = m_Engine->GetScene().FindNode(name);
    ASSERT_TRUE(n && n->ActiveInHierarchy()) << name;
    const engine::Vec2 centre = n->GetComponent<engine::UiRect>()->ScreenRect().Center();
    // Another element may lie over the button for a while and would take the tap, so frames run
    // until the raycast hits the button itself. The limit of 600 frames keeps a button that stays
    // covered from hanging the test.
    for (int i = 0; i < 600 && engine::EventSystem::Main().Raycast(centre) != n; ++i) Frames(1);
    ASSERT_EQ(engine::EventSystem::Main().Raycast(centre), n) << name << " is covered";
    engine::Input::InjectTap(0, centre);
    Frames(2);
  }

  std::vector<std::pair<engine::Event<>*, engine::EventToken>> m_Tokens;
  std::vector<std::string> m_Heard;
};

// One row: the buttons tapped in order and what must hold afterwards. levelChange is relative to
// the stored level that each row starts from.
struct LoopCase {
  std::vector<std::string> taps;
  eGameState state;
  std::vector<std::string> heard;  // the level events raised, in order
  int levelChange;
};

// Every row begins in Idle at stored level 3. For example, "Loop Next Level" stores 4 and raises
// "reset" and "loaded"; a following "Loop Prev Level" raises the same pair again and brings the
// level back to 3, a change of 0.
TEST_F(GameLoopButtonsTest, EachButtonRunsItsStepOnlyWhereItMakesSense) {
  const LoopCase cases[] = {
      {{"Loop Start"}, eGameState::Playing, {"started"}, 0},
      {{"Loop Start", "Loop Start"}, eGameState::Playing, {"started"}, 0},
      // A level not yet started is loaded afresh and started first.
      {{"Loop Complete"}, eGameState::Finished, {"reset", "loaded", "started", "completed"}, 1},
      {{"Loop Start", "Loop Complete"}, eGameState::Finished, {"started", "completed"}, 1},
      // A finished level is not won a second time: the stored level moves once.
      {{"Loop Complete", "Loop Complete"}, eGameState::Finished, {"reset", "loaded", "started", "completed"}, 1},
      {{"Loop Start", "Loop Fail Revive"}, eGameState::GamePreOver, {"started", "failed"}, 0},
      {{"Loop Start", "Loop Fail Revive", "Loop Continue"}, eGameState::Playing, {"started", "failed", "continued"}, 0},
      // Nothing to continue from: the level is not put into play.
      {{"Loop Continue"}, eGameState::Idle, {}, 0},
      {{"Loop Start", "Loop Fail"}, eGameState::GameOver, {"started", "failed-no-continue"}, 0},
      {{"Loop Start", "Loop Fail", "Loop Fail Revive"}, eGameState::GameOver, {"started", "failed-no-continue"}, 0},
      {{"Loop Start", "Loop Reload"}, eGameState::Idle, {"started", "reset", "loaded"}, 0},
      {{"Loop Next Level"}, eGameState::Idle, {"reset", "loaded"}, 1},
      {{"Loop Next Level", "Loop Prev Level"}, eGameState::Idle, {"reset", "loaded", "reset", "loaded"}, 0},
  };
  auto* debug = ConfigSections::Get<DebugVariablesEditor>();
  // The buttons exist only while the overlay is on, so it has to be switched on before the first
  // tap.
  ASSERT_TRUE(debug->ToggleGameLoopButtons());
  // The handlers are added once for all the rows. Separate names for the two kinds of failure let
  // a row tell a loss that offers a revive from one that doesn't.
  Count(GameManagerBase::OnLevelStarted, "started");
  Count(GameManagerBase::OnLevelCompleted, "completed");
  Count(GameManagerBase::OnLevelFailed, "failed");
  Count(GameManagerBase::OnLevelFailedNoContinue, "failed-no-continue");
  Count(GameManagerBase::OnLevelContinue, "continued");
  Count(GameManagerBase::OnGameReset, "reset");
  Count(GameManagerBase::OnLevelLoaded, "loaded");
  GameManagerBase* gm = GameManagerBase::Instance();
  StorageManager* storage = StorageManager::Instance();
  for (const LoopCase& c : cases) {
    std::string what;
    for (const std::string& t : c.taps) what += t + "; ";
    SCOPED_TRACE(what);
    storage->SetCurrentLevel(3);
    gm->ResetGame();
    Frames(2);
    ASSERT_EQ(gm->GameState, eGameState::Idle);
    // Cleared after the reset above, which raises "reset" and "loaded" itself; otherwise each row
    // would begin with those two.
    m_Heard.clear();
    for (const std::string& t : c.taps) Tap(t);
    EXPECT_EQ(gm->GameState, c.state);
    EXPECT_EQ(m_Heard, c.heard);
    EXPECT_EQ(storage->CurrentLevel(), 3 + c.levelChange);
  }
}

// Checks both ends of the toggle and then the build flag. In a release build the operation reports
// false and leaves the scene without an overlay.
TEST_F(GameLoopButtonsTest, TheOverlayComesAndGoesWithItsOperationAndNeverInAReleaseBuild) {
  auto* debug = ConfigSections::Get<DebugVariablesEditor>();
  ASSERT_TRUE(debug->ToggleGameLoopButtons());
  EXPECT_NE(m_Engine->GetScene().FindObjectOfType<GameLoopButtons>(), nullptr);
  EXPECT_TRUE(debug->ShowGameLoopButtons());
  ASSERT_TRUE(debug->ToggleGameLoopButtons());
  // One frame passes after switching off before the scene is searched, so the overlay has until
  // then to be gone.
  Frames(1);
  EXPECT_EQ(m_Engine->GetScene().FindObjectOfType<GameLoopButtons>(), nullptr);
  engine::Application::SetDevelopmentBuild(false);
  EXPECT_FALSE(debug->ToggleGameLoopButtons());
  EXPECT_EQ(m_Engine->GetScene().FindObjectOfType<GameLoopButtons>(), nullptr);
  // The build flag is shared by the whole process, so it is set back for later tests.
  engine::Application::SetDevelopmentBuild(true);
}

}  // namespace
