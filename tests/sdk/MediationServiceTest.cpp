/*
 * Drives a simulated ad mediation service through initialisation, loads, shows, banners and
 * teardown, and compares the callbacks it makes with expected lines. The common path is Start, a
 * load, Settle, a show and Settle again, after which the list filled by the recorder is checked
 * and cleared for the next stretch. Rates of 0 or 1 force a single outcome where a test needs one;
 * fractions are used with a seed or with checks that allow for duplicates. Virtual time moves only
 * when frames are stepped, so durations are expressed as frame counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MediationFixture.h"
#include "engine/ui/Ui.h"
#include "sdk/mediation/TestAdViews.h"

namespace sdk::mediation::testing {
namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// Runs each case on a service of its own and compares the complete list of lines a show produces.
// The load's lines are cleared first, so an extra, missing or misplaced callback makes the lists
// differ.
TEST_F(MediationFixture, EveryShowEndsInHiddenAndARewardComesOnlyForAVideoWatchedToTheEnd) {
  struct Case {
    const char* name;
    // Applied to fresh quiet settings, so a case states only what it changes and nothing carries
    // over to the next.
    std::function<void(MediationSettings&)> tune;
    bool rewarded;
    bool loadFirst;
    Lines heard;  // after the load's own line
  };
  // A show that fails reports -23 when the display itself fails and -24 when the unit has no ad.
  // In both cases hidden still follows with the placement, while displayed and reward do not come.
  const Case cases[] = {
      {"rewarded, watched, reward first",
       [](MediationSettings&) {},
       true,
       true,
       {"rewarded displayed R p", "rewarded reward R p", "rewarded hidden R p"}},
      {"rewarded, watched, hidden first",
       [](MediationSettings& s) { s.Rewarded.RewardCallbackOrder = eRewardCallbackOrder::HiddenThenReward; },
       true,
       true,
       {"rewarded displayed R p", "rewarded hidden R p", "rewarded reward R p"}},
      {"rewarded, closed early",
       [](MediationSettings& s) { s.Rewarded.WatchedToEndRate = 0; },
       true,
       true,
       {"rewarded displayed R p", "rewarded hidden R p"}},
      {"rewarded, fails to display",
       [](MediationSettings& s) { s.Rewarded.DisplayFailureRate = 1; },
       true,
       true,
       {"rewarded display-failed R -23", "rewarded hidden R p"}},
      {"rewarded, nothing loaded",
       [](MediationSettings&) {},
       true,
       false,
       {"rewarded display-failed R -24", "rewarded hidden R p"}},
      {"rewarded, every callback twice",
       [](MediationSettings& s) { s.DuplicateCallbackRate = 1; },
       true,
       true,
       {"rewarded displayed R p", "rewarded displayed R p", "rewarded reward R p", "rewarded reward R p",
        "rewarded hidden R p", "rewarded hidden R p"}},
      {"rewarded, a failure twice then hidden twice",
       [](MediationSettings& s) {
         // With both rates at 1 the copies stay next to their originals: the failure twice, then
         // hidden twice, not the pair repeated.
         s.DuplicateCallbackRate = 1;
         s.Rewarded.DisplayFailureRate = 1;
       },
       true,
       true,
       {"rewarded display-failed R -23", "rewarded display-failed R -23", "rewarded hidden R p",
        "rewarded hidden R p"}},
      {"interstitial",
       [](MediationSettings&) {},
       false,
       true,
       {"interstitial displayed I p", "interstitial hidden I p"}},
      {"interstitial, fails to display",
       [](MediationSettings& s) { s.Interstitial.DisplayFailureRate = 1; },
       false,
       true,
       {"interstitial display-failed I -23", "interstitial hidden I p"}},
      {"interstitial, nothing loaded",
       [](MediationSettings&) {},
       false,
       false,
       {"interstitial display-failed I -24", "interstitial hidden I p"}},
  };
  for (const Case& c : cases) {
    MediationSettings settings = QuietSettings();
    c.tune(settings);
    auto service = Start(settings);
    if (c.loadFirst) {
      EXPECT_TRUE(c.rewarded ? service->LoadRewardedAd("R") : service->LoadInterstitial("I")) << c.name;
      // Passing the service makes Settle wait for a showing ad too, not only for an empty
      // dispatcher.
      Settle(service.get());
      heard.clear();
    }
    if (c.rewarded)
      service->ShowRewardedAd("R", "p");
    else
      service->ShowInterstitial("I", "p");
    Settle(service.get());
    EXPECT_EQ(heard, c.heard) << c.name;
    EXPECT_FALSE(Find("Test Ad")) << c.name << ": the test ad is gone";
    heard.clear();
  }
}

TEST_F(MediationFixture, ATestAdClosesItselfAfterItsSecondsOrEarlyWhenNotWatched) {
  for (float watched : {1.0f, 0.0f}) {
    MediationSettings settings = QuietSettings();
    settings.TestAdSeconds = 2;
    settings.Rewarded.WatchedToEndRate = watched;
    auto service = Start(settings);
    service->LoadRewardedAd("R");
    Settle(service.get());
    // Read before the show, so the difference in frames covers the whole time the ad is up.
    const uint64_t shownAt = m_Engine->FrameCount();
    service->ShowRewardedAd("R", "p");
    // No frame has run since the show, so the ad's node must have been created inside the call.
    ASSERT_TRUE(Find("Test Ad")) << "up at once";
    Settle(service.get());
    const double seconds = static_cast<double>(m_Engine->FrameCount() - shownAt) * kFrame;
    if (watched > 0) {
      // A watched ad of 2 s takes 120 frames. The upper bound allows a little for delivering
      // callbacks and comes to 2.05 s, so at most 122 frames pass.
      EXPECT_GE(seconds, 2.0);
      EXPECT_LT(seconds, 2.0 + 3 * kFrame);
    } else {
      // An ad left early closes between a tenth and nine tenths of its length. For 2 s that is 0.2
      // to 1.8 s, plus three frames for delivery.
      EXPECT_LT(seconds, 2.0 * 0.9 + 3 * kFrame) << "left early";
      EXPECT_GE(seconds, 2.0 * 0.1);
    }
    heard.clear();
  }
}

// Ads do not close themselves here, so a button press is the only thing that ends one. The ad
// lasts 1 s: waiting 0.5 s lands inside the countdown, where only skipping is possible, and 1.1 s
// lands after it.
TEST_F(MediationFixture, AViewerClosesTheTestAdWithItsButtons) {
  struct Case {
    const char* name;
    bool rewarded;
    float waitSeconds;
    const char* button;
    Lines heard;
  };
  const Case cases[] = {
      {"rewarded, skipped early", true, 0.5f, kTestAdSkipButton, {"rewarded displayed R p", "rewarded hidden R p"}},
      {"rewarded, closed at the end",
       true,
       1.1f,
       kTestAdCloseButton,
       {"rewarded displayed R p", "rewarded reward R p", "rewarded hidden R p"}},
      {"interstitial, closed at the end",
       false,
       1.1f,
       kTestAdCloseButton,
       {"interstitial displayed I p", "interstitial hidden I p"}},
  };
  for (const Case& c : cases) {
    auto service = Start(QuietSettings(), /*selfClosing=*/false);
    c.rewarded ? service->LoadRewardedAd("R") : service->LoadInterstitial("I");
    Settle(service.get());
    heard.clear();
    c.rewarded ? service->ShowRewardedAd("R", "p") : service->ShowInterstitial("I", "p");
    Frames(2);
    // The button exists from the start but is inactive, which is why Find succeeds before the
    // countdown is over.
    engine::SceneNode* close = Find(kTestAdCloseButton);
    ASSERT_TRUE(close) << c.name;
    EXPECT_FALSE(close->ActiveInHierarchy()) << c.name << ": the close button waits for the countdown";
    // Only a rewarded ad has a skip button; for an interstitial the node does not exist at all.
    EXPECT_EQ(static_cast<bool>(Find(kTestAdSkipButton)), c.rewarded) << c.name;
    // 1.1 s becomes 66 frames and 0.5 s becomes 30, on top of the two already stepped.
    Frames(static_cast<int>(c.waitSeconds / kFrame));
    Click(c.button);
    Settle(service.get());
    EXPECT_EQ(heard, c.heard) << c.name;
    // Another 10 s, ten times the ad's length, in which a late reward or a second hidden would
    // show up.
    Frames(600);
    EXPECT_EQ(heard, c.heard) << c.name << ": nothing more, however long";
    heard.clear();
  }
}

TEST_F(MediationFixture, AShownAdIsConsumedAndAUnitHoldsOneAdAtATime) {
  auto service = Start(QuietSettings());
  EXPECT_TRUE(service->LoadInterstitial("I"));
  EXPECT_FALSE(service->LoadInterstitial("I")) << "already loading";
  EXPECT_TRUE(service->LoadInterstitial("J"));
  Settle(service.get());
  EXPECT_TRUE(service->IsInterstitialReady("I"));
  EXPECT_FALSE(service->LoadInterstitial("I")) << "already loaded";
  EXPECT_FALSE(service->IsRewardedAdReady("I")) << "a unit keeps its format";
  heard.clear();
  service->ShowInterstitial("I", "first");
  EXPECT_FALSE(service->IsInterstitialReady("I")) << "consumed by the show";
  EXPECT_EQ(service->UnitState("I"), eAdUnitState::Showing);
  service->ShowInterstitial("I", "again");  // nothing left on the unit
  // A unit can show one ad and load the next at the same time, since showing has already used up
  // the first.
  EXPECT_TRUE(service->LoadInterstitial("I")) << "the next one may load while this one shows";
  service->ShowInterstitial("J", "other");  // another full-screen ad is up
  EXPECT_TRUE(service->IsInterstitialReady("J")) << "a show refused for that reason keeps its ad";
  Settle(service.get());
  EXPECT_EQ(heard, (Lines{"interstitial displayed I first", "interstitial display-failed I -24",
                          "interstitial hidden I again", "interstitial display-failed J -25",
                          "interstitial hidden J other", "interstitial loaded I", "interstitial hidden I first"}));
  EXPECT_TRUE(service->IsInterstitialReady("I"));
  EXPECT_EQ(service->UnitState("I"), eAdUnitState::Ready);
  heard.clear();
  // The unit already belongs to interstitials, so the rewarded load fails with -6 and the show
  // then finds no rewarded ad.
  service->LoadRewardedAd("I");
  service->ShowRewardedAd("I", "x");
  Settle(service.get());
  EXPECT_EQ(heard, (Lines{"rewarded load-failed I -6", "rewarded display-failed I -24", "rewarded hidden I x"}));
  EXPECT_TRUE(service->IsInterstitialReady("I")) << "a call of another format leaves the unit's ad alone";
}

// Checks that a failed load frees its unit: each of the 50 rounds can start a new load on the same
// two units.
TEST_F(MediationFixture, WithAFillRateOfZeroNothingEverLoads) {
  MediationSettings settings = QuietSettings();
  settings.Banner.FillRate = settings.Interstitial.FillRate = settings.Rewarded.FillRate = 0;
  auto service = Start(settings);
  service->CreateBanner("B", eBannerPosition::BottomCenter);
  service->ShowBanner("B");
  for (int i = 0; i < 50; ++i) {
    // True means only that the load was started. The failure arrives later as a callback.
    EXPECT_TRUE(service->LoadInterstitial("I"));
    EXPECT_TRUE(service->LoadRewardedAd("R"));
    Settle(service.get());
    EXPECT_FALSE(service->IsInterstitialReady("I"));
    EXPECT_FALSE(service->IsRewardedAdReady("R"));
  }
  EXPECT_FALSE(service->IsBannerShowing("B"));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "interstitial load-failed I 204"), 50);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded load-failed R 204"), 50);
  // The banner is created once and fails once, with no further attempt during the rounds. That one
  // line and 50 for each of the other formats make the 101 lines below.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "banner load-failed B 204"), 1);
  EXPECT_EQ(heard.size(), 101u);
}

// A session of loads and shows, one call every few frames, as a game makes them.
Lines PlaySession(uint64_t seed) {
  // Declared before the engine, whose recorder points to it, so it is destroyed after the engine.
  Lines heard;
  engine::Engine e;
  Recorder* recorder = e.GetScene().CreateNode("recorder")->AddComponent<Recorder>();
  recorder->log = &heard;
  // Each line carries its frame number, so two equal sessions match in timing as well as in
  // content.
  recorder->withFrames = true;
  e.GetScene().Load();
  MediationSettings settings = QuietSettings();
  for (AdFormatBehaviour* b :
       {&settings.Banner, &settings.Interstitial, static_cast<AdFormatBehaviour*>(&settings.Rewarded)}) {
    // Rates between 0 and 1 make the outcomes depend on the seed, which is what the determinism
    // test compares.
    b->FillRate = 0.7f;
    b->LoadLatencySeconds = {0.1f, 1.5f};
    b->DisplayFailureRate = 0.2f;
  }
  settings.Rewarded.WatchedToEndRate = 0.6f;
  settings.Rewarded.RewardCallbackOrder = eRewardCallbackOrder::Random;
  settings.DuplicateCallbackRate = 0.3f;
  MediationService service(e, settings, {seed, true});
  recorder->Listen(service);
  service.SetSdkKey("k");
  service.Initialize();
  // 1500 frames are 25 s in cycles of 0.75 s. A rewarded show comes 30 frames, or 0.5 s, after its
  // load, while a load may take up to 1.5 s, so some shows find nothing ready. A test ad lasts up
  // to 1 s and can run into the next cycle's calls.
  for (int frame = 0; frame < 1500; ++frame) {
    switch (frame % 45) {
      case 0:
        service.LoadRewardedAd("R");
        break;
      case 5:
        service.LoadInterstitial("I");
        break;
      case 30:
        service.ShowRewardedAd("R", "p");
        break;
      case 40:
        service.ShowInterstitial("I", "q");
        break;
      default:
        break;
    }
    // Creates the banner on frames 7, 307, 607, 907 and 1207 without destroying it in between, and
    // shows it one frame later.
    if (frame % 300 == 7) service.CreateBanner("B", eBannerPosition::BottomCenter);
    if (frame % 300 == 8) service.ShowBanner("B");
    e.Frame(kFrame);
  }
  return heard;
}

TEST(MediationDeterminism, TheSameSeedGivesTheSameCallbacksOnTheSameFrames) {
  const Lines first = PlaySession(11);
  // Guards the comparison below, since two nearly empty sessions would match without proving
  // anything.
  ASSERT_GT(first.size(), 40u);
  EXPECT_EQ(PlaySession(11), first);
  EXPECT_NE(PlaySession(12), first);
  // Random order: both orders occur, and a reward only ever comes with a watched video.
  auto has = [&](const char* what) {
    return std::any_of(first.begin(), first.end(), [&](const std::string& l) { return l.find(what) != l.npos; });
  };
  EXPECT_TRUE(has("rewarded reward")) << "some videos are watched";
  EXPECT_TRUE(has("display-failed")) << "some fail";
}

// Follows one banner through its life. The strip is in the scene only while the banner is created,
// loaded and shown, and each change is checked right after the call or after Settle.
TEST_F(MediationFixture, ABannerStripShowsOnlyWhileCreatedLoadedAndShown) {
  MediationSettings settings = QuietSettings();
  auto service = Start(settings);
  service->CreateBanner("B", eBannerPosition::BottomCenter);
  service->SetBannerBackgroundColor("B", engine::Color::White());
  service->ShowBanner("B");
  // The wish to show is remembered: once the load has finished, the strip appears without another
  // ShowBanner.
  EXPECT_FALSE(service->IsBannerShowing("B")) << "not loaded yet";
  Settle(service.get());
  ASSERT_TRUE(service->IsBannerShowing("B"));
  engine::SceneNode* strip = Find("Banner Strip");
  ASSERT_TRUE(strip);
  // The colour was set before the strip existed and must still be applied when it is created.
  EXPECT_EQ(strip->GetComponent<engine::Image>()->Tint, engine::Color::White());
  service->HideBanner("B");
  // No frame runs after HideBanner, so the strip must leave the scene within the call itself.
  EXPECT_FALSE(Find("Banner Strip"));
  service->ShowBanner("B");
  EXPECT_TRUE(service->IsBannerShowing("B")) << "shown again without a new load";
  service->DestroyBanner("B");
  EXPECT_FALSE(Find("Banner Strip"));
  // Destroyed while its load is on its way: the late answer is dropped.
  service->CreateBanner("B", eBannerPosition::BottomCenter);
  service->ShowBanner("B");
  service->DestroyBanner("B");
  // Drops the first banner's loaded line, so an empty list after Settle shows that the destroyed
  // banner got no answer.
  heard.clear();
  Settle(service.get());
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(service->IsBannerShowing("B"));
  // One that fails to show says so through its one failure callback.
  settings.Banner.DisplayFailureRate = 1;
  auto failing = Start(settings);
  failing->CreateBanner("F", eBannerPosition::BottomCenter);
  Settle(failing.get());
  heard.clear();
  failing->ShowBanner("F");
  Settle(failing.get());
  // Banners have no display failure callback in this recorder, so the -23 arrives through
  // LoadFailed, after a load that had succeeded.
  EXPECT_EQ(heard, (Lines{"banner load-failed F -23"}));
  EXPECT_FALSE(failing->IsBannerShowing("F"));
}

TEST(BannerHeight, FollowsTheScreensDensityAndHeight) {
  struct Case {
    float dpi;
    int height;
    int pixels;
  };
  // The density d is dpi / 160, so 420 gives 2.625. The height is 90 units above 720 d, 50 above
  // 400 d and 32 otherwise, and both borders belong to the smaller size. For 420 dpi, 720 d is
  // 1890: at 1920 pixels the banner is 90 * 2.625 = 236.25, so 236, and at 1890 it is 50 * 2.625 =
  // 131.25, so 131.
  const Case cases[] = {
      {420, 1920, 236},                                                                // 1920 > 720 * 2.625
      {420, 1890, 131},                                                                // not above 720 d: 50 units
      {420, 1050, 84},                                                                 // not above 400 d: 32 units
      {160, 721, 90},   {160, 720, 50}, {160, 401, 50}, {160, 400, 32}, {0, 960, 90},  // unknown density counts as 160
      {320, 960, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(BannerHeightPixels(c.dpi, c.height), c.pixels) << c.dpi << " " << c.height;
}

TEST_F(MediationFixture, InitialisationNeedsAKeyAndTellsWhetherConsentApplies) {
  for (bool required : {true, false}) {
    MediationSettings settings = QuietSettings();
    settings.ConsentRequired = required;
    MediationService service(*m_Engine, settings, {1, true});
    recorder->Listen(service);
    // A refused call leaves the service unstarted, so the same object can still be initialised
    // once it has its key.
    EXPECT_FALSE(service.Initialize()) << "no key";
    service.SetSdkKey("key");
    // The consent state stays Unknown until the initialisation has answered, so it must not be
    // read as a no before then.
    EXPECT_EQ(service.ConsentDialogState(), eConsentDialogState::Unknown);
    EXPECT_TRUE(service.Initialize());
    EXPECT_FALSE(service.Initialize()) << "once";
    // The service has been started but has not answered yet, so this load is refused with -5. Its
    // failure is expected after the initialisation's line.
    service.LoadInterstitial("I");  // before the answer
    Settle(&service);
    const char* state = required ? "initialized Applies" : "initialized DoesNotApply";
    EXPECT_EQ(heard, (Lines{state, "interstitial load-failed I -5"}));
    EXPECT_EQ(service.ConsentDialogState(),
              required ? eConsentDialogState::Applies : eConsentDialogState::DoesNotApply);
    heard.clear();
  }
}

TEST_F(MediationFixture, TheDebuggerListsTheUnitsAndTheirStates) {
  // Ads do not close themselves, so the rewarded one is still up when its state is read.
  auto service = Start(QuietSettings(), false);
  service->LoadInterstitial("I");
  service->LoadRewardedAd("R");
  Settle(service.get());
  // Started after Settle, with only one frame before the text is read. The load takes about six
  // frames, so the unit is still Loading.
  service->LoadInterstitial("I2");
  service->ShowRewardedAd("R", "p");
  service->ShowMediationDebugger();
  Frames();
  engine::SceneNode* units = Find("Units");
  ASSERT_TRUE(units);
  const std::string text = units->GetComponent<engine::Text>()->Value;
  for (const char* line :
       {"Interstitial I: Ready", "Interstitial I2: Loading", "Rewarded R: Showing", "Initialised: yes"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  // Click checks that the button is really showing, so this also proves that the debugger was
  // open.
  Click(kDebuggerCloseButton);
  EXPECT_FALSE(service->IsMediationDebuggerShowing());
}

// The real worker: deliveries are produced there while the main thread steps frames at its own pace.
TEST_F(MediationFixture, CallbacksMadeOnTheWorkerArriveOnTheMainThreadInOrder) {
  MediationSettings settings = QuietSettings();
  settings.DuplicateCallbackRate = 0.5f;
  auto service = Start(settings);
  std::atomic<bool> stop{false};
  std::atomic<int> readyReads{0};
  // Asks for the ready state from a second thread through all the rounds, so the question overlaps
  // the changes made by loads and shows. The thread refers to locals of this test and must be
  // joined before they go.
  std::thread reader([&] {
    while (!stop) {
      readyReads += service->IsRewardedAdReady("R") ? 1 : 0;
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 20; ++round) {
    service->LoadRewardedAd("R");
    Settle(service.get());
    service->ShowRewardedAd("R", "p");
    // Real time passes here without a frame, which gives the worker a chance to run ahead of the
    // main thread.
    std::this_thread::sleep_for(1ms);
    Settle(service.get());
  }
  // Set before the join, since the reader leaves its loop only when it sees this.
  stop = true;
  reader.join();
  EXPECT_EQ(recorder->offMainThread, 0);
  // Per round: loaded, displayed, reward, hidden; each maybe twice, never out of order.
  const Lines order = {"rewarded loaded R", "rewarded displayed R p", "rewarded reward R p", "rewarded hidden R p"};
  size_t at = 0;
  int rounds = 0;
  // Walks the lines against a cycle of four. A line equal to the current step is a duplicate; any
  // other must be the next step, so a skipped or swapped callback fails.
  for (const std::string& line : heard) {
    if (line == order[at]) continue;  // a duplicate
    at = (at + 1) % order.size();
    ASSERT_EQ(line, order[at]) << "out of order";
    if (at == 0) ++rounds;
  }
  // The walk starts on the first round's loaded line and counts a round only on coming back to
  // that step. 20 rounds come back to it 19 times.
  EXPECT_EQ(rounds, 19) << "every round heard";
}

// Run under the sanitizers: nothing may reach a service, a recorder or an engine that is gone.
TEST_F(MediationFixture, DestroyingTheServiceOrTheEngineWithLoadsInFlightIsClean) {
  struct Case {
    const char* name;
    bool engineFirst;
  };
  for (const Case& c : {Case{"service first", false}, Case{"engine first", true}}) {
    // Both branches below end by destroying the engine, so the second case needs a new engine and
    // recorder. The first uses the ones the fixture has already made.
    if (!m_Engine) SetUp();
    MediationSettings settings = QuietSettings();
    // Loads take at least 0.5 s. The three frames stepped before the teardown are 0.05 s, so the
    // eight interstitial loads are still on their way when it begins.
    settings.Interstitial.LoadLatencySeconds = settings.Rewarded.LoadLatencySeconds = {0.5f, 2};
    auto service = Start(settings);
    service->LoadRewardedAd("R");
    Settle(service.get());
    service->ShowRewardedAd("R", "p");  // its test ad up
    for (int i = 0; i < 8; ++i) service->LoadInterstitial("I" + std::to_string(i));
    service->CreateBanner("B", eBannerPosition::BottomCenter);
    service->ShowMediationDebugger();
    Frames(3);
    // From here on any line would come from the teardown or from something that survived it.
    heard.clear();
    if (c.engineFirst) {
      // Takes the scene, the recorder and the dispatcher away while the service still exists. The
      // service must notice this and report itself stopped, and its own destruction afterwards
      // must not need the engine.
      m_Engine.reset();
      EXPECT_TRUE(service->Stopped()) << c.name;
      service.reset();
    } else {
      service.reset();
      // The destructor itself must remove the test ad and the debugger from a scene that lives on;
      // no frame has run since.
      EXPECT_FALSE(Find("Test Ad")) << c.name;
      EXPECT_FALSE(Find("Mediation Debugger")) << c.name;
      // 200 frames are about 3.3 s, longer than the slowest load of 2 s, so each abandoned load
      // has had time to answer.
      Frames(200);
      EXPECT_EQ(m_Engine->GetDispatcher().PendingCount(), 0u) << c.name;
      m_Engine.reset();
    }
    // The ad that was cut off makes no hidden or reward callback either; destroying the service or
    // the engine ends it silently.
    EXPECT_TRUE(heard.empty()) << c.name;
  }
}

}  // namespace
}  // namespace sdk::mediation::testing
