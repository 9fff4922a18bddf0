// The cross-promotion window in the whole game: when it slides in between levels (first and
// later launches, the loss and win counters, the close button), that a second showing during
// the slide starts no second slide, that its draws leave the game's random source alone, and
// that its buttons open the promoted app's store page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/Utils.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "services/CrossPromoVid.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

class CrossPromoGame : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    engine::Application::SetUrlOpener([this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    });
    engine::VideoPlayer::SetWaitForFrames(true);  // as in every stepped run
    GameFixture::SetUp();
    Settle();
    HearStoreEvents();
  }
  // The analytics manager takes the store-event hook when it wakes: listen in front of it.
  void HearStoreEvents() {
    Utils::StoreEventReporter analytics = Utils::s_ReportStoreEvent;
    Utils::s_ReportStoreEvent = [this, analytics](std::string_view name, std::string_view value,
                                                  std::string_view second) {
      reported.push_back(std::string(name) + " " + std::string(value));
      if (analytics) analytics(name, value, second);
    };
  }
  void TearDown() override {
    GameFixture::TearDown();
    engine::VideoPlayer::SetWaitForFrames(false);
    engine::Application::SetUrlOpener({});
    Utils::s_ReportStoreEvent = {};
  }
  // Restarts over the same store: the next launch.
  void Relaunch() {
    auto prefs = Stop();
    Start(std::move(prefs));
    Settle();
    HearStoreEvents();
  }
  // The first level loaded, nobody but the test tapping, and the splash over everything gone.
  void Settle() {
    Frames(3);
    if (auto* standIns = m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()) {
      standIns->TapStartScreen = false;
    }
    UntilSplashIsGone();
  }
  // Taps reach the window once the splash over everything is gone.
  void UntilSplashIsGone() {
    for (int i = 0; i < 60 * 10; ++i) {
      const engine::SceneNode* splash = m_Engine->GetScene().FindNode("SplashBackground");
      if (!splash || !splash->ActiveInHierarchy()) return;
      Frames(1);
    }
    FAIL() << "the splash never went";
  }
  CrossPromoVid* Promo() { return m_Engine->GetScene().FindObjectOfType<CrossPromoVid>(); }
  GameManagerBase* Game() { return GameManagerBase::Instance(); }
  // One level played to its end, then the next level's load.
  void Play(char outcome) {
    Game()->StartGame();
    Frames(1);
    EXPECT_FALSE(Promo()->IsWindowOn()) << "on during play";
    if (outcome == 'W')
      Game()->LevelCompleted();
    else
      Game()->GameOver(true);
    Frames(1);
    Game()->ResetGame();
    Frames(2);
  }
  std::string Shown(const std::string& outcomes) {
    std::string seen;
    for (char c : outcomes) {
      Play(c);
      seen += Promo()->IsWindowOn() ? '+' : '.';
    }
    return seen;
  }
  std::vector<std::string> opened, reported;
};

TEST_F(CrossPromoGame, FirstLaunchWaitsForThreeWinsOrThreeLosses) {
  ASSERT_TRUE(Promo());
  EXPECT_FALSE(Promo()->IsWindowOn());
  // One window per game: each case is its own stretch of levels after the window last showed.
  struct Case {
    const char* outcomes;
    const char* shown;
  } cases[] = {
      {"WWW", "..+"},
      {"LLL", "..+"},
      {"WLWLW", "....+"},  // the counts are kept apart: two losses never add to three wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcomes);
    Promo()->m_GameOverCounter = Promo()->m_GameWonCounter = 0;
    Promo()->m_StartCounters = true;  // as after a close
    EXPECT_EQ(Shown(c.outcomes), c.shown);
  }
}

TEST_F(CrossPromoGame, SecondLaunchShowsAtOnceAndAfterACloseCountsAgain) {
  Relaunch();
  EXPECT_TRUE(Promo()->IsWindowOn()) << "the first load of a second launch shows it";
  EXPECT_EQ(Shown("W"), "+") << "not closed yet: every load shows it";
  Frames(20);  // the slide is over
  ASSERT_TRUE(tilefall::TapInterfaceObject("PromoCloseButton", 7));
  Frames(3);
  EXPECT_FALSE(Promo()->IsWindowOn());
  EXPECT_TRUE(Promo()->m_StartCounters);
  EXPECT_EQ(Shown("LLL"), "..+");
  EXPECT_EQ(Promo()->m_GameOverCounter, 0);  // zeroed by the showing
  EXPECT_FALSE(Promo()->m_StartCounters);
}

TEST_F(CrossPromoGame, ASecondShowingDuringTheSlideStartsNoSecondSlide) {
  Relaunch();
  engine::UiRect* panel = Promo()->m_Parent.Get();
  ASSERT_TRUE(panel);
  Frames(30);  // the start-up slide is over
  const float home = panel->AnchoredPosition.x;  // the authored place, in from the left edge
  ASSERT_GT(home, 0);
  GameManagerBase::OnLevelLoaded.Raise();
  EXPECT_FLOAT_EQ(panel->AnchoredPosition.x, -home) << "slides in from the mirrored place";
  Frames(6);
  const float midway = panel->AnchoredPosition.x;
  EXPECT_GT(midway, -home);
  EXPECT_LT(midway, home);
  GameManagerBase::OnLevelLoaded.Raise();
  EXPECT_FLOAT_EQ(panel->AnchoredPosition.x, midway) << "a second slide started";
  Frames(20);
  EXPECT_FLOAT_EQ(panel->AnchoredPosition.x, home);
  // A reset that cuts a slide short: the next one still ends at the authored place.
  GameManagerBase::OnLevelLoaded.Raise();
  Frames(5);
  Game()->ResetGame();
  Frames(30);
  EXPECT_FLOAT_EQ(panel->AnchoredPosition.x, home);
}

TEST_F(CrossPromoGame, ItsDrawsLeaveTheGamesRandomSourceAlone) {
  Relaunch();
  const engine::Random::State before = engine::Random::Global().GetState();
  for (int i = 0; i < 5; ++i) {
    Promo()->SetWindow(false);
    Promo()->SetWindow(true);
  }
  EXPECT_EQ(engine::Random::Global().GetState(), before);
  ASSERT_TRUE(Promo()->CurrentAd());
  EXPECT_FALSE(Promo()->m_Promotext->Value.empty());
}

TEST_F(CrossPromoGame, ThePlayButtonAndTheClipOpenThePromotedAppsStorePage) {
  Relaunch();
  ASSERT_TRUE(Promo()->IsWindowOn());
  for (const char* button : {"PromoPlayButton", "Promo Video"}) {
    SCOPED_TRACE(button);
    opened.clear();
    reported.clear();
    ASSERT_TRUE(tilefall::TapInterfaceObject(button, 7));
    Frames(3);
    const std::string id = Promo()->CurrentAd()->AndroidAppID;
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=" + id});
    EXPECT_EQ(reported, std::vector<std::string>{"OpenCrossPromoUrlStore " + id});
  }
  // Both stay wired to one listener each, however often the window was switched on.
  for (int i = 0; i < 4; ++i) {
    Promo()->SetWindow(false);
    Promo()->SetWindow(true);
  }
  Frames(2);
  opened.clear();
  ASSERT_TRUE(tilefall::TapInterfaceObject("PromoPlayButton", 7));
  Frames(3);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CrossPromoGame, TheWindowPlaysItsClipWhileOnAndStopsWhenALevelStarts) {
  Relaunch();
  engine::VideoPlayer* player = Promo()->m_VideoPlayer.Get();
  ASSERT_TRUE(player);
  Frames(10);
  EXPECT_TRUE(player->IsPlaying()) << player->Error();
  EXPECT_GT(player->FramesShown(), 0u);
  Game()->StartGame();
  Frames(1);
  EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
