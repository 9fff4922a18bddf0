// What the analytics manager sends: level labels, the launch event's timing, the level road
// through the game loop, advert outcomes, store pages, pauses and the remote update.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/AdsManager.h"
#include "core/GameManagerBase.h"
#include "core/Utils.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/DevError.h"
#include "services/AnalyticsFixture.h"

namespace tilefall::testing {
namespace {

using VantrelSDKSlim::AdsManagerBase;
using VantrelSDKSlim::AnalyticsManager;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::IAdNetworkError;

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The frame of the first design event of that name, or -1.
long long FrameOf(const std::vector<nlohmann::ordered_json>& lines, const std::string& name) {
  // Lines come in the order they were logged, so the first match is the earliest event.
  for (const auto& j : lines)
    if (j["call"] == "AddDesignEvent" && j["name"] == name) return j["frame"];
  return -1;
}

class AnalyticsManagerTest : public AnalyticsFixture {
 protected:
  void SetUp() override {
    // This starts a complete game with the authored settings. Tests that need other settings throw
    // it away through StartOver.
    AnalyticsFixture::SetUp();
    // Nobody taps in these tests: the level road is driven by hand.
    if (engine::SceneNode* standIns = m_Engine->GetScene().FindNode("ScreenStandIns")) standIns->SetActive(false);
    Frames(2);  // the manager's first frame hears the adverts
  }
  // Replaces the running game with a fresh one. The set callback changes the manager after the
  // scene is built but before it loads, so the manager starts with those values. Unlike SetUp,
  // this runs no frames: a test that needs the advert subscriptions or started services must call
  // Frames itself.
  void StartOver(std::function<void(AnalyticsManager&)> set, bool remote = false) {
    // The game stops before its log goes, because the analytics services hold plain pointers to
    // that log until StartWith replaces them.
    Stop();
    m_Log.reset();
    StartWith(
        [&](engine::Scene& scene) {
          if (auto* a = scene.FindObjectOfType<AnalyticsManager>()) set(*a);
        },
        remote);
    if (engine::SceneNode* standIns = m_Engine->GetScene().FindNode("ScreenStandIns")) standIns->SetActive(false);
  }
};

TEST_F(AnalyticsManagerTest, TheReportedLevelFollowsTheLevelBaseAndLabelsHaveTwoDigits) {
  struct Case {
    bool zeroBased;
    int stored;
    const char* label;
    int reported;
  };
  // A zero-based level is reported one higher, so stored 7 gives 8 and label "08". Two digits are
  // a minimum width, not a limit: stored 99 gives "100".
  const Case cases[] = {
      {true, 7, "08", 8}, {false, 7, "07", 7}, {false, 1, "01", 1}, {false, 105, "105", 105}, {true, 99, "100", 100}};
  for (const Case& c : cases) {
    // The flag is changed on the running manager with no restart, so it has to be read at each
    // report rather than once at start.
    Analytics()->IsCurrentLevelZeroBased = c.zeroBased;
    Storage()->SetCurrentLevel(c.stored);
    const size_t mark = Mark();
    Analytics()->LevelStarted();
    const auto lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["name"], std::string("LevelStarted:LevelId:") + c.label);
    EXPECT_EQ(lines[1]["name"], std::string("Start:") + c.label);
    EXPECT_EQ(lines[2]["name"], "level_start");
    EXPECT_EQ(lines[2]["params"]["level"], c.reported);
    // The lines are parsed as ordered_json, which keeps keys as written; plain json would sort
    // them and hide the order.
    EXPECT_EQ(lines[2]["params"].begin().key(), "level") << "the level comes first";
    // The flush has to follow the events, or they would wait in the buffer for a later one.
    EXPECT_EQ(lines[3]["call"], "SendEventsBuffer");
  }
}

TEST_F(AnalyticsManagerTest, TheShippedLevelBaseReportsTheStoredLevel) {
  // No tweak has touched the manager here, so this is the value the authored scene gives it. With
  // a zero-based level the stored 6 would be reported as 7.
  EXPECT_FALSE(Analytics()->IsCurrentLevelZeroBased);
  Storage()->SetCurrentLevel(6);
  EXPECT_EQ(Analytics()->CurrentLevel(), 6);
}

TEST_F(AnalyticsManagerTest, TheLaunchEventWaitsTwoSecondsFromTheFirstFrameOrFromTheRemoteService) {
  using Flags = VantrelSDKSlim::eAnalyticsServices;
  struct Case {
    const char* what;
    int flags;
    bool remote;
    bool sent;
  };
  // With only game events enabled nothing waits for remote config. With all flags set the launch
  // event needs the remote service to be ready, and without one it stays unsent. The last row
  // takes game events out by subtraction, which clears just that flag as long as ALL contains it.
  const Case cases[] = {
      {"game events alone", static_cast<int>(Flags::GameAnalytics), false, true},
      {"all, no remote service", static_cast<int>(Flags::ALL), false, false},
      {"all, remote service ready", static_cast<int>(Flags::ALL), true, true},
      {"all but game events", static_cast<int>(Flags::ALL) - static_cast<int>(Flags::GameAnalytics), false, false},
  };
  // Each StartOver gives the engine a new, empty preference store, so the launch count is 1 in
  // every case.
  const std::string launch = "LogAppLaunchEvent:GameLaunchCount:1";
  for (const Case& c : cases) {
    StartOver([&](AnalyticsManager& a) { a.AnalyticsServices = c.flags; }, c.remote);
    // At 60 frames a second this is 114 frames, a little short of the 120 the delay takes.
    Seconds(1.9);
    EXPECT_EQ(FrameOf(Lines(), launch), -1) << c.what << ": not before 2 s";
    // Runs on to 9.9 s in total, long enough to show that an unsent event stays unsent and a sent
    // one is not repeated.
    Seconds(8);
    const long long at = FrameOf(Lines(), launch);
    if (!c.sent) {
      EXPECT_EQ(at, -1) << c.what;
      continue;
    }
    ASSERT_GE(at, 0) << c.what;
    // Frame 1 is the manager's first; a ready service waits its init latency first (0.1 s to 0.4 s).
    if (c.remote) {
      // Together the bounds allow frames 127 to 148: 6 frames are the shortest latency of 0.1 s,
      // and 27 are the 24 frames of 0.4 s with three to spare.
      EXPECT_GE(at, 1 + 120 + 6) << c.what;
      EXPECT_LE(at, 1 + 120 + 27) << c.what;  // 0.4 s, and the frame that delivers it
    } else {
      // Accepts frames 119 to 123, so a frame or two of rounding in the two-second wait does no
      // harm.
      EXPECT_NEAR(static_cast<double>(at), 1 + 120, 2) << c.what;
    }
    const std::vector<std::string> names = DesignEvents();
    const auto again = std::count(names.begin(), names.end(), launch);
    EXPECT_EQ(again, 1) << c.what << ": once per run";
  }
}

TEST_F(AnalyticsManagerTest, TheLaunchEventSurvivesAGameResetsKillOfTweens) {
  StartOver([](AnalyticsManager& a) {
    a.AnalyticsServices = static_cast<int>(VantrelSDKSlim::eAnalyticsServices::GameAnalytics);
  });
  // Half a second in, the launch event is still waiting, so the reset falls in the middle of its
  // delay. The three seconds afterwards exceed the whole delay, so the test also passes if the
  // reset starts the wait again.
  Frames(30);
  GameManagerBase::Instance()->ResetGame();
  Seconds(3);
  EXPECT_TRUE(Has(DesignEvents(), "LogAppLaunchEvent:GameLaunchCount:1"));
}

TEST_F(AnalyticsManagerTest, EachLevelStepSendsItsEventsThroughTheGameLoop) {
  GameManagerBase* gm = GameManagerBase::Instance();
  const size_t mark = Mark();
  gm->StartGame();
  gm->LevelCompleted();  // level 1 won; the stored level moves to 2
  // The reset itself sends no event: in the expected list the win of level 1 is followed directly
  // by the start of level 2.
  gm->ResetGame();
  gm->StartGame();
  // One continue is allowed, so the next GameOver(false) sends nothing and LevelContinue sends
  // only its own event. The failure events come once, from GameOver(true).
  gm->SetMaxContinueAmount(1);
  gm->GameOver(false);  // a revive is offered: no failure yet
  gm->LevelContinue();
  gm->GameOver(true);
  std::vector<std::string> got;
  // Flushes are left out because they are not events. A result is added to the name, giving
  // "level_finish/win" or "level_finish/lose", since the name alone would not tell the two apart.
  for (const auto& j : LinesSince(mark))
    if (j["call"] != "SendEventsBuffer")
      got.push_back(j["name"].get<std::string>() +
                    (j["params"].contains("result") ? "/" + j["params"]["result"].get<std::string>() : ""));
  const std::vector<std::string> expected = {"LevelStarted:LevelId:01",
                                             "Start:01",
                                             "level_start",
                                             "LevelCompleted:LevelId:01",
                                             "Complete:01",
                                             "level_finish/win",
                                             "LevelStarted:LevelId:02",
                                             "Start:02",
                                             "level_start",
                                             "LevelContinued:LevelId:02",
                                             "LevelFailed:LevelId:02",
                                             "Fail:02",
                                             "level_finish/lose"};
  EXPECT_EQ(got, expected);
}

TEST_F(AnalyticsManagerTest, EveryAdvertOutcomeIsReportedToItsServices) {
  struct Case {
    const char* what;
    // The banner switch governs banner reports to attribution too: with banners off and
    // attribution on, a shown banner sends nothing at all.
    bool banners, attribution;
    // Kept as a function because the event must be raised after StartOver has built this case's
    // manager and it has subscribed.
    std::function<void()> raise;
    std::vector<std::string> lines;  // "service name"
  };
  const IAdNetworkError error(-5, "no fill");
  // The placement is a field of the shared event object, not an argument of the event, so it must
  // be set before raising. The generic parameter lets one helper serve all three advert types.
  auto placement = [](auto& events, const char* p) { events.PlacementId = p; };
  // A shown interstitial or an earned reward sends a second design event ending in the placement,
  // while a failure sends only its outcome. Event metrics hear of interstitials and rewards but
  // not of banners. The spelling is part of the expectation: rewards end in True or False, the
  // other two types in true or false.
  const std::vector<Case> cases = {
      {"interstitial shown",
       false,
       false,
       [&] {
         placement(AdsManagerBase::InterstitialEventsGlobal, "LevelEnd");
         AdsManagerBase::InterstitialEventsGlobal.OnShownSuccess();
       },
       {"game-events ad_show:interstitial:true", "game-events ad_show:interstitial:LevelEnd",
        "event-metrics video_ads_watch"}},
      {"interstitial failed",
       false,
       false,
       [&] {
         placement(AdsManagerBase::InterstitialEventsGlobal, "LevelEnd");
         AdsManagerBase::InterstitialEventsGlobal.OnShownFailed(error);
       },
       {"game-events ad_show:interstitial:false", "event-metrics video_ads_watch"}},
      {"reward earned",
       false,
       false,
       [&] {
         placement(AdsManagerBase::RewardVideoEventsGlobal, "Revive");
         AdsManagerBase::RewardVideoEventsGlobal.OnSuccess();
       },
       {"game-events ad_show:rewardVideo:True", "game-events ad_show:rewardVideo:Revive",
        "event-metrics video_ads_watch"}},
      {"reward failed",
       false,
       false,
       [&] {
         placement(AdsManagerBase::RewardVideoEventsGlobal, "Revive");
         AdsManagerBase::RewardVideoEventsGlobal.OnFailed(error);
       },
       {"game-events ad_show:rewardVideo:False", "event-metrics video_ads_watch"}},
      {"banner shown, not reported",
       false,
       true,
       [&] {
         placement(AdsManagerBase::BannerEventsGlobal, "Bottom");
         AdsManagerBase::BannerEventsGlobal.OnShown();
       },
       {}},
      {"banner shown, reported",
       true,
       false,
       [&] {
         placement(AdsManagerBase::BannerEventsGlobal, "Bottom");
         AdsManagerBase::BannerEventsGlobal.OnShown();
       },
       {"game-events ad_show:banner:true"}},
      {"banner failed, also to attribution",
       true,
       true,
       [&] {
         placement(AdsManagerBase::BannerEventsGlobal, "Bottom");
         AdsManagerBase::BannerEventsGlobal.OnFailed(error);
       },
       {"game-events ad_show:banner:false", "attribution ad_show"}},
      {"interstitial shown, also to attribution",
       false,
       true,
       [&] {
         placement(AdsManagerBase::InterstitialEventsGlobal, "LevelEnd");
         AdsManagerBase::InterstitialEventsGlobal.OnShownSuccess();
       },
       {"game-events ad_show:interstitial:true", "game-events ad_show:interstitial:LevelEnd",
        "event-metrics video_ads_watch", "attribution ad_intersititial", "attribution ad_show"}},
  };
  for (const Case& c : cases) {
    StartOver([&](AnalyticsManager& a) {
      a.SendAdsBannersEvents = c.banners;
      a.SendAdsEventsAppsFlyer = c.attribution;
    });
    Frames(2);  // subscribed, and the attribution service started
    // Marked after the two frames, so lines written while the services start are not counted as
    // advert reports.
    const size_t mark = Mark();
    c.raise();
    std::vector<std::string> got;
    // Keeps one sending call for each of the three services and drops the rest, such as flushes.
    // The comparison below also fixes the order in which the services are told.
    for (const auto& j : LinesSince(mark))
      if (j["call"] == "AddDesignEvent" || j["call"] == "ReportEvent" || j["call"] == "SendEvent")
        got.push_back(j["service"].get<std::string>() + " " + j["name"].get<std::string>());
    EXPECT_EQ(got, c.lines) << c.what;
    // An event over its limits is still logged under its name, so matching names alone would not
    // prove that it was accepted.
    for (const auto& j : LinesSince(mark)) EXPECT_FALSE(j.contains("rejected")) << c.what << ": " << j.dump();
  }
  // These event objects are global and outlive each restarted game, so a placement left here would
  // reach later tests.
  AdsManagerBase::InterstitialEventsGlobal.PlacementId = VantrelSDKSlim::kNoPlacement;
  AdsManagerBase::RewardVideoEventsGlobal.PlacementId = VantrelSDKSlim::kNoPlacement;
  AdsManagerBase::BannerEventsGlobal.PlacementId = VantrelSDKSlim::kNoPlacement;
}

TEST_F(AnalyticsManagerTest, AnAttributionFailureCarriesTheErrorAndTheNetworkName) {
  StartOver([](AnalyticsManager& a) { a.SendAdsEventsAppsFlyer = true; });
  // Raised any earlier, the event would find no subscribed manager.
  Frames(2);
  AdsManagerBase::RewardVideoEventsGlobal.PlacementId = "Shop";
  AdsManagerBase::RewardVideoEventsGlobal.OnFailed(IAdNetworkError(509, "expired"));
  AdsManagerBase::RewardVideoEventsGlobal.PlacementId = VantrelSDKSlim::kNoPlacement;
  const auto sent = Lines("attribution", "SendEvent");
  ASSERT_EQ(sent.size(), 1u);
  // Converted to plain json, which sorts its keys, so the comparison ignores the order they were
  // sent in. The values are all strings: error code 509 arrives as "509" and the outcome as
  // "false".
  EXPECT_EQ(nlohmann::json(sent[0]["params"]), nlohmann::json({{"ErrCode", "509"},
                                                               {"ErrDesc", "expired"},
                                                               {"Network", "ironSource"},
                                                               {"Placement", "Shop"},
                                                               {"Success", "false"},
                                                               {"Type", "reward"}}));
}

TEST_F(AnalyticsManagerTest, APlacementThatIsNotUtf8IsWrittenReplaced) {
  // Neither byte is valid here: 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte character
  // that has no second byte. Each is replaced on its own by U+FFFD, written EF BF BD, so the
  // expected name holds two of them.
  AdsManagerBase::InterstitialEventsGlobal.PlacementId = "Level\xFF\xC3";
  // The JSON library throws by default when it writes a string that is not UTF-8, so the text has
  // to be repaired before it is logged.
  EXPECT_NO_THROW(AdsManagerBase::InterstitialEventsGlobal.OnShownSuccess());
  AdsManagerBase::InterstitialEventsGlobal.PlacementId = VantrelSDKSlim::kNoPlacement;
  EXPECT_TRUE(Has(DesignEvents(), "ad_show:interstitial:Level\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST_F(AnalyticsManagerTest, StorePagesOpenedByTheUtilitiesAreReported) {
  std::vector<std::string> opened;
  // Stands in for the platform's opener: it records the address and reports success, so nothing
  // really opens. It refers to a local list and must therefore be removed before the test returns.
  engine::Application::SetUrlOpener([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  VantrelSDKSlim::Utils::OpenUrlStore("com.example.game", "1");
  VantrelSDKSlim::Utils::OpenCrossPromoUrlStore("com.example.other", "2");
  VantrelSDKSlim::Utils::OpenUrlStore("", "3");  // no id: nothing opens, nothing is said
  engine::Application::SetUrlOpener({});
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.example.game",
                                              "market://details?id=com.example.other"}));
  const auto names = DesignEvents();
  EXPECT_TRUE(Has(names, "OpenStoreURL:com.example.game:None"));
  EXPECT_TRUE(Has(names, "OpenCrossPromoUrlStore:com.example.other:None"));
  // Counting every name that begins with "Open" shows that the call with an empty id added no
  // third event.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Open", 0) == 0; }), 2);
}

TEST_F(AnalyticsManagerTest, PauseAndResumeAreReportedAndResumeActivatesTheSocialServiceAgain) {
  Frames(2);  // the social service has started
  const size_t mark = Mark();
  // No frame runs between the two calls or before the lines are read, so the reports have to be
  // made inside SetPaused itself.
  m_Engine->SetPaused(true);
  m_Engine->SetPaused(false);
  std::vector<std::string> got;
  for (const auto& j : LinesSince(mark))
    got.push_back(j["service"].get<std::string>() + " " + j["name"].get<std::string>());
  // All lines since the mark are compared without a filter, so this also shows that pausing sends
  // nothing to the social service.
  EXPECT_EQ(got, (std::vector<std::string>{"game-events OnApplicationPause:True:None",
                                           "game-events OnApplicationPause:False:None", "social ActivateApp"}));
}

TEST_F(AnalyticsManagerTest, ARemoteUpdateSetsTheConfigVersionDimension) {
  // Raising the event by hand takes the place of a real fetch; the manager answers within the
  // call, so no frame is needed.
  VantrelSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(true);
  const auto dims = Lines("game-events", "SetCustomDimension01");
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0]["params"]["value"], "ConfigVersion_0.1");
  EXPECT_TRUE(Has(DesignEvents(), "ConfigVersion_0.1"));
}

TEST_F(AnalyticsManagerTest, ARepeatedEventMetricsKeyTakesTheLastValueInItsFirstPlace) {
  Storage()->SetCurrentLevel(3);
  // The manager puts the level first, here the stored 3, and the caller's "level" replaces that
  // value with 9 in the same place. Likewise "a" keeps its position before "b" but ends with 2.
  Analytics()->LogAppMetricaEvent(
      "custom", {{"a", int64_t{1}}, {"b", std::string("x")}, {"a", int64_t{2}}, {"level", int64_t{9}}});
  const auto lines = Lines("event-metrics", "ReportEvent");
  ASSERT_FALSE(lines.empty());
  // Compared as text, because the order of the keys matters here as much as their values.
  const std::string params = lines.back()["params"].dump();
  EXPECT_EQ(params, R"({"level":9,"a":2,"b":"x"})");
  EXPECT_EQ(lines.back()["params"].size(), 3u);
}

}  // namespace
}  // namespace tilefall::testing

namespace tilefall::testing {
namespace {

// An event over its service's limits is still written, with its reason, and a development
// build says so; the game goes on.
TEST_F(AnalyticsManagerTest, AnEventOverItsLimitsIsWrittenRejectedAndADevelopmentBuildSaysSo) {
  std::vector<std::string> reported;
  // SetHandler hands back the previous handler, which is restored below because this one writes to
  // a local list.
  auto old = engine::DevError::SetHandler([&](std::string_view line) { reported.emplace_back(line); });
  // 200 characters break two limits at once: the design event's name may have 150 and the
  // event-metrics value 100. The outcome event without the placement stays short and is accepted,
  // so two of the events are rejected.
  AdsManagerBase::InterstitialEventsGlobal.PlacementId = std::string(200, 'p');
  AdsManagerBase::InterstitialEventsGlobal.OnShownSuccess();
  AdsManagerBase::InterstitialEventsGlobal.PlacementId = VantrelSDKSlim::kNoPlacement;
  engine::DevError::SetHandler(old);
  std::vector<std::string> rejected;
  for (const auto& j : Lines())
    if (j.contains("rejected")) rejected.push_back(j["service"].get<std::string>() + " " + j["rejected"].get<std::string>());
  EXPECT_EQ(rejected, (std::vector<std::string>{"game-events name longer than 150",
                                                "event-metrics value of \"placement\" longer than 100"}));
  ASSERT_EQ(reported.size(), 2u);
  // Only the start of the message is matched, which leaves the rest of its wording free to change.
  EXPECT_NE(reported[0].find("game-events event \"ad_show:interstitial:ppp"), std::string::npos) << reported[0];
}

}  // namespace
}  // namespace tilefall::testing
