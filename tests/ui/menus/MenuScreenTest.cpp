// The menu framework over the whole game: small screens are made here and filed in the
// scene's registry, then opened and closed through the menu manager on the virtual clock.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "engine/platform/Application.h"
#include "engine/platform/DevError.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/menus/MenuScreensRefs.h"
#include "ui/widgets/buttons/ExtendedButton.h"

using namespace VantrelSDKSlim;
using MenuManagerV1::MenuScreenBase;
using MenuManagerV1::MenuScreensRefs;

// Neither class adds anything to the base; the tests only need two distinct class names to file
// screens under and open them by.
class Screen_Alpha : public MenuScreenBase {};
class Screen_Beta : public MenuScreenBase {};

namespace {

constexpr int kFadeInFrames = 15;  // 0.25 s at 60 frames a second
constexpr int kFadeOutFrames = 9;  // 0.15 s

// Takes the development errors while it lives, in place of the test program's failure.
struct DevErrorCapture {
  // SetHandler hands back the handler it replaces, which is kept for the destructor. The installed
  // handler captures this object, so it must stay where it was built. Because lines is declared
  // before previous, the list exists before the handler goes in and outlives its removal.
  DevErrorCapture() : previous(engine::DevError::SetHandler([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~DevErrorCapture() { engine::DevError::SetHandler(std::move(previous)); }
  std::vector<std::string> lines;
  engine::DevError::Handler previous;
};

// Screens made here take the same way as the game's own: built under the registry's node, filed by
// class name, then opened and closed through the manager. Two names are in play, the class name
// that calls use and the object name that the opened list records.
class MenuScreenTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    m_Refs = Menus()->MenuScreensRefs.Get();
    ASSERT_NE(m_Refs, nullptr) << "the registry files itself with the manager when it wakes";
  }

  MenuManager* Menus() { return MenuManager::Instance(); }

  // A hidden screen with its canvas group, one plain button of each interactivity and one
  // extended button, filed under its class name.
  template <class T>
  T* MakeScreen(const std::string& objectName) {
    engine::Scene& scene = m_Engine->GetScene();
    engine::SceneNode* node = scene.CreateNode(objectName, m_Refs->Node());
    T* screen = node->AddComponent<T>();
    engine::SceneNode* group = scene.CreateNode("Canvas Group", node);
    group->AddComponent<engine::CanvasGroup>();
    scene.CreateNode("Plain On", group)->AddComponent<engine::Button>();
    // Starts off, so a test can tell restoring each button's former state from switching every
    // button on.
    scene.CreateNode("Plain Off", group)->AddComponent<engine::Button>()->Interactable = false;
    scene.CreateNode("Extended", group)->AddComponent<ExtendedButton>();
    // Runs once the children exist, as the screen has to find its canvas group and buttons.
    screen->SetRefs();
    node->SetActive(false);
    // The key is the class name, whatever the object is called. If the name is already taken, the
    // earlier screen keeps it.
    m_Refs->AddScreen(std::string(screen->TypeName()), screen);
    return screen;
  }
  engine::Button* Plain(MenuScreenBase* s, const char* name) {
    // The canvas group is the first child MakeScreen adds, so child 0 is the parent of the
    // buttons.
    return s->Node()->GetChild(0)->Find(name)->GetComponent<engine::Button>();
  }
  ExtendedButton* Extended(MenuScreenBase* s) {
    return s->Node()->GetChild(0)->Find("Extended")->GetComponent<ExtendedButton>();
  }
  int Count(const std::string& name) {
    // Expects the object's name, not the class name, and can exceed 1 because each opening adds an
    // entry.
    const auto& list = Menus()->OpenedScreens();
    return static_cast<int>(std::count(list.begin(), list.end(), name));
  }

  MenuScreensRefs* m_Refs = nullptr;
};

TEST_F(MenuScreenTest, RecordedAsOpenedOnlyWhenTheFadeInEnds) {
  // Even without animation the screen is not recorded within the call, only by two frames later.
  // The animated case is checked after 12 of its 15 frames and again after 17.
  struct Case {
    bool animate;
    int framesStillFading;  // the screen is not yet opened after this many frames
    int framesToOpen;
  } cases[] = {{false, 0, 2}, {true, kFadeInFrames - 3, kFadeInFrames + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animate ? "animated" : "at once");
    Screen_Alpha* s = MakeScreen<Screen_Alpha>("Alpha Object");
    Menus()->OpenMenuScreen("Screen_Alpha", c.animate);
    EXPECT_TRUE(s->Node()->ActiveSelf());
    Frames(c.framesStillFading);
    EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Alpha"));
    if (c.animate) {
      EXPECT_LT(s->CanvasGroup()->Alpha, 1.0f);
    }
    Frames(c.framesToOpen - c.framesStillFading);
    EXPECT_TRUE(Menus()->IsScreenOpened("Screen_Alpha"));
    EXPECT_FLOAT_EQ(s->CanvasGroup()->Alpha, 1.0f);
    EXPECT_EQ(Count("Alpha Object"), 1) << "the object's name is what is recorded";
    Menus()->CloseMenuScreen("Screen_Alpha");
    Frames(2);
    // The entry has to go along with the screen: the first screen of a name wins, so the next
    // case's screen would otherwise be shadowed by a destroyed one.
    m_Refs->MenuScreenList.erase("Screen_Alpha");
    m_Engine->GetScene().Destroy(s->Node());
  }
}

TEST_F(MenuScreenTest, StaysOpenedWhileFadingOutThenHides) {
  Screen_Alpha* s = MakeScreen<Screen_Alpha>("Alpha");
  Menus()->OpenMenuScreen("Screen_Alpha");
  Frames(2);
  ASSERT_TRUE(Menus()->IsScreenOpened("Screen_Alpha"));
  Menus()->CloseMenuScreen("Screen_Alpha", true);
  // After 6 of the 9 frames the screen still counts as opened and is active; 5 more frames take it
  // past the end.
  Frames(kFadeOutFrames - 3);
  EXPECT_TRUE(Menus()->IsScreenOpened("Screen_Alpha"));
  EXPECT_TRUE(s->Node()->ActiveSelf());
  Frames(5);
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Alpha"));
  EXPECT_FALSE(s->Node()->ActiveSelf());
  EXPECT_FLOAT_EQ(s->CanvasGroup()->Alpha, 0.0f);
}

TEST_F(MenuScreenTest, OpeningTwiceNeedsTwoCloses) {
  MakeScreen<Screen_Alpha>("Alpha");
  Menus()->OpenMenuScreen("Screen_Alpha");
  // Opening a screen that is already opening adds a second entry to the list, and each close takes
  // away only one.
  Menus()->OpenMenuScreen("Screen_Alpha");
  Frames(2);
  EXPECT_EQ(Count("Alpha"), 2);
  Menus()->CloseMenuScreen("Screen_Alpha");
  Frames(2);
  EXPECT_TRUE(Menus()->IsScreenOpened("Screen_Alpha"));
  Menus()->CloseMenuScreen("Screen_Alpha");
  Frames(2);
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Alpha"));
}

TEST_F(MenuScreenTest, ClosingWhatIsNotOpenLeavesTheListAlone) {
  Screen_Alpha* hidden = MakeScreen<Screen_Alpha>("Alpha");
  Screen_Beta* open = MakeScreen<Screen_Beta>("Beta");
  Menus()->OpenMenuScreen("Screen_Beta");
  Frames(2);
  // A copy, so later changes to the manager's list cannot alter what it is compared with.
  const std::vector<std::string> before = Menus()->OpenedScreens();
  Menus()->CloseMenuScreen("Screen_Alpha");
  Frames(2);
  EXPECT_EQ(Menus()->OpenedScreens(), before);
  // Must also cope with a screen that was never open and leave it hidden.
  Menus()->CloseAll();
  Frames(2);
  EXPECT_FALSE(hidden->Node()->ActiveSelf());
  EXPECT_FALSE(open->Node()->ActiveSelf());
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Beta"));
}

TEST_F(MenuScreenTest, AScreenIsAnnouncedByItsNameWhenItsFadeEnds) {
  std::vector<std::string> announced;
  // The event is static and the handler writes to a local list, so the token is removed before the
  // test returns.
  auto token = MenuManager::OnScreenOpened.Add([&](const std::string& n) { announced.push_back(n); });
  // The object name differs from the class name on purpose: the announcement carries the class
  // name, although the opened list holds the object name.
  MakeScreen<Screen_Alpha>("Alpha Object");
  Menus()->OpenMenuScreen("Screen_Alpha");
  EXPECT_TRUE(announced.empty()) << "a screen is announced when its fade ends";
  Frames(2);
  EXPECT_EQ(announced, std::vector<std::string>{"Screen_Alpha"}) << "announced by the name it is opened by";
  MenuManager::OnScreenOpened.Remove(token);
}

TEST_F(MenuScreenTest, UnknownNamesAreReportedInDevelopmentAndIgnoredInRelease) {
  MakeScreen<Screen_Alpha>("Alpha");
  Menus()->OpenMenuScreen("Screen_Alpha");
  Frames(kFadeInFrames + 2);  // the start screen's fade too
  const std::vector<std::string> before = Menus()->OpenedScreens();
  // The four open and close calls return nothing to judge, so they answer true and are checked
  // through the reports, the list and the announcements. The last two also have to answer as for a
  // missing screen.
  struct Call {
    const char* what;
    std::function<bool()> run;  // true when the call answered as for a missing screen
  } calls[] = {
      {"open",
       [this] {
         Menus()->OpenMenuScreen("Screen_Nowhere");
         return true;
       }},
      {"open animated",
       [this] {
         Menus()->OpenMenuScreen("Screen_Nowhere", true);
         return true;
       }},
      {"close",
       [this] {
         Menus()->CloseMenuScreen("Screen_Nowhere");
         return true;
       }},
      {"close animated",
       [this] {
         Menus()->CloseMenuScreen("Screen_Nowhere", true);
         return true;
       }},
      {"is opened", [this] { return !Menus()->IsScreenOpened("Screen_Nowhere"); }},
      {"get by name", [this] { return Menus()->GetMenuScreen("Screen_Nowhere") == nullptr; }},
  };
  const std::string line = "menu: no screen named \"Screen_Nowhere\"";
  for (bool development : {true, false}) {
    engine::Application::SetDevelopmentBuild(development);
    for (const Call& c : calls) {
      SCOPED_TRACE(std::string(c.what) + (development ? " in development" : " in release"));
      int announced = 0;
      auto token = MenuManager::OnScreenOpened.Add([&](const std::string&) { ++announced; });
      // Made anew for each call, so the lines compared below belong to that call alone.
      DevErrorCapture errors;
      EXPECT_TRUE(c.run());
      // A development build reports exactly one line per call, and a release build reports none.
      EXPECT_EQ(errors.lines, development ? std::vector<std::string>{line} : std::vector<std::string>{});
      Frames(2);
      EXPECT_EQ(Menus()->OpenedScreens(), before);
      EXPECT_EQ(announced, 0);
      MenuManager::OnScreenOpened.Remove(token);
    }
  }
  // The build flag is global, so it is put back for the tests that follow.
  engine::Application::SetDevelopmentBuild(true);
}

// No test checks for the report: the test programs turn it into a failure by themselves.
TEST_F(MenuScreenTest, AnUnknownNameFailsTheTestThatUsesIt) {
  // There is no DevErrorCapture here, so the test program's own handler is the one at work, and
  // the macro expects the single failure it raises.
  EXPECT_NONFATAL_FAILURE(MenuManager::Instance()->OpenMenuScreen("Screen_Nowhere"),
                          "menu: no screen named \"Screen_Nowhere\"");
  // One character more than a real screen name: even a query reports the slip instead of quietly
  // answering false.
  EXPECT_NONFATAL_FAILURE(MenuManager::Instance()->IsScreenOpened("Screen_Welcome_"), "Screen_Welcome_");
}

TEST_F(MenuScreenTest, BeforeTheRegistryWakesNamesAreReportedAndNothingIsRecorded) {
  // Kept so the registry can be handed back at the end; until then the manager acts as if it had
  // not woken.
  engine::Ref<MenuScreensRefs> refs = Menus()->MenuScreensRefs;
  Menus()->MenuScreensRefs = {};
  const std::vector<std::string> before = Menus()->OpenedScreens();
  {
    DevErrorCapture errors;
    Menus()->OpenMenuScreen("Screen_Welcome");
    // Asserted before indexing, since an empty list would make the next line read out of bounds.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "menu: no screen named \"Screen_Welcome\" (the screen registry has not woken yet)");
  }
  EXPECT_EQ(Menus()->OpenedScreens(), before);
  Menus()->MenuScreensRefs = refs;
}

TEST_F(MenuScreenTest, GameResetHidesAtOnceDespiteARunningFade) {
  Screen_Alpha* hides = MakeScreen<Screen_Alpha>("Alpha");
  Screen_Beta* stays = MakeScreen<Screen_Beta>("Beta");
  // This screen is never opened here; the reset itself has to show it at full alpha.
  stays->SetHideOnReset(false);
  Menus()->OpenMenuScreen("Screen_Alpha", true);
  // Only 3 of the 15 frames, so the fade is still running when the reset comes.
  Frames(3);
  GameManagerBase::Instance()->ResetGame();
  // No frame has run since the reset, so hiding must happen inside the call.
  EXPECT_FALSE(hides->Node()->ActiveSelf());
  EXPECT_FLOAT_EQ(hides->CanvasGroup()->Alpha, 0.0f);
  EXPECT_TRUE(stays->Node()->ActiveSelf());
  EXPECT_FLOAT_EQ(stays->CanvasGroup()->Alpha, 1.0f);
  // Long enough for the interrupted fade to have reached its end, had it survived.
  Frames(kFadeInFrames + 2);
  EXPECT_FALSE(hides->Node()->ActiveSelf()) << "the old fade must not bring it back";
  EXPECT_TRUE(Menus()->OpenedScreens().empty()) << "a screen shown by the reset is not opened";
}

TEST_F(MenuScreenTest, ButtonsAreResetWhenClosingStartsAndRestoredWhenOpeningStarts) {
  Screen_Alpha* s = MakeScreen<Screen_Alpha>("Alpha");
  Menus()->OpenMenuScreen("Screen_Alpha");
  Frames(2);
  // Given a callback first, so that the close can be seen to take the setup away.
  Extended(s)->Setup([] {});
  Menus()->CloseMenuScreen("Screen_Alpha", true);
  // Checked right after the call: the buttons go off when the fade begins, not when it ends, so
  // taps during the fade find nothing to press.
  EXPECT_FALSE(Plain(s, "Plain On")->Interactable);
  EXPECT_FALSE(Plain(s, "Plain Off")->Interactable);
  EXPECT_FALSE(Extended(s)->IsSetup());
  EXPECT_FALSE(Extended(s)->Interactable);
  Frames(kFadeOutFrames + 2);
  Menus()->OpenMenuScreen("Screen_Alpha", true);
  EXPECT_TRUE(Plain(s, "Plain On")->Interactable) << "restored before the fade ends";
  // Each plain button gets back the state it had before the close, so this one stays off.
  EXPECT_FALSE(Plain(s, "Plain Off")->Interactable);
}

TEST_F(MenuScreenTest, TapsDuringTheFadeDoNotOpenTwice) {
  Screen_Alpha* from = MakeScreen<Screen_Alpha>("Alpha");
  MakeScreen<Screen_Beta>("Beta");
  Menus()->OpenMenuScreen("Screen_Alpha");
  Frames(2);
  // Closing resets the screen's buttons, so this callback takes away the setup of the very button
  // that is running it.
  Extended(from)->Setup([this] {
    Menus()->CloseMenuScreen("Screen_Alpha", true);
    Menus()->OpenMenuScreen("Screen_Beta", true);
  });
  Extended(from)->OnClick.Raise();
  Frames(3);
  // The first tap's close has already reset the button, so this raise finds no callback and Beta
  // is opened once.
  Extended(from)->OnClick.Raise();  // a second tap while both fades run
  Frames(kFadeInFrames + 2);
  EXPECT_EQ(Count("Beta"), 1);
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Alpha"));
}

TEST_F(MenuScreenTest, RewardVideoBlockLiftsAfterItsDuration) {
  Screen_Alpha* s = MakeScreen<Screen_Alpha>("Alpha");
  Menus()->OpenMenuScreen("Screen_Alpha");
  Frames(2);
  // Passing true asks for the block used around a reward video, which ends by itself after a time.
  s->SetButtonsInteractivityOff(true);
  EXPECT_FALSE(Plain(s, "Plain On")->Interactable);
  EXPECT_FALSE(Extended(s)->Interactable);
  Frames(170);  // 2.83 s
  EXPECT_FALSE(Plain(s, "Plain On")->Interactable);
  // Makes 185 frames in all, 3.08 s, so the block has to lift between 2.83 s and 3.08 s.
  Frames(15);
  EXPECT_TRUE(Plain(s, "Plain On")->Interactable);
  // Unlike reopening a screen, this does not bring back former states: a button that was off
  // before the block is on after it.
  EXPECT_TRUE(Plain(s, "Plain Off")->Interactable) << "the block lifts every button";
  EXPECT_TRUE(Extended(s)->Interactable);
}

TEST_F(MenuScreenTest, LookupByClassAndFirstScreenOfANameWins) {
  Screen_Alpha* first = MakeScreen<Screen_Alpha>("First");
  // Filed under the name already taken by the first screen, which the lookup must go on returning.
  MakeScreen<Screen_Alpha>("Second");
  EXPECT_EQ(Menus()->GetMenuScreen<Screen_Alpha>(), first);
  DevErrorCapture errors;
  EXPECT_EQ(Menus()->GetMenuScreen<Screen_Beta>(), nullptr);
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Beta"));
  // One report comes from the lookup by class and one from the opened query.
  EXPECT_EQ(errors.lines.size(), 2u) << "a class with no screen is reported like any unknown name";
  EXPECT_TRUE(Menus()->HasMenuScreen("Screen_Alpha"));
  EXPECT_FALSE(Menus()->HasMenuScreen("Screen_Beta")) << "the quiet probe";
  // Still two, so HasMenuScreen reported nothing for the missing screen and suits code that is
  // unsure whether one exists.
  EXPECT_EQ(errors.lines.size(), 2u);
}

}  // namespace
