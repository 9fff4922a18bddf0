// The main mediation adapter over the real simulated mediation service, on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/adapters/MAXMediation.h"
#include "sdk/MediationFixture.h"
#include "core/StorageManagerBase.h"
#include "core/Utils.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Dispatcher.h"

namespace VantrelSDKSlim {
namespace {

using sdk::mediation::AdFormatBehaviour;
using sdk::mediation::eRewardCallbackOrder;
using sdk::mediation::MediationOptions;
using sdk::mediation::MediationService;
using sdk::mediation::MediationSettings;

// Runs the mediation adapter and its banner, interstitial and reward video parts against the
// simulated service, in fixed steps of a sixtieth of a second. Request objects append each event
// they hear to one shared log, and most checks compare the whole log, so a missing, repeated or
// misplaced event fails. Start builds the service and the adapter on the engine made by SetUp.
// Tests with several cases call TearDown and SetUp themselves to give each case a new engine.
constexpr double kFrame = 1.0 / 60.0;

// Settings that pass the format check: a key of 86 letters and ids of 16 hexadecimal digits.
// Android and iOS share the same ids, so the tests do not depend on the platform, while the three
// ad formats have different ones.
GameSettingsAdsMediation UsableIds() {
  GameSettingsAdsMediation s;
  s.MAXSDKKey = std::string(86, 'k');
  s.MAXBannerAdUnitIdAndroid = s.MAXBannerAdUnitIdIOS = "00000000000000b1";
  s.MAXInterstitialAdUnitIdAndroid = s.MAXInterstitialAdUnitIdIOS = "00000000000000b2";
  s.MAXRewardVideoAdUnitIdAndroid = s.MAXRewardVideoAdUnitIdIOS = "00000000000000b3";
  return s;
}

// The service's quiet settings, with no consent asked and short test ads; each case changes what it tests.
MediationSettings Quiet() {
  MediationSettings s = sdk::mediation::testing::QuietSettings();
  s.ConsentRequired = false;
  s.TestAdSeconds = 0.5f;
  return s;
}

// The adapter and music pointers lead into the engine's scene, so they are valid only until the
// next TearDown. SetUp renews the music, Start the adapter.
class MAXMediationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log and the counters are cleared here because some tests call SetUp again for each case
    // on the same fixture object.
    heard.clear();
    initialised = consentScreens = 0;
    m_Engine = std::make_unique<engine::Engine>();
    m_Engine->SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    scene().CreateNode("StorageManager")->AddComponent<StorageManager>();
    music = scene().CreateNode("Music")->AddComponent<engine::AudioSource>();
    scene().Load();
    // The music plays so that its mute flag can show when an ad silences the game.
    music->Play();
  }
  void TearDown() override {
    // The service was built on a reference to the engine, so it goes first.
    service.reset();
    m_Engine.reset();
  }
  engine::Scene& scene() { return m_Engine->GetScene(); }

  // The adapter under a node of its own, over a service of these settings, started and with
  // every sub-adapter initialised.
  MAXMediation* Start(const MediationSettings& settings, uint64_t seed = 1, bool start = true) {
    MediationOptions options;
    options.RunSeed = seed;
    options.SelfClosingAds = true;
    service = std::make_unique<MediationService>(*m_Engine, settings, options);
    engine::SceneNode* node = scene().CreateNode("MAXMediation");
    adapter = node->AddComponent<MAXMediation>();
    scene().CreateNode("MAXBanner", node)->AddComponent<MAXBanner>();
    scene().CreateNode("MAXInterstitial", node)->AddComponent<MAXInterstitial>();
    scene().CreateNode("MAXRewardVideo", node)->AddComponent<MAXRewardVideo>();
    adapter->Settings = UsableIds();
    adapter->SetService(service.get());
    // The sub-adapters start without their delay. Tests of the delay set it again before they call
    // Init.
    adapter->m_DelayInit = 0;
    adapter->OpenConsentScreen = [this] { ++consentScreens; };
    // Lets a test change what Init depends on, such as the settings, the delay or the consent
    // flags, before it calls Init itself.
    if (!start) return adapter;
    adapter->Init([this] { ++initialised; });
    Seconds(10);  // the reward video initialises 9 s after the banner
    return adapter;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) m_Engine->Frame(kFrame);
  }
  // The fraction is cut off and one frame added, so the run is never shorter than asked: 0.51 s is
  // 30.6 frames, and 31 are run.
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame) + 1); }

  // Request objects that write what they hear.
  std::shared_ptr<RewardVideoEvents> Video() {
    auto e = std::make_shared<RewardVideoEvents>();
    e->OpenEvent.Add([this](const std::string&) { heard.push_back(muted("opened")); });
    // Written without the mute mark, as are failures, so the logs say nothing about the music at
    // these points.
    e->SuccessEvent.Add([this](const std::string&) { heard.push_back("success"); });
    e->CloseEvent.Add([this](const std::string&, bool ok) { heard.push_back(muted(ok ? "closed true" : "closed false")); });
    e->FailEvent.Add([this](const std::string&, const IAdNetworkError& err) {
      heard.push_back("failed " + std::to_string(err.getCode()));
    });
    return e;
  }
  std::shared_ptr<InterstitialEvents> Interstitial() {
    auto e = std::make_shared<InterstitialEvents>();
    // An interstitial has both an opened and a shown event. The first is heard even when the
    // display then fails, the second only when the ad came up.
    e->OpenEvent.Add([this](const std::string&) { heard.push_back("opened"); });
    e->ShownEvent.Add([this](const std::string&) { heard.push_back(muted("shown")); });
    e->CloseEvent.Add([this](const std::string&) { heard.push_back(muted("closed")); });
    e->ShownFailEvent.Add([this](const std::string&, const IAdNetworkError& err) {
      heard.push_back("show-failed " + std::to_string(err.getCode()));
    });
    return e;
  }
  std::shared_ptr<BannerEvents> Banner() {
    auto e = std::make_shared<BannerEvents>();
    e->ShownEvent.Add([this](const std::string&) { heard.push_back("shown"); });
    e->HiddenEvent.Add([this](const std::string&) { heard.push_back("hidden"); });
    e->DestroyedEvent.Add([this](const std::string&) { heard.push_back("destroyed"); });
    e->FailedEvent.Add([this](const std::string&, const IAdNetworkError& err) {
      heard.push_back("failed " + std::to_string(err.getCode()) + " " + err.getDescription());
    });
    return e;
  }
  // Appends "(muted)" while the music is muted, so a log shows when the game went quiet.
  std::string muted(std::string line) const { return music->Mute ? line + " (muted)" : line; }

  // Declared before the service, so the service is also destroyed first if the fixture goes
  // without a TearDown.
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<MediationService> service;
  MAXMediation* adapter = nullptr;
  engine::AudioSource* music = nullptr;
  std::vector<std::string> heard;
  // Counts the calls of the callback given to Init, so a test can tell no call from one and one
  // from two.
  int initialised = 0;
  int consentScreens = 0;
};

using Log = std::vector<std::string>;

// Every order of the reward and the close, with every callback delivered twice or once, for a
// video watched to the end and one closed early: the reward is heard once and before a close
// that says so, and never for a video closed early.
TEST_F(MAXMediationTest, ARewardIsHeardOnceAndOnlyForAVideoWatchedToTheEnd) {
  struct Case {
    eRewardCallbackOrder order;
    // This and the next field are rates, used only at 0 and 1, so a case does not depend on chance
    // except for the Random order.
    float duplicates;
    float watched;
  };
  const Case cases[] = {
      {eRewardCallbackOrder::RewardThenHidden, 0, 1}, {eRewardCallbackOrder::HiddenThenReward, 0, 1},
      {eRewardCallbackOrder::RewardThenHidden, 1, 1}, {eRewardCallbackOrder::HiddenThenReward, 1, 1},
      {eRewardCallbackOrder::Random, 1, 1},           {eRewardCallbackOrder::RewardThenHidden, 1, 0},
      {eRewardCallbackOrder::HiddenThenReward, 0, 0}, {eRewardCallbackOrder::Random, 1, 0},
  };
  for (const Case& c : cases)
    for (uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE(std::string(engine::EnumName(c.order)) + " duplicates " + std::to_string(c.duplicates) +
                   " watched " + std::to_string(c.watched) + " seed " + std::to_string(seed));
      // gtest has already called SetUp once and will call TearDown once more at the end, so this
      // order keeps the two in pairs.
      TearDown();
      SetUp();
      MediationSettings s = Quiet();
      s.Rewarded.RewardCallbackOrder = c.order;
      s.DuplicateCallbackRate = c.duplicates;
      s.Rewarded.WatchedToEndRate = c.watched;
      Start(s, seed);
      ASSERT_TRUE(adapter->IsRewardVideoAvailable());
      adapter->ShowRewardVideo(Video(), false);
      // Long enough for the half-second ad and for callbacks that follow its closing.
      Seconds(2);
      // The same log is expected for both orders. With HiddenThenReward the service reports the
      // close first, yet the request must hear the success before its close, so the close has to
      // wait for a reward that may still come.
      const Log expected = c.watched > 0 ? Log{"opened (muted)", "success", "closed true (muted)"}
                                         : Log{"opened (muted)", "closed false (muted)"};
      EXPECT_EQ(heard, expected);
      EXPECT_FALSE(music->Mute) << "the close unmutes";
      EXPECT_TRUE(adapter->IsRewardVideoAvailable()) << "the next video loads after the close";
    }
}

// A show that cannot reach the service still ends, with a failure and a close.
TEST_F(MAXMediationTest, AShowThatCannotGoToTheServiceFailsAndCloses) {
  MediationSettings s = Quiet();
  // With a fill rate of 0 no load succeeds, so both shows find nothing ready.
  s.Interstitial.FillRate = 0;
  s.Rewarded.FillRate = 0;
  Start(s);
  adapter->ShowRewardVideo(Video(), false);
  adapter->ShowInterstitial(Interstitial(), false);
  Frames(2);
  const int notReady = sdk::mediation::ErrorCode::kNotReady;
  // Neither request hears an opening, and the closes carry no mute mark: a show that fails this
  // early leaves the music alone.
  EXPECT_EQ(heard, (Log{"failed " + std::to_string(notReady), "closed false", "show-failed " + std::to_string(notReady),
                        "closed"}));
}

// The ads manager loads and shows a second after the start, long before the sub-adapters'
// delayed start: the answers of those calls must not be lost.
TEST_F(MAXMediationTest, ALoadAndAShowBeforeTheDelayedStartHearTheirAnswers) {
  struct Case {
    float fill;
    int retries;  // the failed load was heard, so it is retried
    Log heard;    // what the show heard
  };
  const int notReady = sdk::mediation::ErrorCode::kNotReady;
  // In the first case the shown line has no mute mark because the music is not yet muted when that
  // event is heard; by the close it is.
  const Case cases[] = {
      {1, 0, {"opened", "shown", "closed (muted)"}},
      {0, 1, {"show-failed " + std::to_string(notReady), "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fill " + std::to_string(c.fill));
    TearDown();
    SetUp();
    MediationSettings s = Quiet();
    s.Interstitial.FillRate = c.fill;
    Start(s, 1, false);
    // The case lasts about two seconds in all, so the load, the show and their answers fall before
    // this delay runs out.
    adapter->m_DelayInit = 5;
    adapter->Init([this] { ++initialised; });
    Seconds(0.5);
    // The Init callback comes with the main start and does not wait for the sub-adapters.
    ASSERT_EQ(initialised, 1);
    adapter->LoadInterstitial();
    Seconds(0.5);
    // With a fill of 0 the failure sets a retry 2 s away. The show below comes half a second
    // later, so it still finds no ad and hears the not-ready error.
    EXPECT_EQ(adapter->m_MAXInterstitial->m_RetryAttempt, c.retries);
    adapter->ShowInterstitial(Interstitial(), false);
    Seconds(1);
    EXPECT_EQ(heard, c.heard);
  }
}

TEST_F(MAXMediationTest, ASecondShowWhileOneIsUpIsRefusedAndTheFirstEndsAsItShould) {
  Start(Quiet());
  adapter->ShowRewardVideo(Video(), false);
  Frames(2);
  // The second request writes to a log of its own, so an event sent to the wrong request would
  // show up in one of the two.
  auto second = std::make_shared<RewardVideoEvents>();
  std::vector<std::string> secondHeard;
  second->FailEvent.Add([&](const std::string&, const IAdNetworkError&) { secondHeard.push_back("failed"); });
  second->CloseEvent.Add([&](const std::string&, bool ok) { secondHeard.push_back(ok ? "closed true" : "closed false"); });
  // The first video is two frames into its half second, so it is still up when this call is
  // refused. The refusal must not touch the first request's reward or close.
  adapter->ShowRewardVideo(second, false);
  Seconds(2);
  EXPECT_EQ(secondHeard, (Log{"failed", "closed false"}));
  EXPECT_EQ(heard, (Log{"opened (muted)", "success", "closed true (muted)"}));
}

TEST_F(MAXMediationTest, ADisplayFailureIsReportedThenClosedWithoutReward) {
  MediationSettings s = Quiet();
  s.Rewarded.DisplayFailureRate = 1;
  s.Interstitial.DisplayFailureRate = 1;
  Start(s);
  // The reward video is already loaded by Start; the interstitial is asked for here.
  adapter->LoadInterstitial();
  Seconds(1);
  adapter->ShowRewardVideo(Video(), false);
  Seconds(1);
  adapter->ShowInterstitial(Interstitial(), false);
  Seconds(1);
  const std::string code = std::to_string(sdk::mediation::ErrorCode::kDisplayFailed);
  // The video fails without being heard to open, while the interstitial opens first. Both then
  // close, so a caller waiting for the close is not left hanging.
  EXPECT_EQ(heard, (Log{"failed " + code, "closed false", "opened", "show-failed " + code, "closed"}));
  EXPECT_FALSE(music->Mute);
}

// The reward arrives 10 ms before "hidden", both from another thread through the dispatcher.
TEST_F(MAXMediationTest, ARewardJustBeforeTheCloseFromAWorkerThreadCounts) {
  Start(Quiet());
  adapter->ShowRewardVideo(Video(), true);  // up, with nothing to close it but the thread below
  Frames(2);
  MAXRewardVideo* video = adapter->m_MAXRewardVideo.Get();
  // The callbacks are called by hand below, so the ad info is filled with the unit id and the
  // format of the reward video.
  sdk::mediation::AdInfo info;
  info.AdUnitId = adapter->RewardVideoAdUnitId();
  info.Format = sdk::mediation::eAdFormat::Rewarded;
  engine::Dispatcher& dispatcher = m_Engine->GetDispatcher();
  // The thread only queues actions; they run on this thread during Frames. Each action looks the
  // video up through its Ref and does nothing if the object has gone.
  std::thread sdkThread([&dispatcher, ref = engine::Ref<MAXRewardVideo>(video), info] {
    dispatcher.Enqueue([ref, info] {
      if (MAXRewardVideo* v = ref.Get()) v->OnRewardedAdReceivedRewardEvent(info, {});
    });
    // This is real time, while the frames below run as fast as they can, so many virtual frames
    // may pass between the reward and the close.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    dispatcher.Enqueue([ref, info] {
      if (MAXRewardVideo* v = ref.Get()) v->OnRewardedAdHiddenEvent(info);
    });
  });
  // The limit is on the real clock because the worker sleeps on it. If an event is lost, the loop
  // ends after five seconds and the log check fails instead of the test hanging.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (heard.size() < 3 && std::chrono::steady_clock::now() < until) Frames();
  // The thread holds a reference to the engine's dispatcher, so it must end before the engine can
  // be torn down.
  sdkThread.join();
  // Extra frames let a surplus event reach the log before the comparison.
  Frames(10);
  EXPECT_EQ(heard, (Log{"opened (muted)", "success", "closed true (muted)"}));
}

TEST_F(MAXMediationTest, DummyAdsPlayTheirOutcomeThroughTheSimulations) {
  Start(Quiet());
  adapter->ShowInterstitial(Interstitial(), true);
  Frames(2);
  EXPECT_EQ(heard, (Log{"opened"})) << "a dummy interstitial only opens";
  // A dummy show stays up until one of these simulations ends it; nothing comes from the service.
  adapter->Interstitial()->SimulateShownSuccessAndClose();
  Frames(2);
  EXPECT_EQ(heard, (Log{"opened", "shown", "closed (muted)"})) << "muted from the shown to the close";
  EXPECT_FALSE(music->Mute);

  heard.clear();
  adapter->ShowRewardVideo(Video(), true);
  Frames(2);
  adapter->RewardVideo()->SimulateFailedRewardVideoLoad();
  Seconds(0.2);
  // After a failure the close is no longer muted, unlike the close after a success below.
  EXPECT_EQ(heard, (Log{"opened (muted)", "failed 100", "closed false"}));
  heard.clear();
  adapter->ShowRewardVideo(Video(), true);
  // No frame is run between the show and its outcome, and the opening must still be heard first.
  adapter->RewardVideo()->SimulateShownSuccessAndClose();
  Seconds(0.2);
  EXPECT_EQ(heard, (Log{"opened (muted)", "success", "closed true (muted)"}));
}

// Load failures retry after 2, 4, 8, 16 and 16 s; a load that fills starts the sequence again.
TEST_F(MAXMediationTest, LoadFailuresBackOffAndASuccessResetsTheSequence) {
  MediationSettings s = Quiet();
  s.Rewarded.FillRate = 0;
  s.Rewarded.LoadLatencySeconds = {0, 0};
  // Init is called by hand because the ten seconds that Start would run already include the first
  // load of the reward video.
  Start(s, 1, false);
  adapter->Init({});
  Seconds(0.1);
  MAXRewardVideo* video = adapter->m_MAXRewardVideo.Get();
  std::vector<double> delays;
  double last = video->m_RetryDelay;
  // The limit is 60 virtual seconds. The first failure comes at about 9 s and the sixth after 2 +
  // 4 + 8 + 16 + 16 = 46 s more, so about 55 s are needed.
  for (int i = 0; i < 60 * 60 && delays.size() < 6; ++i) {
    Frames();
    // The attempt count goes up with each failure. When it differs from the number of delays
    // collected, a new failure has happened and its delay is noted: attempt 1 gives 2, attempt 4
    // gives 16, and later attempts stay at 16.
    if (video->m_RetryAttempt != static_cast<int>(delays.size())) delays.push_back(video->m_RetryDelay);
    last = video->m_RetryDelay;
  }
  EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 16, 16}));
  (void)last;

  TearDown();
  SetUp();
  Start(Quiet());
  MAXInterstitial* interstitial = adapter->m_MAXInterstitial.Get();
  interstitial->SimulateFailedInterstitialLoad();
  interstitial->SimulateFailedInterstitialLoad();
  // Two failures in a row give the second delay of the sequence, without waiting for the first
  // retry.
  EXPECT_EQ(interstitial->m_RetryDelay, 4);
  Seconds(5);  // the retry loads, and it fills
  EXPECT_TRUE(adapter->IsInterstitialAvailable());
  EXPECT_EQ(interstitial->m_RetryAttempt, 0);
  interstitial->SimulateFailedInterstitialLoad();
  EXPECT_EQ(interstitial->m_RetryDelay, 2) << "the sequence starts again";
}

TEST_F(MAXMediationTest, TheBannerIsCreatedOnceAndAgainOnlyAfterADestroy) {
  Start(Quiet());
  const std::string unit = adapter->BannerAdUnitId();
  adapter->ShowBanner(Banner());
  // The first show has to load the banner, so it needs time. The later checks without a wait tell
  // a kept banner from a new load.
  Seconds(0.5);
  ASSERT_TRUE(service->IsBannerShowing(unit));
  adapter->ShowBanner(Banner());
  EXPECT_TRUE(service->IsBannerShowing(unit)) << "a second show keeps the banner it has";
  adapter->HideBanner();
  EXPECT_FALSE(service->IsBannerShowing(unit));
  adapter->ShowBanner(Banner());
  EXPECT_TRUE(service->IsBannerShowing(unit)) << "shown again without a new load";
  adapter->DestroyBanner();
  adapter->ShowBanner(Banner());
  EXPECT_FALSE(service->IsBannerShowing(unit)) << "after a destroy the banner loads anew";
  Seconds(0.5);
  EXPECT_TRUE(service->IsBannerShowing(unit));
  // Each event appears once although several request objects were made, so only the latest request
  // is told. The destroy is heard as two lines, destroyed and then hidden.
  EXPECT_EQ(heard, (Log{"shown", "shown", "hidden", "shown", "destroyed", "hidden", "shown"}));

  heard.clear();
  adapter->Banner()->SimulateFailedBannerLoad();
  Frames(2);
  EXPECT_EQ(heard, (Log{"failed 100 " + unit})) << "the description is the ad unit id";
}

// The consent screen opens at start-up only while the service says consent applies, the game
// asks for it and it was not given yet.
TEST_F(MAXMediationTest, TheConsentScreenOpensOnlyWhileConsentIsRequiredAndNotGiven) {
  struct Case {
    bool serviceRequires;
    bool gameRequires;
    bool given;
    // The expected number of screens. Each of the last three rows changes one condition of the
    // first, and each change alone is enough to keep the screen shut.
    int screens;
  } cases[] = {{true, true, false, 1}, {true, true, true, 0}, {false, true, false, 0}, {true, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.serviceRequires) + std::to_string(c.gameRequires) + std::to_string(c.given));
    TearDown();
    SetUp();
    MediationSettings s = Quiet();
    s.ConsentRequired = c.serviceRequires;
    Start(s, 1, false);
    adapter->m_IsGDPRRequired = c.gameRequires;
    // Written before Init, which decides about the screen. SetUp made a new store in memory, so no
    // answer is left from the case before.
    StorageManager::Instance()->SetIsGDPRConsentGiven(c.given);
    adapter->Init([this] { ++initialised; });
    Seconds(1);
    EXPECT_EQ(consentScreens, c.screens);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(service->HasUserConsent());
  }
}

TEST_F(MAXMediationTest, MalformedSettingsLeaveAdsOff) {
  struct Case {
    // Spoils one field of settings that are otherwise good, so the fault text can only be about
    // that field. A plain function pointer is enough because the lambdas capture nothing.
    void (*spoil)(GameSettingsAdsMediation&);
    std::string fault;
  } cases[] = {
      {[](GameSettingsAdsMediation& s) { s.MAXSDKKey.pop_back(); },
       "GameSettings.json: $.AdsMediation.MAXSDKKey: expected 86 letters, digits, '-' or '_', got 85 characters"},
      {[](GameSettingsAdsMediation& s) { s.MAXSDKKey[3] = '+'; },
       "GameSettings.json: $.AdsMediation.MAXSDKKey: expected 86 letters, digits, '-' or '_', got 86 characters"},
      {[](GameSettingsAdsMediation& s) { s.MAXRewardVideoAdUnitIdIOS = "00000000000000g3"; },
       "GameSettings.json: $.AdsMediation.MAXRewardVideoAdUnitIdIOS: expected 16 hexadecimal digits, got "
       "\"00000000000000g3\""},
      {[](GameSettingsAdsMediation& s) { s.MAXBannerAdUnitIdAndroid.clear(); },
       "GameSettings.json: $.AdsMediation.MAXBannerAdUnitIdAndroid: expected 16 hexadecimal digits, got \"\""},
  };
  // The good settings give an empty text, which shows that each fault below comes from the spoiled
  // field.
  EXPECT_EQ(CheckAdsMediationSettings(UsableIds()), "");
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Start(Quiet(), 1, false);
    c.spoil(adapter->Settings);
    // The whole text is compared. A bad character leaves the length right, so that message reports
    // 86 characters, and a bad iOS id is reported on whatever platform the test runs.
    EXPECT_EQ(CheckAdsMediationSettings(adapter->Settings), c.fault);
    adapter->Init([this] { ++initialised; });
    Seconds(1);
    EXPECT_FALSE(adapter->IsInit());
    EXPECT_FALSE(service->IsInitialized()) << "the service is never started";
    // The callback is not called when the settings are refused, so a caller cannot take ads to be
    // ready.
    EXPECT_EQ(initialised, 0);
  }
}

// The engine goes with loads and a show still on their way: nothing lands on freed objects.
TEST_F(MAXMediationTest, ShuttingDownWithAdsInFlightIsClean) {
  MediationSettings s = Quiet();
  // A load of five seconds is still on its way when the engine goes one frame later.
  s.Interstitial.LoadLatencySeconds = {5, 5};
  Start(s);
  adapter->ShowRewardVideo(Video(), false);
  adapter->LoadInterstitial();
  adapter->Interstitial()->SimulateFailedInterstitialLoad();  // a retry on its timer
  Frames(1);
  // The reverse of the order in TearDown, so the service outlives the engine it was built on.
  // TearDown still runs afterwards, and resetting the two empty pointers does nothing.
  m_Engine.reset();  // the scene, its adapter and the queued actions go; the service stops
  service.reset();
  SUCCEED();
}

}  // namespace
}  // namespace VantrelSDKSlim
