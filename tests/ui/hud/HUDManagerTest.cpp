// The heads-up display inside the whole game: its level text over the level events, its fades
// and the input button's forwarding to the input manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "support/GameFixture.h"
#include "input/InputManager.h"
#include "ui/screens/HUDManager.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace {

using engine::SceneNode;
using VantrelSDKSlim::ExtendedButton;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::HUDManager;
using VantrelSDKSlim::InputManager;
using VantrelSDKSlim::MenuSettings;
using VantrelSDKSlim::StorageManager;

// Length of one step of the game clock, used to turn seconds into frames.
constexpr float kFrame = 1.0f / 60.0f;

// Runs the whole game with a hand-built display in place of the authored one. Touches are counted
// at two points: the m_Earlier counters sit in the button's own callbacks, and m_Downs and m_Ups
// sit on the input manager's events. Comparing them shows whether the display forwarded a touch,
// dropped it or forwarded it twice.
class HUDManagerTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine::Scene& scene = m_Engine->GetScene();
    // Any display the scene was authored with makes way for this small one.
    for (HUDManager* authored : scene.FindObjectsOfType<HUDManager>(true)) scene.Destroy(authored->Node());
    // A frame passes before the replacement is built, since the new display has to become the
    // singleton instance.
    Frames(1);

    // Built inactive, so that it wakes once its references are in place.
    SceneNode* root = scene.CreateNode("Test HUD");
    root->SetActive(false);
    root->AddComponent<engine::Canvas>();
    m_Hud = root->AddComponent<HUDManager>();
    SceneNode* group = scene.CreateNode("Canvas Group", root);
    m_Group = group->AddComponent<engine::CanvasGroup>();
    SceneNode* input = scene.CreateNode("Input", group);
    input->AddComponent<engine::UiRect>();
    m_Button = input->AddComponent<ExtendedButton>();
    // Assigned before the display wakes, so these are the callbacks it finds on the button and
    // must keep when it adds its own.
    m_Button->OnDownEvent = [this](const engine::PointerEventData&) { ++m_EarlierDowns; };
    m_Button->OnUpEvent = [this](const engine::PointerEventData&) { ++m_EarlierUps; };
    m_Text = scene.CreateNode("Level ID", group)->AddComponent<engine::Text>();
    m_Coins = scene.CreateNode("Coins Target", group)->AddComponent<engine::UiRect>();
    SceneNode* bar = scene.CreateNode("ProgressBar", group);
    m_Bar = bar->AddComponent<VantrelSDKSlim::ProgressBar>();
    m_Bar->ProgressBarImage = scene.CreateNode("Fill", bar)->AddComponent<engine::Image>();
    // Starts switched off, so that opening the bar is a visible change.
    bar->SetActive(false);
    m_Hud->SetRefs();
    root->SetActive(true);

    // The events are static and the handlers capture this fixture, so the tokens are kept for
    // TearDown to remove them.
    m_Tokens = {InputManager::OnInputDown.Add([this](engine::Vec2) { ++m_Downs; }),
                InputManager::OnInputUp.Add([this] { ++m_Ups; })};
  }
  void TearDown() override {
    // The order matches the list in SetUp: token 0 is the down handler and token 1 the up handler.
    // Left in place, they would point at a destroyed fixture in the next test.
    InputManager::OnInputDown.Remove(m_Tokens[0]);
    InputManager::OnInputUp.Remove(m_Tokens[1]);
    GameFixture::TearDown();
  }

  // Rounds up, so the wait is not cut short: 0.11 s is 6.6 frames and runs 7.
  void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kFrame))); }
  void Play() {
    // Gives up after 1200 frames, 20 s of game time, so a game that never reaches play fails the
    // assertion below instead of hanging. That assertion leaves only this helper, not the calling
    // test.
    for (int i = 0; i < 1200 && GameManagerBase::Instance()->GameState != VantrelSDKSlim::eGameState::Playing; ++i)
      Frames(1);
    ASSERT_EQ(GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Playing);
  }
  // Calls the button's handler directly, without a hit test, so only the pointer id matters.
  void Press(int pointerId) {
    engine::PointerEventData e;
    e.PointerId = pointerId;
    m_Button->OnPointerDown(e);
  }
  void Release(int pointerId) {
    engine::PointerEventData e;
    e.PointerId = pointerId;
    m_Button->OnPointerUp(e);
  }
  bool LevelTextShown() const { return m_Text->Node()->ActiveSelf(); }
  // Reads storage on each call, so the label follows a level change made in between.
  static std::string LevelLabel() { return "LEVEL " + std::to_string(StorageManager::Instance()->CurrentLevel()); }

  HUDManager* m_Hud = nullptr;
  engine::CanvasGroup* m_Group = nullptr;
  ExtendedButton* m_Button = nullptr;
  engine::Text* m_Text = nullptr;
  engine::UiRect* m_Coins = nullptr;
  VantrelSDKSlim::ProgressBar* m_Bar = nullptr;
  int m_EarlierDowns = 0, m_EarlierUps = 0, m_Downs = 0, m_Ups = 0;
  std::vector<engine::EventToken> m_Tokens;
};

TEST_F(HUDManagerTest, IsTheSingletonWithItsReferences) {
  EXPECT_EQ(HUDManager::Instance(), m_Hud);
  EXPECT_EQ(m_Hud->m_InputButton.Get(), m_Button);
  EXPECT_EQ(m_Hud->m_LevelText.Get(), m_Text);
  EXPECT_EQ(m_Hud->m_ProgressBar.Get(), m_Bar);
  EXPECT_EQ(m_Hud->m_CanvasGroup.Get(), m_Group);
  // The fixture keeps no pointer to the canvas it added, so this one is only checked for presence.
  EXPECT_NE(m_Hud->m_Canvas.Get(), nullptr);
  EXPECT_EQ(m_Hud->DefaultCoinsTarget(), m_Coins);
}

TEST_F(HUDManagerTest, ShowsTheLevelDuringPlay) {
  Play();
  EXPECT_EQ(m_Text->Value, "LEVEL 1");
  EXPECT_TRUE(LevelTextShown());
}

// Each end of a level hides the text until the reset that follows; only a win moves it on.
TEST_F(HUDManagerTest, LevelEndHidesTheTextUntilTheResetShowsTheLevelToPlay) {
  struct Case {
    const char* name;
    // A member pointer lets one loop end the level in three ways.
    void (GameManagerBase::*end)();
    int levelsGained;
  };
  const Case cases[] = {
      {"completed", &GameManagerBase::LevelCompleted, 1},
      {"failed", &GameManagerBase::LevelFailed, 0},
      {"failed without continue", &GameManagerBase::LevelFailedNoContinue, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play();
    // Read before the level ends, because a win raises the stored level. From level 1, the
    // completed case expects LEVEL 2 after the reset, and the two failures that follow both stay
    // at 2.
    const int level = StorageManager::Instance()->CurrentLevel();
    ASSERT_EQ(m_Text->Value, LevelLabel());
    (GameManagerBase::Instance()->*c.end)();
    Frames(1);
    EXPECT_FALSE(LevelTextShown());
    GameManagerBase::Instance()->ResetGame();
    Frames(1);
    EXPECT_TRUE(LevelTextShown());
    EXPECT_EQ(m_Text->Value, "LEVEL " + std::to_string(level + c.levelsGained));
  }
}

TEST_F(HUDManagerTest, LevelResetRebuildsTheText) {
  StorageManager::Instance()->SetCurrentLevel(7);
  // The text is now both hidden and out of date, and the reset has to mend both within the call,
  // as no frame runs before the checks.
  m_Hud->SetLevelTextVisibility(false);
  GameManagerBase::Instance()->ResetLevel();
  EXPECT_EQ(m_Text->Value, "LEVEL 7");
  EXPECT_TRUE(LevelTextShown());
}

TEST_F(HUDManagerTest, FadesTakeTheMenuDurations) {
  const float in = MenuSettings().ScreenFadeInDuration, out = MenuSettings().ScreenFadeOutDuration;
  ASSERT_GT(in, out + 3 * kFrame);  // else the two cannot be told apart here

  m_Hud->Close(true);
  // The close is finished after the fade-out time plus two frames. The open below gets the same
  // wait and must still be under way, which shows that it uses the longer duration.
  Seconds(out + 2 * kFrame);
  EXPECT_EQ(m_Group->Alpha, 0.0f);

  m_Hud->Open(true);
  Seconds(out + 2 * kFrame);
  EXPECT_GT(m_Group->Alpha, 0.0f);
  EXPECT_LT(m_Group->Alpha, 1.0f);
  // Together with the wait above this makes the fade-in time plus about two frames, just enough to
  // finish.
  Seconds(in - out);
  EXPECT_EQ(m_Group->Alpha, 1.0f);
}

TEST_F(HUDManagerTest, WithoutAnimationTheAlphaChangesAtOnce) {
  // No frame runs between the call and the check, so the alpha has to change inside the call.
  m_Hud->Close(false);
  EXPECT_EQ(m_Group->Alpha, 0.0f);
  m_Hud->Open(false);
  EXPECT_EQ(m_Group->Alpha, 1.0f);
}

// A fade still running when the opposite call comes must not finish afterwards.
TEST_F(HUDManagerTest, TheLastFadeDecides) {
  struct Case {
    const char* name;
    // Names the first call, the one that gets interrupted; expected is the end value of the second
    // call.
    bool startOpen;
    bool thenAnimated;
    float expected;
  };
  const Case cases[] = {
      {"open while fading out", false, true, 1.0f},
      {"close while fading in", true, true, 0.0f},
      {"snap open while fading out", false, false, 1.0f},
      {"snap closed while fading in", true, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set by hand to the far end, so the first fade has its full way to go whatever the previous
    // case left.
    m_Group->Alpha = c.startOpen ? 0.0f : 1.0f;
    if (c.startOpen) m_Hud->Open(true);
    else m_Hud->Close(true);
    // Three frames are 0.05 s, short enough to catch the first fade halfway, which the two
    // assertions confirm.
    Frames(3);
    ASSERT_GT(m_Group->Alpha, 0.0f);
    ASSERT_LT(m_Group->Alpha, 1.0f);
    if (c.startOpen) m_Hud->Close(c.thenAnimated);
    else m_Hud->Open(c.thenAnimated);
    // Waits for both durations, so a first fade that was not stopped would have ended by now and
    // spoilt the alpha.
    Seconds(MenuSettings().ScreenFadeInDuration + MenuSettings().ScreenFadeOutDuration);
    EXPECT_EQ(m_Group->Alpha, c.expected);
  }
}

TEST_F(HUDManagerTest, TouchesOfTheInputButtonReachTheInputManagerAfterEarlierCallbacks) {
  InputManager* input = InputManager::Instance();
  // One press must be counted at both points: in the callback the button already had and at the
  // input manager.
  Press(0);
  EXPECT_TRUE(input->IsInputDown());
  EXPECT_EQ(m_Downs, 1);
  EXPECT_EQ(m_EarlierDowns, 1);
  Release(0);
  EXPECT_FALSE(input->IsInputDown());
  EXPECT_EQ(m_Ups, 1);
  EXPECT_EQ(m_EarlierUps, 1);
}

TEST_F(HUDManagerTest, TheKeyboardFingerIsNotForwarded) {
  // The display filters this finger, not the button, so the earlier callbacks still count it.
  Press(HUDManager::kKeyboardFingerId);
  Release(HUDManager::kKeyboardFingerId);
  EXPECT_FALSE(InputManager::Instance()->IsInputDown());
  EXPECT_EQ(m_Downs, 0);
  EXPECT_EQ(m_Ups, 0);
  EXPECT_EQ(m_EarlierDowns, 1);
  EXPECT_EQ(m_EarlierUps, 1);
}

TEST_F(HUDManagerTest, ForwardingSurvivesTheButtonsReset) {
  // Resetting the button must not drop its pointer callbacks, because the display does not add its
  // own again here.
  m_Button->ResetState();
  Frames(1);
  Press(0);
  Release(0);
  EXPECT_EQ(m_Downs, 1);
  EXPECT_EQ(m_Ups, 1);
}

// Disabled, the display forwards nothing but leaves the earlier callbacks working; enabled
// again, it forwards once per press however often it was toggled.
TEST_F(HUDManagerTest, DisablingStopsForwardingAndEnablingAddsItOnce) {
  m_Hud->SetEnabled(false);
  Press(0);
  Release(0);
  EXPECT_EQ(m_Downs, 0);
  EXPECT_EQ(m_EarlierDowns, 1);
  EXPECT_EQ(m_EarlierUps, 1);

  // A display that wrapped the callback anew on each enabling would report several downs for the
  // single press below.
  for (int i = 0; i < 3; ++i) {
    m_Hud->SetEnabled(true);
    m_Hud->SetEnabled(false);
  }
  m_Hud->SetEnabled(true);
  Press(0);
  Release(0);
  EXPECT_EQ(m_Downs, 1);
  EXPECT_EQ(m_Ups, 1);
  // Two in all: one press while the display was disabled and one after it was enabled again.
  EXPECT_EQ(m_EarlierDowns, 2);
  EXPECT_EQ(m_EarlierUps, 2);
}

// Another owner wrapping the callback over the display's keeps both; the display's stays single
// after it was disabled and enabled under that wrapper.
TEST_F(HUDManagerTest, ALaterWrapperKeepsTheForwardingSingle) {
  // This copy already contains the display's forwarding, which the wrapper then buries one level
  // down.
  VantrelSDKSlim::PointerCallback inner = m_Button->OnDownEvent;
  int wrapperDowns = 0;
  m_Button->OnDownEvent = [inner, &wrapperDowns](const engine::PointerEventData& e) {
    ++wrapperDowns;
    inner(e);
  };
  m_Hud->SetEnabled(false);
  // The display's part is out of its reach inside the wrapper. Adding a second one on top would
  // bring m_Downs to 2 for one press, so it has to notice that the first is still there.
  m_Hud->SetEnabled(true);
  Press(0);
  EXPECT_EQ(wrapperDowns, 1);
  EXPECT_EQ(m_EarlierDowns, 1);
  EXPECT_EQ(m_Downs, 1);
}

TEST_F(HUDManagerTest, ProgressBarCallsReachTheBar) {
  m_Hud->OpenProgressBar();
  EXPECT_TRUE(m_Bar->Node()->ActiveSelf());
  // The value must arrive at the image unchanged, which also shows that the display uses the bar
  // wired in SetUp.
  m_Hud->SetProgressBarProgress(0.4f);
  EXPECT_FLOAT_EQ(m_Bar->ProgressBarImage->FillAmount, 0.4f);
  m_Hud->CloseProgressBar();
  EXPECT_FALSE(m_Bar->Node()->ActiveSelf());
}

}  // namespace
