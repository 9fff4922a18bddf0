// The rate-us popup: when it shows, its black list, its three answers and their stars, where it
// draws, that it keeps taps from what lies under it, and that headless runs get past it.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/GameSettings.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/platform/Application.h"
#include "engine/ui/Ui.h"
#include "services/AnalyticsFixture.h"
#include "services/InteractionManager.h"
#include "services/RateUsPopUp.h"

namespace tilefall::testing {
namespace {

using VantrelSDKSlim::ePopupMode;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::GameSettings;
using VantrelSDKSlim::RateUsPopUp;

class RateUsPopUpTest : public AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    engine::Application::SetUrlOpener([this](std::string_view url) {
      m_Opened.emplace_back(url);
      return true;
    });
    StandIns(false);
    Seconds(1);
  }
  // The opener captures this fixture, so it is taken out before the game stops and the fixture is
  // destroyed.
  void TearDown() override {
    engine::Application::SetUrlOpener({});
    AnalyticsFixture::TearDown();
  }
  void StandIns(bool on) {
    if (engine::SceneNode* n = m_Engine->GetScene().FindNode("ScreenStandIns")) n->SetActive(on);
  }
  // Null when the scene has no interaction manager. Don't keep the result across a restart, which
  // builds a new scene.
  RateUsPopUp* Popup() {
    auto* interaction = m_Engine->GetScene().FindObjectOfType<VantrelSDKSlim::InteractionManager>();
    return interaction ? interaction->RateUsPopup.Get() : nullptr;
  }
  std::string BlackList() { return Prefs().GetString(RateUsPopUp::kBlackListKey, ""); }
  // Completes the level stored as `level`, as the game does.
  void Complete(int level) {
    // SimulateLevelCompleted takes no level, so the stored one must be set first: it is what the
    // popup compares with its list.
    Storage()->SetCurrentLevel(level);
    GameManagerBase::Instance()->SimulateLevelCompleted();
  }
  static void Click(engine::Button* b) {
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(b, nullptr);
    b->OnPointerClick(engine::PointerEventData{});
  }
  // The index counts from zero, so Star(4) gives five stars. A place outside the list throws
  // instead of tapping nothing.
  void Star(int index) { Click(Popup()->StarsButtons.at(static_cast<size_t>(index)).Get()); }
  // Keeps log order and returns only the parameters, so an answer reported twice shows up as two
  // entries.
  std::vector<nlohmann::ordered_json> RateUsMetrics() {
    std::vector<nlohmann::ordered_json> out;
    for (auto& j : Lines("event-metrics", "ReportEvent"))
      if (j["name"] == "rate_us") out.push_back(j["params"]);
    return out;
  }

  std::vector<std::string> m_Opened;
};

TEST_F(RateUsPopUpTest, ItShowsAtItsLevelsAndMomentOnceEach) {
  struct Step {
    int level;
    ePopupMode mode;
    bool shown;
    const char* blackList;  // after the step
  };
  // The shipped levels 6, 15, 25 at the level's completion.
  const Step steps[] = {
      {6, ePopupMode::LevelLoad, false, ""},
      {5, ePopupMode::LevelComplete, false, ""},
      {6, ePopupMode::LevelComplete, true, "_6_"},
      {6, ePopupMode::LevelComplete, false, "_6_"},
      {15, ePopupMode::LevelComplete, true, "_6__15_"},
      {16, ePopupMode::LevelComplete, false, "_6__15_"},
      {25, ePopupMode::LevelComplete, true, "_6__15__25_"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Popup()->TryShowRateUsOnSpecificLevel(s.level, s.mode), s.shown) << s.level;
    EXPECT_EQ(Popup()->IsOpen(), s.shown) << s.level;
    EXPECT_EQ(BlackList(), s.blackList) << s.level;
    // Without the close, a popup opened by one step would still be open when the next step expects
    // it shut, as between the two completions of level 6.
    Popup()->CloseRateUs();
  }
}

TEST_F(RateUsPopUpTest, ALevelIsBlackListedOnlyByItsOwnEntry) {
  // These levels share digits on purpose. A search for a bare "5" or "51" would hit the stored
  // "_15__515_", so the underscores on both sides have to be part of what is searched for.
  GameSettings::Instance()->RateUs.RateUsLevels = {5, 15, 51};
  Prefs().SetString(RateUsPopUp::kBlackListKey, "_15__515_");
  EXPECT_TRUE(Popup()->TryShowRateUsOnSpecificLevel(5, ePopupMode::LevelComplete)) << "\"_15_\" holds no \"_5_\"";
  Popup()->CloseRateUs();
  EXPECT_FALSE(Popup()->TryShowRateUsOnSpecificLevel(15, ePopupMode::LevelComplete));
  EXPECT_TRUE(Popup()->TryShowRateUsOnSpecificLevel(51, ePopupMode::LevelComplete)) << "\"_515_\" holds no \"_51_\"";
}

TEST_F(RateUsPopUpTest, WithTheRemoteSwitchOffNothingShowsAndNothingIsBlackListed) {
  // Level 6 is a listed level, so the switch alone keeps the popup away. The empty black list
  // means the level is not used up while the switch is off.
  VantrelSDKSlim::RemoteSettingsManager::Instance()->m_FirebaseRemoteConfig.IsRateUsEnabled.SetValue(false);
  Complete(6);
  EXPECT_FALSE(Popup()->IsOpen());
  EXPECT_EQ(BlackList(), "");
}

TEST_F(RateUsPopUpTest, CompletingLevelSixThroughTheGameOpensItAndLoadingItDoesNot) {
  Storage()->SetCurrentLevel(6);
  GameManagerBase::Instance()->ResetGame();  // loads level 6
  EXPECT_FALSE(Popup()->IsOpen());
  GameManagerBase::Instance()->SimulateLevelCompleted();
  EXPECT_TRUE(Popup()->IsOpen());
  EXPECT_EQ(BlackList(), "_6_");
}

TEST_F(RateUsPopUpTest, TheAnswersReportThemselvesAndOnlyFiveStarsAndYesOpenTheStore) {
  struct Case {
    const char* what;
    std::vector<int> stars;  // star buttons tapped, in order
    const char* answer;      // "Later", "No", "Yes"
    // A string for "Later" and "No", but a number for "Yes": the count of stars.
    nlohmann::ordered_json result;
    bool allowedAfter;
    bool storeOpened;
  };
  const std::vector<Case> cases = {
      {"later", {}, "Later", "Later", true, false},
      {"no after stars", {4}, "No", "No", false, false},
      {"four stars and yes", {4, 3}, "Yes", 4, false, false},
      {"five stars and yes", {1, 4}, "Yes", 5, false, true},
      {"back down to one star", {4, 0}, "Yes", 1, false, false},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh game and log. Otherwise level 6 would already be black-listed, a
    // "No" would forbid all later cases, and the metric count below would include earlier answers.
    Stop();
    m_Log.reset();
    StartWith({});
    StandIns(false);
    m_Opened.clear();
    Seconds(1);
    Complete(6);
    ASSERT_TRUE(Popup()->IsOpen()) << c.what;
    EXPECT_FALSE(Popup()->ButtonYes->IsInteractable()) << c.what << ": no stars, no yes";
    // The last tap decides, not the highest: {4, 0} goes up to five stars and ends at one.
    for (int s : c.stars) Star(s);
    engine::Button* answer = std::string(c.answer) == "Later" ? Popup()->ButtonLater.Get()
                             : std::string(c.answer) == "No"  ? Popup()->ButtonNo.Get()
                                                              : Popup()->ButtonYes.Get();
    Click(answer);
    EXPECT_FALSE(Popup()->IsOpen()) << c.what;
    const auto reported = RateUsMetrics();
    ASSERT_EQ(reported.size(), 1u) << c.what;
    EXPECT_EQ(reported[0]["rate_result"], c.result) << c.what;
    EXPECT_EQ(RateUsPopUp::IsAllowedToShow(), c.allowedAfter) << c.what;
    EXPECT_EQ(m_Opened, c.storeOpened ? std::vector<std::string>{"market://details?id=com.vantrel.tilefall"}
                                      : std::vector<std::string>{})
        << c.what;
    // After "Yes" or "No" no other level ever shows it; after "Later" the next listed level does.
    EXPECT_EQ(Popup()->TryShowRateUsOnSpecificLevel(15, ePopupMode::LevelComplete), c.allowedAfter) << c.what;
  }
}

TEST_F(RateUsPopUpTest, AStarsPlaceIsItsIndexInTheListNotAmongItsSiblings) {
  Complete(6);
  ASSERT_EQ(Popup()->StarsButtons.size(), 5u);
  // The row's background is the stars' first sibling.
  ASSERT_EQ(Popup()->StarsButtons[2]->Node()->SiblingIndex(), 3);
  // The third button has list index 2 but sibling index 3, so counting by siblings would give four
  // stars instead of three.
  Star(2);
  EXPECT_EQ(Popup()->NumberOfStars(), 3);
  EXPECT_FALSE(Popup()->IsFiveStars());
  EXPECT_TRUE(Popup()->ButtonYes->IsInteractable());
}

TEST_F(RateUsPopUpTest, WithoutStarImagesYesNeverOpensTheStore) {
  Complete(6);
  // With the images gone there is nothing to count stars by, and that must not pass for a full
  // rating.
  Popup()->Stars.clear();
  Click(Popup()->ButtonYes.Get());  // not yet tappable: nothing happens
  // Forced on because no star was tapped, and a click on a disabled button is ignored.
  Popup()->ButtonYes->Interactable = true;
  Click(Popup()->ButtonYes.Get());
  EXPECT_TRUE(m_Opened.empty());
  EXPECT_FALSE(Popup()->IsOpen());
}

TEST_F(RateUsPopUpTest, ItDrawsAboveTheMenusAndBelowTheFlyingCoinsAndTakesTheTapsBelow) {
  // A missing node or canvas gives a very low order, so a lost popup canvas fails the first
  // comparison instead of crashing the test.
  auto order = [&](const char* name) {
    engine::SceneNode* n = m_Engine->GetScene().FindNode(name);
    return n && n->GetComponent<engine::Canvas>() ? n->GetComponent<engine::Canvas>()->SortingOrder : -99999;
  };
  EXPECT_GT(order("Rate Us Canvas"), order("MenuScreens"));
  EXPECT_LT(order("Rate Us Canvas"), order("Collectable Fly Canvas"));

  Seconds(3);  // past the splash, the start screen takes taps
  Popup()->ShowRateUs();
  ASSERT_EQ(GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Idle);
  // True here only means that the tap was sent at the button's place. Who received it shows in the
  // game state, which must stay Idle.
  ASSERT_TRUE(TapInterfaceObject("Tap To Start Button", 7));
  Frames(3);
  EXPECT_EQ(GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Idle) << "the veil took the tap";
  Popup()->CloseRateUs();
  // The same tap now starts the level, which proves that the open popup, and not the timing or the
  // place, held back the first one.
  ASSERT_TRUE(TapInterfaceObject("Tap To Start Button", 7));
  Frames(3);
  EXPECT_EQ(GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Playing);
}

TEST_F(RateUsPopUpTest, AHeadlessRunAnswersLaterAndPlaysOn) {
  StandIns(true);
  Complete(6);
  ASSERT_TRUE(Popup()->IsOpen());
  GameManagerBase::Instance()->ResetGame();  // the batch's next level
  Seconds(3);
  EXPECT_FALSE(Popup()->IsOpen());
  EXPECT_EQ(RateUsMetrics().at(0)["rate_result"], "Later");
  EXPECT_EQ(GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Playing) << "the next level started";
  EXPECT_TRUE(m_Opened.empty()) << "headless answers never open a page";
}

}  // namespace
}  // namespace tilefall::testing
