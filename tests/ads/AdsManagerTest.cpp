// The ads manager over a fake adapter whose "loaded" answers the test sets, in the whole game:
// every order of the reward-video callbacks, the request answers, the pacing of interstitials,
// the availability broadcast and the count-down before an interstitial.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AdsMediationConfig.h"
#include "core/ConfigSections.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

// An adapter that hands the test every request object and answers "loaded" as told.
class FakeNetwork : public IMediationNetwork {
 public:
  // What the two availability questions answer. Loading does not change them; the test sets them
  // by hand.
  bool InterstitialReady = true, VideoReady = true;
  bool InitAnswers = true;  // Init reports ready at once
  bool PlayInterstitials = true;  // a shown interstitial opens, displays and closes at once
  int Inits = 0, Loads = 0, Banners = 0, DebuggerOpened = 0;
  // One entry per show request that reached the adapter, holding its dummy flag; an empty list
  // therefore proves that nothing was asked for.
  std::vector<bool> InterstitialDummyFlags, VideoDummyFlags;
  // The latest request objects. Sharing ownership lets a test raise callbacks on them long after
  // the manager has moved on.
  std::shared_ptr<RewardVideoEvents> Video;
  std::shared_ptr<InterstitialEvents> Interstitial_;
  std::function<void()> InitCallback;
  engine::Event<> ready, initialized;

  bool IsInit() const override { return m_Init; }
  void SetIsInit(bool v) override { m_Init = v; }
  // The callback is kept, so with InitAnswers off a test can report ready later through
  // ReportReady.
  void Init(std::function<void()> cb) override {
    ++Inits;
    InitCallback = std::move(cb);
    if (InitAnswers) ReportReady();
  }
  // Returns the switches, counters and recorded requests to their starting values. Handlers on the
  // two events and the stored callback stay; the next Init replaces the callback.
  void Reset() {
    InterstitialReady = VideoReady = InitAnswers = PlayInterstitials = true;
    Inits = Loads = Banners = DebuggerOpened = 0;
    InterstitialDummyFlags.clear();
    VideoDummyFlags.clear();
    Video.reset();
    Interstitial_.reset();
    m_Init = false;
  }
  // The flag is set before the callback runs, so code called from it already sees an initialized
  // adapter.
  void ReportReady() {
    m_Init = true;
    if (InitCallback) InitCallback();
  }
  void SetRefs() override {}
  bool IsInterstitialAvailable() override { return InterstitialReady; }
  bool IsRewardVideoAvailable() override { return VideoReady; }
  // Reports the banner as shown within the call, so no frame has to pass before a test can count
  // it.
  void ShowBanner(std::shared_ptr<BannerEvents> e) override {
    ++Banners;
    e->OnShown();
  }
  // The request is recorded before the early return, so one that is held open or is a dummy can
  // still be inspected and driven by hand. Otherwise the whole advert plays inside this call, and
  // its callbacks have run when it returns.
  void ShowInterstitial(std::shared_ptr<InterstitialEvents> e, bool dummy) override {
    InterstitialDummyFlags.push_back(dummy);
    Interstitial_ = e;
    if (!PlayInterstitials || dummy) return;
    e->OnOpened();
    e->OnShownSuccess();
    e->OnClosed();
  }
  // Raises nothing itself: the order of the reward-video callbacks is left to each test.
  void ShowRewardVideo(std::shared_ptr<RewardVideoEvents> e, bool dummy) override {
    VideoDummyFlags.push_back(dummy);
    Video = e;
  }
  void HideBanner() override {}
  void DestroyBanner() override {}
  // Counts the request without making anything available, so tests can tell "a load was asked for"
  // from "an advert is ready".
  void LoadInterstitial() override { ++Loads; }
  void ShowMediationDebugger() override { ++DebuggerOpened; }
  void OnApplicationPause(bool) override {}
  engine::Event<>& OnInterstitialAdReadyEvent() override { return ready; }
  engine::Event<>& OnInitializedCallback() override { return initialized; }
  IBanner* Banner() override { return nullptr; }
  IInterstitial* Interstitial() override { return nullptr; }
  IRewardVideo* RewardVideo() override { return nullptr; }

 private:
  bool m_Init = false;
};

// Counts what the batch counts.
struct Tallies : engine::Object {
  // `shown` and `watched` are about reward videos; `granted` counts rewards paid out, which can
  // differ from `watched` when a close reports the reward before the reward callback comes.
  int interstitials = 0, shown = 0, watched = 0, granted = 0;
  void Clear() { interstitials = shown = watched = granted = 0; }
  void On(eAdTally t) {
    switch (t) {
      case eAdTally::InterstitialShown: ++interstitials; break;
      case eAdTally::RewardedShown: ++shown; break;
      case eAdTally::RewardedWatched: ++watched; break;
      case eAdTally::RewardGranted: ++granted; break;
    }
  }
};

class AdsManagerTest : public tilefall::testing::GameFixture {
 protected:
  // The base set-up comes first because Unplug needs a running game with its ads manager. The
  // tallies are attached before any test plugs in the fake, so they count from its first advert.
  void SetUp() override {
    GameFixture::SetUp();
    AdsManagerBase::OnAdTally.Add(&m_Tallies, &Tallies::On);
    Unplug();
  }
  // The scene's own adapter would take the start-up; the fake is plugged in by each test.
  void Unplug() {
    // With no adapter in place the time-out passes without starting mediation, which leaves the
    // start to the moment a test calls Plug.
    Ads()->SetNetwork(nullptr);
    Frames(1);  // the remote time-out has passed: plugging in starts mediation
  }
  void TearDown() override {
    // OnAdTally is static and outlives the fixture, so the handler is taken off before the game
    // and the tallies go.
    AdsManagerBase::OnAdTally.Remove(&m_Tallies, &Tallies::On);
    GameFixture::TearDown();
  }
  // Looked up on every call instead of being kept, since some tests stop the game and start it
  // again.
  AdsManager* Ads() { return AdsManager::Instance(); }
  FirebaseRemoteConfigBase& Remote() { return RemoteSettingsManager::Instance()->m_FirebaseRemoteConfig; }
  StorageManagerBase* Storage() { return StorageManagerBase::Instance(); }
  // Turns the count-down off first, so that an interstitial goes to the adapter at once. Plugging
  // in may start mediation within the call, so remote values that matter at the start have to be
  // set before it.
  void Plug() {
    Ads()->ShowInterstitialPreview = false;
    Ads()->SetNetwork(&m_Net);
  }
  // Counts 60 frames to the second plus one, to land past the boundary: 31 seconds are 1861
  // frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 1); }
  // A won or lost level, then exactly one next level load (where the pacing is asked).
  void PlayLevel(bool won) {
    GameManagerBase* gm = GameManagerBase::Instance();
    // A level may already be running, for instance at the start of a test; it is then used as it
    // is.
    if (gm->GameState != eGameState::Playing) gm->StartGame();
    if (won)
      gm->SimulateLevelCompleted();
    else
      gm->SimulateLevelFailed();
    int loads = 0;
    // The handler refers to a local counter, so it has to be removed before the method returns.
    const auto token = GameManagerBase::OnLevelLoaded.Add([&] { ++loads; });
    Frames(2);
    // Forces the next level load only if the level end did not bring one about within two frames.
    // A second load would ask the pacing twice and spoil the counts.
    if (loads == 0) gm->ResetGame();
    Frames(2);
    GameManagerBase::OnLevelLoaded.Remove(token);
  }

  // New for each test but shared by the cases looped over inside one, which is why some loops call
  // Reset or clear its lists.
  FakeNetwork m_Net;
  Tallies m_Tallies;
};

TEST_F(AdsManagerTest, MediationStartsOnceWhenAnAdapterIsPluggedInAfterTheTimeOut) {
  EXPECT_FALSE(Ads()->IsInit);
  Plug();
  EXPECT_EQ(m_Net.Inits, 1);
  // The fake answers within Init, so the manager is ready as soon as Plug returns.
  EXPECT_TRUE(Ads()->IsInit);
  // The remote update and a direct call are two more ways to start mediation; both must find it
  // started and leave the adapter alone.
  RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(true);
  Ads()->InitMediation();
  EXPECT_EQ(m_Net.Inits, 1) << "the update and the time-out start it once between them";
}

TEST_F(AdsManagerTest, WithTheAdsSwitchOffFromTheStartNothingStartsAndVideosAnswerNotInitialized) {
  // Has to come before Plug, which would otherwise start mediation. Switching ads off after the
  // start gives a different answer, checked in the table of request answers below.
  Remote().IsAdsEnabled.SetValue(false);
  Plug();
  EXPECT_EQ(m_Net.Inits, 0);
  bool ran = false;
  EXPECT_EQ(Ads()->ShowRewardVideo([&] { ran = true; }, [&] { ran = true; }, "Debug"),
            eRewardVideoCallResult::AdsMediationNotInitialized);
  // An interstitial has no result to check, so the adapter's empty list shows that it was dropped.
  Ads()->ShowInterstitial({}, "None", {}, {}, {});
  EXPECT_TRUE(m_Net.InterstitialDummyFlags.empty());
  EXPECT_FALSE(ran);
}

TEST_F(AdsManagerTest, TheBannerAndTheFirstLoadComeAfterTheBannerDelay) {
  Remote().IsBannerEnabled.SetValue(true);
  Remote().IsInterstitialEnabled.SetValue(true);
  int bannerShown = 0;
  const auto token = AdsManagerBase::OnBannerShown.Add([&] { ++bannerShown; });
  Plug();
  // Plugging in initializes the adapter but must not ask for a banner yet.
  EXPECT_EQ(m_Net.Banners, 0);
  engine::Time::Current()->SetTimeScale(0);  // a paused game does not hold the adverts back
  // 67 frames are enough for the delay to run out, with scaled time standing still throughout.
  Seconds(1.1f);
  engine::Time::Current()->SetTimeScale(1);
  EXPECT_EQ(m_Net.Banners, 1);
  EXPECT_EQ(bannerShown, 1);
  EXPECT_EQ(m_Net.Loads, 1);
  AdsManagerBase::OnBannerShown.Remove(token);
}

// Each answer of a reward-video request, and that a refused request runs neither action.
// Started by the time-out, before the remote values came: what they switch on still starts.
TEST_F(AdsManagerTest, ARemoteUpdateAfterTheBannerDelayStartsTheBannerAndTheFirstLoad) {
  Plug();
  // The delay passes with both switches still off, so its one chance to start the banner and the
  // load goes by unused.
  Seconds(1.1f);
  EXPECT_EQ(m_Net.Banners, 0);
  EXPECT_EQ(m_Net.Loads, 0);
  Remote().IsBannerEnabled.SetValue(true);
  Remote().IsInterstitialEnabled.SetValue(true);
  // The check follows without a frame in between: once the delay is over, an update has to act
  // immediately.
  RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(true);
  EXPECT_EQ(m_Net.Banners, 1);
  EXPECT_EQ(m_Net.Loads, 1);
  // A second update with the same values must not bring another banner or another start of
  // mediation.
  RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(true);
  EXPECT_EQ(m_Net.Banners, 1) << "the automatic banner is asked for once";
  EXPECT_EQ(m_Net.Inits, 1);
}

TEST_F(AdsManagerTest, RewardVideoRequestsAnswerByTheFirstRuleThatRefusesThem) {
  // All cases run in one game whose mediation has already started, so switching ads off answers
  // "disabled" and not "not initialized". A dummy advert needs nothing loaded, and nothing loaded
  // is an ordinary answer that logs no error.
  struct Case {
    const char* name;
    bool adsOn, videosOn, loaded, dummy;
    eRewardVideoCallResult result;
    const char* logged;  // the end of the error line, or "" for none
  } cases[] = {
      {"ads switched off after start", false, true, true, false,
       eRewardVideoCallResult::AdsMediationIsDisabledByRemoteSettings, "() Ads Mediation is disabled by RemoteSettings"},
      {"videos switched off", true, false, true, false, eRewardVideoCallResult::RewardVideoIsDisabledByRemoteSettings,
       "() RewardVideo is disabled by RemoteSettings"},
      {"nothing loaded", true, true, false, false, eRewardVideoCallResult::RewardVideoIsNotAvailable, ""},
      {"dummy ads with nothing loaded", true, true, false, true, eRewardVideoCallResult::Success, ""},
      {"loaded", true, true, true, false, eRewardVideoCallResult::Success, ""},
  };
  Plug();
  // The section is shared configuration and outlives this test's changes, hence the flag is put
  // back at the end.
  AdsMediation* section = ConfigSections::Get<AdsMediation>();
  ASSERT_NE(section, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remote().IsAdsEnabled.SetValue(c.adsOn);
    Remote().IsRewardVideosEnabled.SetValue(c.videosOn);
    m_Net.VideoReady = c.loaded;
    section->m_UseDummyAdsOnDevice = c.dummy;
    m_Net.VideoDummyFlags.clear();
    std::vector<std::string> errors;
    // The sink writes to a list local to this round, so the previous sink must be back before the
    // round ends.
    auto old = engine::Log::SetSink([&](engine::eLogLevel level, std::string_view line) {
      if (level == engine::eLogLevel::Error) errors.emplace_back(line);
    });
    int actions = 0;
    const eRewardVideoCallResult r = Ads()->ShowRewardVideo([&] { ++actions; }, [&] { ++actions; }, "Debug");
    engine::Log::SetSink(old);
    EXPECT_EQ(r, c.result);
    // Holds for accepted requests too: the fake leaves the video open, and neither action may run
    // before a callback arrives.
    EXPECT_EQ(actions, 0);
    // For switched-off videos the full line is "AdsManager : ShowRewardVideo() RewardVideo is
    // disabled by RemoteSettings"; exactly one error line is allowed.
    if (*c.logged) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], "AdsManager : ShowRewardVideo" + std::string(c.logged));
    } else {
      EXPECT_TRUE(errors.empty());
    }
    // An accepted request reaches the adapter exactly once with the dummy flag passed through; a
    // refused one does not reach it.
    if (r == eRewardVideoCallResult::Success)
      EXPECT_EQ(m_Net.VideoDummyFlags, std::vector<bool>{c.dummy});
    else
      EXPECT_TRUE(m_Net.VideoDummyFlags.empty());
  }
  section->m_UseDummyAdsOnDevice = false;
}

// One step of a scripted video. The first five are callbacks of the adapter; the last two are
// things that happen in the game while the video is up.
enum class Cb { Open, Reward, CloseEarned, CloseNot, Fail, ResetGame, DestroyRequester };

// Every order the adapter might deliver, duplicates and late arrivals included: exactly one
// action runs, the success one only for a close that reports the reward, and the counts agree.
TEST_F(AdsManagerTest, EveryCallbackOrderRunsExactlyOneActionAndPaysOnlyAnEarnedVideo) {
  struct Case {
    const char* name;
    std::vector<Cb> calls;
    // Decided by the first callback that ends the request: after Fail or CloseNot, a later
    // CloseEarned changes nothing.
    bool paid;      // the success action ran (else the fail one)
    // Counts reward callbacks that arrive while the request is still open, and at most one of
    // them. With Open, CloseEarned, Reward the close has already settled the request, so the video
    // is paid but this stays 0.
    int watched;    // reward callbacks counted
  } cases[] = {
      {"reward then close", {Cb::Open, Cb::Reward, Cb::CloseEarned}, true, 1},
      {"close reporting the reward, then the reward", {Cb::Open, Cb::CloseEarned, Cb::Reward}, true, 0},
      {"closed early", {Cb::Open, Cb::CloseNot}, false, 0},
      {"every callback twice", {Cb::Open, Cb::Open, Cb::Reward, Cb::Reward, Cb::CloseEarned, Cb::CloseEarned}, true, 1},
      {"display failure, no close", {Cb::Fail}, false, 0},
      {"display failure then close", {Cb::Fail, Cb::CloseNot}, false, 0},
      {"display failure twice, then an earned close", {Cb::Fail, Cb::Fail, Cb::CloseEarned}, false, 0},
      {"closed early, then a late earned close", {Cb::Open, Cb::CloseNot, Cb::Reward, Cb::CloseEarned}, false, 0},
      {"after a game reset", {Cb::Open, Cb::ResetGame, Cb::Reward, Cb::CloseEarned}, true, 1},
      {"after the requester is gone", {Cb::Open, Cb::Reward, Cb::DestroyRequester, Cb::CloseEarned}, true, 1},
  };
  Plug();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_Tallies.Clear();
    // The stored total keeps growing over the cases, so each case compares the difference.
    const int videosBefore = Storage()->TotalVideosWatched();
    // The requester is a scene object; its actions hold it by reference, as the button does.
    engine::SceneNode* requesterNode = m_Engine->GetScene().CreateNode("Requester");
    // The reference reads as empty once the node is destroyed. The actions capture it by value and
    // test it before they count.
    engine::Ref<engine::SceneNode> requester(requesterNode);
    int successes = 0, fails = 0;
    bool requesterGone = false;
    ASSERT_EQ(Ads()->ShowRewardVideo(
                  [&, requester] {
                    if (requester) ++successes;
                  },
                  [&, requester] {
                    if (requester) ++fails;
                  },
                  "LevelCompleted_ClaimRV"),
              eRewardVideoCallResult::Success);
    // Holds the request object, so late and repeated callbacks can still be raised after the
    // manager has let go of it.
    std::shared_ptr<RewardVideoEvents> video = m_Net.Video;
    for (Cb call : c.calls) switch (call) {
        case Cb::Open: video->OnOpened(); break;
        case Cb::Reward: video->OnSuccess(); break;
        case Cb::CloseEarned: video->OnClosed(true); break;
        case Cb::CloseNot: video->OnClosed(false); break;
        case Cb::Fail: video->OnFailed(IAdNetworkError(-23, "display failed")); break;
        case Cb::ResetGame: GameManagerBase::Instance()->ResetGame(); break;
        case Cb::DestroyRequester:
          m_Engine->GetScene().Destroy(requesterNode);
          requesterGone = true;
          break;
      }
    // Gives anything put off to the next frame its turn before the counts are compared.
    Frames(1);
    if (requesterGone) {
      // The guard in the actions keeps them from counting. The tallies and the stored total below
      // are still checked, because the reward is granted whether or not the requester is there.
      EXPECT_EQ(successes + fails, 0) << "nothing reaches a destroyed requester";
    } else {
      EXPECT_EQ(successes, c.paid ? 1 : 0);
      EXPECT_EQ(fails, c.paid ? 0 : 1);
    }
    EXPECT_EQ(m_Tallies.granted, c.paid ? 1 : 0);
    EXPECT_EQ(m_Tallies.watched, c.watched);
    // Follows the payment and not the reward callback: a close that reports the reward raises the
    // total by one even when no reward callback was counted.
    EXPECT_EQ(Storage()->TotalVideosWatched() - videosBefore, c.paid ? 1 : 0);
    // Destroyed by the script in one case already; otherwise it goes here, so that requesters do
    // not pile up in the scene.
    if (!requesterGone) m_Engine->GetScene().Destroy(requesterNode);
  }
}

TEST_F(AdsManagerTest, ALateCallbackOfAnEarlierVideoNeverReachesTheNextRequest) {
  Plug();
  int firstPaid = 0, secondPaid = 0, secondFailed = 0;
  // The fail action is left empty, so the early close below also shows that a missing action is
  // tolerated.
  Ads()->ShowRewardVideo([&] { ++firstPaid; }, {}, "Debug");
  std::shared_ptr<RewardVideoEvents> first = m_Net.Video;
  first->OnClosed(false);
  Ads()->ShowRewardVideo([&] { ++secondPaid; }, [&] { ++secondFailed; }, "Debug");
  // Both calls go to the first video's object while the second is open. They may neither pay the
  // first, which has already failed, nor settle the second.
  first->OnSuccess();
  first->OnClosed(true);
  EXPECT_EQ(firstPaid, 0);
  EXPECT_EQ(secondPaid + secondFailed, 0) << "the second video has not closed";
  // The second request still works normally after the stray callbacks.
  m_Net.Video->OnClosed(true);
  EXPECT_EQ(secondPaid, 1);
}

// The pacing over a run of level ends: which next level loads show an interstitial.
TEST_F(AdsManagerTest, InterstitialsFollowTheRemoteCountersLevelsAndCoolDown) {
  struct Case {
    const char* name;
    // A counter of N shows an interstitial at every Nth win or loss, and 0 leaves that kind of
    // level end out. With both at 2, the run win, loss, win, loss shows its first at the second
    // win and its next at the second loss, giving 0, 0, 1, 2.
    int completeCounter, failedCounter, minLevel;
    std::vector<bool> wins;       // level outcomes in order
    std::vector<bool> loaded;     // an ad is loaded at that level's next load
    // Running totals, not one flag per level. With a win counter of 1 and nothing loaded at the
    // first load, they read 0, 1, 1, 2: the owed advert comes one level late, and the level after
    // it shows none.
    std::vector<int> shownAfter;  // interstitials shown so far, after each level
  } cases[] = {
      {"every win", 1, 0, 0, {true, true, true}, {true, true, true}, {1, 2, 3}},
      {"every second win", 2, 0, 0, {true, true, true, true}, {true, true, true, true}, {0, 1, 1, 2}},
      {"losses never count", 1, 0, 0, {false, false, true}, {true, true, true}, {0, 0, 1}},
      {"wins and losses count apart", 2, 2, 0, {true, false, true, false}, {true, true, true, true}, {0, 0, 1, 2}},
      {"none loaded: pending, then one level late", 1, 0, 0, {true, true, true, true}, {false, true, true, true},
       {0, 1, 1, 2}},
      {"a pending ad is shown by a loss", 1, 1, 0, {true, false}, {false, true}, {0, 1}},
      {"below the minimum level nothing counts", 1, 0, 3, {true, true, true}, {true, true, true}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for every case, so that no win, loss or pending advert carries over. The
    // restarted scene brings its own adapter again, hence the second Unplug; the fake outlives the
    // restart and is reset by hand.
    Stop();
    Start();
    Unplug();
    m_Net.Reset();
    m_Tallies.Clear();
    Remote().IsInterstitialEnabled.SetValue(true);
    Remote().InterstitialLevelCompleteCounter.SetValue(c.completeCounter);
    Remote().InterstitialLevelFailedCounter.SetValue(c.failedCounter);
    Remote().InterstitialMinLevel.SetValue(c.minLevel);
    // With a minimum level of 3 the first win, on level 2, shows nothing and the next two show one
    // each.
    Storage()->SetCurrentLevel(2);  // past the tutorial; levels 2, 3, 4, ...
    Plug();
    for (size_t i = 0; i < c.wins.size(); ++i) {
      // Set before the level is played, because the question whether an advert is loaded comes
      // during the level load inside PlayLevel.
      m_Net.InterstitialReady = c.loaded[i];
      PlayLevel(c.wins[i]);
      EXPECT_EQ(m_Tallies.interstitials, c.shownAfter[i]) << "after level end " << i + 1;
    }
  }
}

// An earned interstitial with none loaded asks for one, at once and again while it is pending:
// otherwise nothing would load it and it would wait for ever.
TEST_F(AdsManagerTest, AnEarnedInterstitialWithNoneLoadedAsksForALoad) {
  Remote().IsInterstitialEnabled.SetValue(true);
  Remote().InterstitialLevelCompleteCounter.SetValue(1);
  Storage()->SetCurrentLevel(2);
  Plug();
  m_Net.InterstitialReady = false;
  PlayLevel(true);
  // Taken after the first earned advert found nothing loaded, so the checks below count just the
  // loads asked for while it is pending: one per level load.
  const int loads = m_Net.Loads;
  PlayLevel(true);
  EXPECT_EQ(m_Net.Loads, loads + 1) << "pending";
  PlayLevel(true);
  EXPECT_EQ(m_Net.Loads, loads + 2) << "still pending";
  // The fake does not become ready by being asked to load, so the test plays the part of a
  // finished load.
  m_Net.InterstitialReady = true;
  PlayLevel(true);
  EXPECT_EQ(m_Tallies.interstitials, 1);
  // The pending advert is shown straight from what is loaded, without another request to load.
  EXPECT_EQ(m_Net.Loads, loads + 2);
}

TEST_F(AdsManagerTest, TheFirstLoadAndALoadAfterAWatchedVideoShowNoInterstitial) {
  Remote().IsInterstitialEnabled.SetValue(true);
  Remote().InterstitialLevelCompleteCounter.SetValue(1);
  Plug();
  GameManagerBase::Instance()->ResetGame();  // a load before any level end
  Frames(2);
  EXPECT_EQ(m_Tallies.interstitials, 0);
  // With a counter of 1 this win earns an interstitial. The video is watched after the level end
  // and before the next load, as when a player claims a reward on the win screen.
  GameManagerBase::Instance()->SimulateLevelCompleted();
  Frames(2);
  Ads()->ShowRewardVideo({}, {}, "LevelCompleted_ClaimRV");
  m_Net.Video->OnSuccess();
  m_Net.Video->OnClosed(true);
  GameManagerBase::Instance()->ResetGame();
  Frames(2);
  EXPECT_EQ(m_Tallies.interstitials, 0) << "the watched video stands in for the interstitial";
  // An ordinary win without a video shows one again, so the earlier video held back a single load.
  PlayLevel(true);
  EXPECT_EQ(m_Tallies.interstitials, 1) << "the flag is cleared for the next load";
}

TEST_F(AdsManagerTest, TimeBasedInterstitialsWaitForTheCoolDownAndAWatchedVideoRestartsIt) {
  Remote().IsInterstitialEnabled.SetValue(true);
  Remote().InterstitialCoolDown.SetValue(30);
  Remote().RewardVideoCoolDown.SetValue(20);
  Plug();
  Storage()->InterstitialCoolDownCounter = 30;  // as set at the session's start
  // The whole cool-down is still to run, so the request is refused.
  Ads()->ShowInterstitialTimedBased_Debug();
  EXPECT_EQ(m_Tallies.interstitials, 0);
  Seconds(31);
  Ads()->ShowInterstitialTimedBased_Debug();
  EXPECT_EQ(m_Tallies.interstitials, 1);
  // Read in the same frame as the show, so the clock stands at exactly the full 30.
  EXPECT_EQ(Storage()->InterstitialCoolDownCounter, 30) << "a shown interstitial restarts the clock";
  Ads()->ShowRewardVideo({}, {}, "Debug");
  m_Net.Video->OnSuccess();
  m_Net.Video->OnClosed(true);
  // The video sets the clock to its own cool-down of 20, although 30 were left from the
  // interstitial.
  EXPECT_EQ(Storage()->InterstitialCoolDownCounter, 20);
}

TEST_F(AdsManagerTest, AnInterstitialWithNothingLoadedStartsALoadAndShowsNothing) {
  Remote().IsInterstitialEnabled.SetValue(true);
  Plug();
  m_Net.InterstitialReady = false;
  // Compared as a difference, so that loads asked for by the start-up do not matter.
  const int loads = m_Net.Loads;
  Ads()->ShowInterstitial({}, "None", {}, {}, {});
  EXPECT_EQ(m_Net.Loads, loads + 1);
  EXPECT_TRUE(m_Net.InterstitialDummyFlags.empty());
}

TEST_F(AdsManagerTest, AFailedInterstitialStillClosesItsRequestOnce) {
  Remote().IsInterstitialEnabled.SetValue(true);
  Plug();
  // Keeps the fake from playing the advert to its end, so the failure and the close can be raised
  // by hand.
  m_Net.PlayInterstitials = false;
  int closes = 0;
  Ads()->ShowInterstitial({}, "None", {}, [&](const std::string&) { ++closes; }, {});
  m_Net.Interstitial_->OnShownFailed(IAdNetworkError(-23, "display failed"));
  // An adapter may send a close after a failure. Between them, the two may run the close callback
  // once, or whatever waits on it would continue twice.
  m_Net.Interstitial_->OnClosed();
  EXPECT_EQ(closes, 1);
  // An advert that failed to display is not counted as shown.
  EXPECT_EQ(m_Tallies.interstitials, 0);
}

TEST_F(AdsManagerTest, TheAvailabilityBroadcastFiresOnlyOnAChangeAtMostEveryTwoSeconds) {
  std::vector<bool> heard;
  const auto token = AdsManagerBase::OnRewardVideoAvailabilityChange.Add([&](bool v) { heard.push_back(v); });
  m_Net.VideoReady = true;
  Plug();
  // One second in: a video is loaded, but the first check has not come round yet.
  Frames(60);
  EXPECT_TRUE(heard.empty()) << "not before the first 2 s check";
  // 130 frames in all, a little over two seconds, so the first check has just passed.
  Frames(70);
  EXPECT_EQ(heard, std::vector<bool>{true});
  // Four more seconds contain further checks, each finding the same state.
  Frames(240);
  EXPECT_EQ(heard, std::vector<bool>{true}) << "no repeat of the same state";
  // No frame passes between the two lines, so no check can see the false. The 130 frames that
  // follow are longer than the two seconds between checks and thus contain at least one.
  m_Net.VideoReady = false;
  m_Net.VideoReady = true;
  Frames(130);
  EXPECT_EQ(heard, std::vector<bool>{true}) << "a change undone between two checks is not heard";
  m_Net.VideoReady = false;
  Frames(130);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  AdsManagerBase::OnRewardVideoAvailabilityChange.Remove(token);
}

TEST_F(AdsManagerTest, TheDebugPanelOpensTheAdaptersDebugger) {
  Plug();
  Ads()->ShowMediationDebugPanel();
  EXPECT_EQ(m_Net.DebuggerOpened, 1);
}

// The count-down before an interstitial, on the scene's own preview.
class PreviewTest : public AdsManagerTest {
 protected:
  // The preview belongs to the scene and is fetched through the manager on each call; the first
  // test checks that it is there.
  AdsInterstitialPreview* P() { return Ads()->AdsInterstitialPreview.Get(); }
};

TEST_F(PreviewTest, CountsDownThenStartsTheAdAsTheOneEndsAndClosesAfterZero) {
  ASSERT_NE(P(), nullptr);
  int ads = 0, closes = 0;
  P()->Show([&] { ++ads; }, [&] { ++closes; });
  EXPECT_EQ(P()->CountText->Value, "3");
  EXPECT_TRUE(P()->Root->ActiveSelf());
  engine::Time::Current()->SetTimeScale(0);  // unscaled: it runs while the game is paused
  // Each number lasts about 30 frames. The text is "2" at frame 31, the advert has not started by
  // 61, it has at 91 with "0" showing, and the count-down is closed by 122.
  Frames(31);
  EXPECT_EQ(P()->CountText->Value, "2");
  Frames(30);
  EXPECT_EQ(ads, 0);
  Frames(30);
  EXPECT_EQ(ads, 1) << "the advert starts as the 1 ends";
  EXPECT_EQ(P()->CountText->Value, "0");
  Frames(31);
  // Set back before the last checks, so normal time is restored whatever they find.
  engine::Time::Current()->SetTimeScale(1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(ads, 1);
  EXPECT_FALSE(P()->Root->ActiveSelf());
}

TEST_F(PreviewTest, DisabledItStartsTheAdAtOnceAndARestartReplacesTheActions) {
  std::vector<std::string> log;
  P()->IsEnabled = false;
  // With the count-down off, both actions run inside this call, the advert first; no frame passes
  // before the check.
  P()->Show([&] { log.push_back("ad"); }, [&] { log.push_back("close"); });
  EXPECT_EQ(log, (std::vector<std::string>{"ad", "close"}));
  P()->IsEnabled = true;
  log.clear();
  P()->Show([&] { log.push_back("first ad"); }, [&] { log.push_back("first close"); });
  // Stops during the second number, before the first advert would start.
  Frames(40);
  P()->Show([&] { log.push_back("second ad"); }, [&] { log.push_back("second close"); });
  // Four numbers, 3 to 0, at 31 frames each cover the whole restarted count-down. Neither of the
  // first pair of actions may turn up in that time.
  Frames(4 * 31);
  EXPECT_EQ(log, (std::vector<std::string>{"second ad", "second close"}));
}

TEST_F(PreviewTest, AGameResetDropsTheCountDownAndItsAdvert) {
  Remote().IsInterstitialEnabled.SetValue(true);
  Plug();
  // Comes after Plug, which switches the preview off. With it on, the request starts the
  // count-down and the adapter is not asked until that has run.
  Ads()->ShowInterstitialPreview = true;
  Ads()->ShowInterstitial({}, "None", {}, {}, {});
  EXPECT_TRUE(P()->IsCounting());
  Frames(40);
  GameManagerBase::Instance()->ResetGame();
  // About 51 frames were left until the advert, so 120 would have shown it had the count-down
  // survived the reset.
  Frames(120);
  EXPECT_FALSE(P()->IsCounting());
  EXPECT_TRUE(m_Net.InterstitialDummyFlags.empty()) << "no advert over the new level";
}

}  // namespace
