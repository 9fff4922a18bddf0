// The authored screens played through like a player would: taps land on the buttons' places on
// the screen and go through the event system, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DebugDriver.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "core/ExtensionMethods.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/level/LevelManager.h"
#include "support/GameFixture.h"
#include "audio/SoundManager.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/HUDManager.h"
#include "ui/screens/Screen_GDPR.h"
#include "ui/screens/Screen_Game.h"
#include "ui/widgets/buttons/ToggleButton.h"

namespace {

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::HUDManager;
using VantrelSDKSlim::MenuManager;
using VantrelSDKSlim::StorageManager;

class ScreensFlowTest : public tilefall::testing::GameFixture {
 protected:
  // The base fixture has to start the game first, because `Begin` searches the scene of
  // `m_Engine`.
  void SetUp() override {
    GameFixture::SetUp();
    Begin();
  }
  void TearDown() override {
    engine::Input::Reset();
    GameFixture::TearDown();
  }
  // Past the splash to the start screen, with nobody tapping for us.
  void Begin() {
    Frames(1);
    auto* tapper = m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>();
    ASSERT_NE(tapper, nullptr);
    tapper->TapStartScreen = false;
    WaitFor("Screen_Welcome");
    // The splash covers the screen for its first seconds.
    engine::SceneNode* start = Node("Tap To Start Button");
    const engine::Vec2 centre = start->GetComponent<engine::UiRect>()->ScreenRect().Center();
    // Asks the event system what a tap at the button's centre would hit, and runs frames until
    // that is the button itself. The wait ends after 600 frames, ten seconds, and the assertion
    // below then fails.
    for (int i = 0; i < 600 && engine::EventSystem::Main().Raycast(centre) != start; ++i) Frames(1);
    ASSERT_EQ(engine::EventSystem::Main().Raycast(centre), start);
  }
  // The prefs that `Stop` hands back go into the new game, so stored settings survive while the
  // scene is built again. Nodes and managers have to be fetched anew afterwards, and `Begin` has
  // to switch off the new scene's tapper.
  void Restart() {
    auto prefs = Stop();
    Start(std::move(prefs));
    Begin();
  }
  // A screen that is already open costs no frames. The fatal assertion leaves only this helper, so
  // a calling test runs on after a time-out.
  void WaitFor(const char* screen, int frames = 600) {
    for (int i = 0; i < frames && !Menus()->IsScreenOpened(screen); ++i) Frames(1);
    ASSERT_TRUE(Menus()->IsScreenOpened(screen)) << screen;
  }
  // A fatal assertion needs a void function, so a missing node is reported here and null is
  // returned. `TapOn` stops on null, but a chained call such as `Node(name)->ActiveSelf()` needs
  // the node to exist.
  engine::SceneNode* Node(const char* name) {
    engine::SceneNode* n = m_Engine->GetScene().FindNode(name);
    EXPECT_NE(n, nullptr) << name;
    return n;
  }
  // Screens share button names ("No Thanks Button", "Veil"): the one under that screen.
  engine::SceneNode* NodeIn(const char* screen, const char* name) {
    engine::SceneNode* n = VantrelSDKSlim::ExtensionMethods::FindDeepChild(Node(screen), name);
    EXPECT_NE(n, nullptr) << screen << " / " << name;
    return n;
  }
  // A tap at the middle of the named node's rectangle: down in the next frame, up after.
  void TapOn(const char* name) { TapOn(Node(name)); }
  // The place is read once, when the tap is injected, so a node that is still moving is tapped
  // where it stands now. The tap goes to whatever lies on top at that point, which need not be
  // `n`.
  void TapOn(engine::SceneNode* n) {
    ASSERT_NE(n, nullptr);
    engine::Input::InjectTap(0, n->GetComponent<engine::UiRect>()->ScreenRect().Center());
    Frames(2);
  }
  // A settings switch, by its own name (as `--at N:Tap:NAME` taps it).
  void Flip(const char* name) { TapOn(name); }
  // The added half rounds to the nearest frame instead of cutting off: 0.3 s gives 18.5 and so 18
  // frames, even if the float product falls just under 18.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  static MenuManager* Menus() { return MenuManager::Instance(); }
  static GameManagerBase* Game() { return GameManagerBase::Instance(); }
  std::string Counter() {
    return Menus()->GetMenuScreen<Screen_Game>()->m_Counter->Value;
  }
  ToggleButton2* Toggle(const char* row) { return Node(row)->GetComponent<ToggleButton2>(); }
};

TEST_F(ScreensFlowTest, AFreshStartShowsTheStartScreenAndATapStartsTheTutorialWithItsHints) {
  EXPECT_EQ(HUDManager::Instance()->m_LevelText->Value, "LEVEL 1");
  EXPECT_TRUE(Node("Level ID")->ActiveInHierarchy());
  EXPECT_TRUE(Node("SettingsButton")->ActiveInHierarchy()) << "the game uses the settings screen";
  EXPECT_FALSE(Node("VibrationButton")->ActiveInHierarchy());

  int starts = 0;
  // The callback holds a reference to the local `starts`, so it is removed before the test can
  // leave this scope. The removal stands ahead of the first fatal assertion for that reason.
  auto token = GameManagerBase::OnLevelStarted.Add([&] { ++starts; });
  TapOn("Tap To Start Button");
  TapOn("Tap To Start Button");  // the second lands on the closing screen
  GameManagerBase::OnLevelStarted.Remove(token);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Game()->GameState, eGameState::Playing);
  WaitFor("Screen_Game");
  Seconds(0.3f);
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Welcome"));
  EXPECT_FALSE(Node("Screen_Welcome")->ActiveSelf());

  EXPECT_TRUE(Node("Move Tutorial")->ActiveInHierarchy());
  EXPECT_FALSE(Node("Target Cell Tutorial")->ActiveInHierarchy());
  // Takes the time since the tap past two seconds, when the tutorial's image comes and the second
  // hint replaces the first.
  Seconds(2);
  EXPECT_FALSE(Node("Move Tutorial")->ActiveInHierarchy());
  EXPECT_TRUE(Node("Target Cell Tutorial")->ActiveInHierarchy());
  EXPECT_EQ(LevelManager::Instance()->m_CorrectPlatforms.size(), 1u) << "the tutorial's one matching tile";
}

TEST_F(ScreensFlowTest, EveryRoundOfLevelTwoCountsDownThreeTwoOne) {
  // Level 1 would run the tutorial instead of rounds, so level 2 is stored first and the reset
  // then makes it the waiting level.
  StorageManager::Instance()->SetCurrentLevel(2);
  Game()->ResetGame();
  Frames(1);
  ASSERT_TRUE(Node("Screen_Welcome")->ActiveSelf()) << "a reset shows the start screen at once";
  TapOn("Tap To Start Button");
  ASSERT_EQ(Game()->GameState, eGameState::Playing);
  for (int round = 0; round < 2; ++round) {
    // One budget of 1800 frames, 30 seconds, is shared by both waits of a round. The wait at the
    // end of the loop runs out the current target phase, so the next round cannot match the same
    // one again.
    int frames = 0;
    while (LevelManager::Instance()->RoundState() != eRoundState::ShowTargetImage && frames++ < 60 * 30) Frames(1);
    ASSERT_EQ(LevelManager::Instance()->RoundState(), eRoundState::ShowTargetImage) << "round " << round;
    // Read halfway through each second.
    const char* shown[] = {"3", "3", "2", "1", ""};
    for (int half = 0; half < 5; ++half) {
      EXPECT_EQ(Counter(), shown[half]) << "round " << round << " at " << half * 0.5f << " s";
      // The first step is half a second and the later ones a full second, so the reads fall at 0,
      // 0.5, 1.5, 2.5 and 3.5 s. That is once as the count appears, then in the middle of each
      // second, and last when the text has to be empty.
      Seconds(half == 0 ? 0.5f : 1.0f);
    }
    while (LevelManager::Instance()->RoundState() == eRoundState::ShowTargetImage && frames++ < 60 * 30) Frames(1);
  }
}

TEST_F(ScreensFlowTest, SettingsTogglesSwitchMusicEffectsAndVibrationAndKeepThemAfterARestart) {
  TapOn("SettingsButton");
  WaitFor("Screen_Settings");
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Welcome"));
  EXPECT_EQ(HUDManager::Instance()->m_CanvasGroup->Alpha, 0.0f) << "the heads-up display fades out";
  struct Row {
    const char* node;
    const char* title;
  } rows[] = {{"Music Toggle", "MUSIC"}, {"SFX Toggle", "SFX"}, {"Vibration Toggle", "VIBRATION"}};
  for (const Row& r : rows) {
    EXPECT_EQ(Toggle(r.node)->m_Title->Value, r.title);
    EXPECT_TRUE(Toggle(r.node)->IsOn()) << r.title << " is on in a fresh store";
  }

  auto* sound = VantrelSDKSlim::SoundManager::Instance();
  // Music is flipped alone and effects are checked before their own switch is touched, so a switch
  // tied to the wrong setting would show.
  Flip("Music Switch");
  EXPECT_TRUE(sound->IsMusicMuted());
  EXPECT_TRUE(sound->MusicSource->Mute) << "music stops at once";
  EXPECT_FALSE(sound->IsSFXMuted());
  Flip("Sound Switch");
  Flip("Vibration Switch");
  EXPECT_TRUE(sound->IsSFXMuted());
  EXPECT_TRUE(sound->SFXUIAudioSource->Mute);
  EXPECT_FALSE(StorageManager::Instance()->IsVibrationOn());

  TapOn("CloseButton");
  WaitFor("Screen_Welcome");
  // `WaitFor` returns as soon as the start screen counts as open, while the settings may still be
  // fading out. These 18 frames let both fades end.
  Seconds(0.3f);
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Settings"));
  EXPECT_EQ(HUDManager::Instance()->m_CanvasGroup->Alpha, 1.0f) << "and fades back in";

  Restart();
  // Fetched again because `sound` was taken from the game that `Restart` stopped.
  EXPECT_TRUE(VantrelSDKSlim::SoundManager::Instance()->MusicSource->Mute) << "still muted after a restart";
  TapOn("SettingsButton");
  WaitFor("Screen_Settings");
  for (const Row& r : rows) EXPECT_FALSE(Toggle(r.node)->IsOn()) << r.title;
  // Turning one switch back on shows that the restored state can still be changed, not only
  // displayed.
  Flip("Music Switch");
  EXPECT_FALSE(VantrelSDKSlim::SoundManager::Instance()->MusicSource->Mute);
}

TEST_F(ScreensFlowTest, ATapOnARowsTitleOrIconFlipsItsSwitch) {
  TapOn("SettingsButton");
  WaitFor("Screen_Settings");
  Seconds(0.5f);
  const char* rows[] = {"Music Toggle", "SFX Toggle", "Vibration Toggle"};
  for (const char* row : rows)
    for (const char* part : {"Title", "Icon Badge"}) {
      SCOPED_TRACE(std::string(row) + " " + part);
      // Read again before every tap, since each row is tapped twice: the title flips the switch
      // one way and the icon flips it back.
      const bool before = Toggle(row)->IsOn();
      // The search starts at the row because each row has its own "Title" and "Icon Badge".
      TapOn(VantrelSDKSlim::ExtensionMethods::FindDeepChild(Node(row), part));
      EXPECT_NE(Toggle(row)->IsOn(), before);
    }
}

TEST_F(ScreensFlowTest, AResetWhileTheSettingsOpenLeavesOnlyTheStartScreen) {
  TapOn("SettingsButton");
  // Together with the tap's two frames this is five frames into the opening, so the reset meets a
  // transition that is still running.
  Frames(3);  // mid-fade
  ASSERT_TRUE(Node("Screen_Settings")->ActiveSelf());
  Game()->ResetGame();
  // A full second gives the interrupted fade time to end, so a late step that brought the settings
  // back would be caught.
  Seconds(1);
  EXPECT_FALSE(Node("Screen_Settings")->ActiveSelf());
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Settings"));
  EXPECT_TRUE(Node("Screen_Welcome")->ActiveSelf());
  // An active node could still be covered or deaf to input, so the start is proved with a real
  // tap.
  TapOn("Tap To Start Button");
  EXPECT_EQ(Game()->GameState, eGameState::Playing) << "the start screen still starts the level";
}

TEST_F(ScreensFlowTest, TheConsentScreenOpensInADevelopmentBuildAndAcceptingIsStored) {
  ASSERT_TRUE(tilefall::DebugDriver::Run("Open:Screen_GDPR"));
  WaitFor("Screen_GDPR");
  EXPECT_EQ(Menus()->GetMenuScreen<Screen_GDPR>()->m_TitleText->Value, "We've updated our Terms");
  TapOn("AcceptButton");
  // Checked straight after the tap, so the consent has to be stored by then and not only once the
  // screen has closed.
  EXPECT_TRUE(StorageManager::Instance()->IsGDPRConsentGiven());
  Seconds(0.5f);
  EXPECT_FALSE(Node("Screen_GDPR")->ActiveSelf());
  // A name with no screen behind it has to be refused by the return value.
  EXPECT_FALSE(tilefall::DebugDriver::Run("Open:Screen_Nowhere"));
}

TEST_F(ScreensFlowTest, TheConsentPanelLeavesTheStartButtonInSightInEveryWindowShape) {
  ASSERT_TRUE(tilefall::DebugDriver::Run("Open:Screen_GDPR"));
  WaitFor("Screen_GDPR");
  engine::SceneNode* panel = VantrelSDKSlim::ExtensionMethods::FindDeepChild(Node("Screen_GDPR"), "Panel Shadow");
  engine::SceneNode* pill = VantrelSDKSlim::ExtensionMethods::FindDeepChild(Node("Tap To Start"), "Shadow");
  // Both nodes are dereferenced for every shape below, so a missing one ends the test here.
  ASSERT_TRUE(panel && pill);
  struct Shape {
    int width, height;
  } shapes[] = {{540, 960}, {720, 960}, {443, 960}};  // 9:16, 3:4, 9:19.5
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    engine::Screen::Set(s.width, s.height, 0);
    // Lets the layout follow the new size; rectangles read at once could still belong to the last
    // shape.
    Frames(2);
    const engine::Rect2 above = panel->GetComponent<engine::UiRect>()->ScreenRect();
    const engine::Rect2 below = pill->GetComponent<engine::UiRect>()->ScreenRect();
    // Here `y` is a rectangle's lower edge and grows upwards. A button at y 200 that is 80 high
    // ends at 280, so the panel has to begin at 280 or higher.
    EXPECT_GE(above.y, below.y + below.height) << "the panel's lowest edge is above the button's top";
  }
  // The screen size is static and would otherwise stay at 443x960 after this test.
  engine::Screen::Set(540, 960, 0);
}

TEST_F(ScreensFlowTest, AfterAWinATapAnywhereDoesNothingAndNoThanksGoesOn) {
  TapOn("Tap To Start Button");
  ASSERT_EQ(Game()->GameState, eGameState::Playing);
  Seconds(0.5f);  // the start screen has faded out
  ASSERT_TRUE(tilefall::DebugDriver::Run("SimulateLevelCompleted"));
  ASSERT_EQ(Game()->GameState, eGameState::Finished);
  EXPECT_FALSE(Node("Level ID")->ActiveInHierarchy()) << "the level text hides at the end of a level";
  WaitFor("Screen_LevelCompleted");
  TapOn(NodeIn("Screen_LevelCompleted", "Veil"));
  EXPECT_EQ(Game()->GameState, eGameState::Finished) << "only the screen's buttons go on";
  Seconds(2.2f);  // "No Thanks" has faded in
  TapOn(NodeIn("Screen_LevelCompleted", "No Thanks Button"));
  Seconds(4);  // the coins fly to the counter, half a second more and the screen closes
  EXPECT_EQ(Game()->GameState, eGameState::Idle);
  EXPECT_TRUE(Node("Screen_Welcome")->ActiveSelf());
  EXPECT_FALSE(Node("Screen_LevelCompleted")->ActiveSelf());
  // The win has moved the game on from level 1, and the start screen already names the level that
  // waits.
  EXPECT_EQ(HUDManager::Instance()->m_LevelText->Value, "LEVEL 2");
  EXPECT_TRUE(Node("Level ID")->ActiveInHierarchy());
  EXPECT_EQ(StorageManager::Instance()->GetCollectable(VantrelSDKSlim::Collectable::eCollectableType::Coin), 90);
}

// Over a level's end only its own screen shows, and its button goes on.
TEST_F(ScreensFlowTest, OverALevelsEndOnlyItsScreenShowsAndTheNextLevelCountsDownAgain) {
  struct Case {
    const char* end;
    const char* screen;  // the end's own screen
    const char* goOn;    // what the player taps to go on
    eGameState waiting;  // the state while the screen waits for that tap
  } cases[] = {{"SimulateLevelCompleted", "Screen_LevelCompleted", "No Thanks Button", eGameState::Finished},
               {"SimulateLevelFailed", "Screen_LevelFailed", "Tap To Restart", eGameState::GameOver}};
  // Waits up to 30 seconds for the target phase and then goes 0.2 s into it, inside the first
  // second, where the counter shows "3". Running out of time is not reported here; the counter
  // checks after the call show it.
  auto countingDown = [&] {
    for (int i = 0; i < 60 * 30 && LevelManager::Instance()->RoundState() != eRoundState::ShowTargetImage; ++i) Frames(1);
    Seconds(0.2f);
  };
  StorageManager::Instance()->SetCurrentLevel(2);
  Game()->ResetGame();
  Frames(1);
  // Each case needs the game idle on the start screen, which the end of the one before provides.
  // The win comes first, on level 2, so the failure is played on level 3 and neither meets the
  // tutorial of level 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    TapOn("Tap To Start Button");
    ASSERT_EQ(Game()->GameState, eGameState::Playing);
    countingDown();
    ASSERT_EQ(Counter(), "3");
    ASSERT_TRUE(Node("Counter")->ActiveInHierarchy());
    // The counter was just seen on the screen, so its absence after this call is the work of the
    // level's end.
    ASSERT_TRUE(tilefall::DebugDriver::Run(c.end));
    Frames(1);
    EXPECT_FALSE(Node("Counter")->ActiveInHierarchy()) << "the count-down is gone at once";
    EXPECT_FALSE(Node("Move Tutorial")->ActiveInHierarchy());
    EXPECT_FALSE(Node("Target Cell Tutorial")->ActiveInHierarchy());
    WaitFor(c.screen);
    Seconds(4);  // rounds that run on under the end stay out of sight
    EXPECT_FALSE(Node("Counter")->ActiveInHierarchy());
    EXPECT_EQ(Game()->GameState, c.waiting) << "nothing went on by itself";
    TapOn(NodeIn(c.screen, c.goOn));
    // The two ways on take different times, the win's coins flying first, so this waits for the
    // state with a cap of five seconds instead of a fixed delay.
    for (int i = 0; i < 60 * 5 && Game()->GameState != eGameState::Idle; ++i) Frames(1);
    ASSERT_EQ(Game()->GameState, eGameState::Idle);
    // One more frame after the state turns idle, before the closed screen's node is checked.
    Frames(1);
    EXPECT_FALSE(Node(c.screen)->ActiveSelf()) << "the screen goes with the tap";
  }
  // The last case was a failure, so this also shows that the counter, hidden at a level's end,
  // comes back after a restart.
  TapOn("Tap To Start Button");
  countingDown();
  EXPECT_TRUE(Node("Counter")->ActiveInHierarchy()) << "the next level counts down again";
  EXPECT_EQ(Counter(), "3");
}

// Where nobody taps, the tapper starts every level; the end screens wait for their own buttons,
// which only the agent (or a player) taps.
TEST_F(ScreensFlowTest, WithNobodyToTapLevelsStartByThemselvesAndEndScreensWaitForTheirButtons) {
  auto* standIns = m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>();
  // Turns on again what `Begin` switched off, for this test alone; the next one starts with a new
  // scene.
  standIns->TapStartScreen = true;
  Seconds(1.5f);
  ASSERT_EQ(Game()->GameState, eGameState::Playing) << "the level starts by itself";
  ASSERT_TRUE(tilefall::DebugDriver::Run("SimulateLevelFailed"));
  Seconds(4);
  EXPECT_EQ(Game()->GameState, eGameState::GameOver) << "the level-failed screen waits";
  EXPECT_TRUE(Menus()->IsScreenOpened("Screen_LevelFailed"));
  TapOn("Tap To Restart");
  Seconds(2.5f);
  EXPECT_EQ(Game()->GameState, eGameState::Playing) << "and the level starts again by itself";
  // A failure keeps the level, so the one that started again is still level 1.
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 1);
  ASSERT_TRUE(tilefall::DebugDriver::Run("SimulateLevelCompleted"));
  Seconds(4);
  EXPECT_EQ(Game()->GameState, eGameState::Finished);
  EXPECT_TRUE(Menus()->IsScreenOpened("Screen_LevelCompleted"));
}

// Every screen the game opens by name is a real, registered screen: opened once, announced once.
TEST_F(ScreensFlowTest, TheEndScreensAndTheShopAreRegisteredScreens) {
  for (const char* name : {"Screen_LevelCompleted", "Screen_LevelFailedwithRevive", "Screen_LevelFailed", "Screen_Shop"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Menus()->HasMenuScreen(name));
    std::vector<std::string> announced;
    // The callback refers to `announced`, which lives for one pass of the loop, so it is removed
    // before the pass ends. Left in place, it would write to a dead vector when the next screen
    // opens.
    auto token = VantrelSDKSlim::MenuManager::OnScreenOpened.Add([&](const std::string& a) { announced.push_back(a); });
    Menus()->OpenMenuScreen(name);
    Seconds(1);
    EXPECT_TRUE(Menus()->IsScreenOpened(name));
    // Comparing whole lists checks name and count together: a screen announced twice would give
    // two entries and fail.
    EXPECT_EQ(announced, std::vector<std::string>{name});
    VantrelSDKSlim::MenuManager::OnScreenOpened.Remove(token);
    // Closed again in each pass so that the next screen opens with this one out of the way.
    Menus()->CloseMenuScreen(name);
    Seconds(1);
    EXPECT_FALSE(Menus()->IsScreenOpened(name));
  }
}

TEST_F(ScreensFlowTest, DevelopmentKeysCallTheDebugOperations) {
  struct Case {
    char key;
    int level;
    eGameState state;
  } cases[] = {{'N', 2, eGameState::Idle}, {'s', 2, eGameState::Playing}, {'c', 3, eGameState::Finished},
               {'p', 2, eGameState::Idle}, {'x', 2, eGameState::Idle}};
  // The keys build on one another, so their order matters: 'N' goes to level 2, 's' starts it, 'c'
  // finishes it and moves to 3, 'p' returns to 2 and 'x' stays there. With the tapper off, an idle
  // level does not start by itself between the keys.
  for (const Case& c : cases) {
    engine::Input::InjectKey(c.key);
    Frames(1);
    EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), c.level) << c.key;
    EXPECT_EQ(Game()->GameState, c.state) << c.key;
  }
  engine::Input::InjectKey('o');
  // The limit of 60 frames gives this key one second to open the screen.
  WaitFor("Screen_GDPR", 60);
  engine::Application::SetDevelopmentBuild(false);
  // The same letter raised the level at the top of the list, so a level still at 2 shows that the
  // key was ignored.
  engine::Input::InjectKey('n');
  Frames(1);
  EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 2) << "no shortcuts in a release build";
}

}  // namespace
