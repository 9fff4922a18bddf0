// The start screen over the whole game: one start per tap sequence, its close on the level
// start, its corner button and what a game reset does to it.
#include <gtest/gtest.h>

#include "ScreenFixture.h"

using namespace VantrelSDKSlim;
using GameManagerBase = GameManagerV1::GameManagerBase;

namespace {

// Counts level starts through the OnLevelStarted event while the tests tap the start screen, reset
// the game and let frames pass. Shown tells whether the screen's object is active, while
// IsScreenOpened gives the menu manager's view; the two differ during fades and after a reset, so
// the tests check them separately.
class WelcomeScreenTest : public tilefall::testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    m_Token = GameManagerBase::OnLevelStarted.Add([this] { ++m_Starts; });
    ASSERT_TRUE(Menus()->IsScreenOpened("Screen_Welcome")) << "the menu manager opens it at start";
  }
  void TearDown() override {
    // The handler captures this and the event is static, so it must go before the fixture does.
    GameManagerBase::OnLevelStarted.Remove(m_Token);
    ScreenFixture::TearDown();
  }
  ExtendedButton* TapButton() { return m_Welcome->m_TapToStart.Get(); }
  bool Shown() { return m_Welcome->Node()->ActiveSelf(); }

  int m_Starts = 0;
  engine::EventToken m_Token = 0;
};

TEST_F(WelcomeScreenTest, StartsTheGameOnceHoweverOftenItIsTapped) {
  Tap(TapButton());
  Tap(TapButton());
  EXPECT_EQ(m_Starts, 1) << "a double tap";
  EXPECT_EQ(Game()->GameState, eGameState::Playing);
  // 0.05 s, a third of the closing fade.
  Frames(3);
  ASSERT_TRUE(Shown()) << "still fading out";
  Tap(TapButton());
  EXPECT_EQ(m_Starts, 1) << "a tap during the closing fade";
  Seconds(0.5);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Welcome"));
}

TEST_F(WelcomeScreenTest, ShowsExactlyOneCornerButtonByTheMenuSetting) {
  // Ends on false again, so the switch is checked in both directions.
  for (bool useSettings : {false, true, false}) {
    for (bool byReset : {false, true}) {
      SCOPED_TRACE(std::string(useSettings ? "settings" : "vibration") + (byReset ? " after a reset" : " on open"));
      MenuConfig().UseScreenSettings = useSettings;
      if (byReset) {
        Game()->ResetGame();  // the screen is already shown: no enable runs
      } else {
        // Closing and reopening makes the screen's enable run, the other way it can pick up the
        // setting.
        Menus()->CloseMenuScreen("Screen_Welcome", false);
        Frames(2);
        Menus()->OpenMenuScreen("Screen_Welcome", false);
        Frames(2);
      }
      ASSERT_TRUE(Shown());
      EXPECT_EQ(m_Welcome->m_SettingsButton->ActiveSelf(), useSettings);
      EXPECT_EQ(m_Welcome->m_VibrationButton->ActiveSelf(), !useSettings);
    }
  }
}

TEST_F(WelcomeScreenTest, GameResetShowsItAtOnceReadyForTheNextStart) {
  struct Case {
    const char* name;
    double secondsBeforeReset;  // after the start; the closing fade lasts 0.15 s
  } cases[] = {{"after it has closed", 1.0}, {"during its closing fade", 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // m_Starts runs on across the cases, two starts in each: the second case begins at 2 and ends
    // at 4.
    const int before = m_Starts;
    Tap(TapButton());
    ASSERT_EQ(m_Starts, before + 1);
    Seconds(c.secondsBeforeReset);
    Game()->ResetGame();
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(m_Welcome->CanvasGroup()->Alpha, 1.0f) << "no fade";
    EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Welcome")) << "shown by the reset, not opened";
    // Longer than the 0.15 s fade, so one left running by the reset would have hidden the screen
    // by now.
    Seconds(0.5);
    EXPECT_TRUE(Shown()) << "an old fade must not hide it again";
    Tap(TapButton());
    EXPECT_EQ(m_Starts, before + 2) << "its button works again";
    Seconds(0.5);
    EXPECT_FALSE(Shown());
    // The second start closed the screen; this brings it back for the next case's first tap.
    Game()->ResetGame();
    Frames(2);
  }
}

}  // namespace
