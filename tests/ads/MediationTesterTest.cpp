// The mediation tester overlay in the whole game: each button's request goes through the ads
// manager over the simulated service, and the overlay tells what came of it.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "ads/AdsMediationConfig.h"
#include "ads/AdsSceneFixture.h"
#include "ads/BannerPanel.h"
#include "ads/MediationTester.h"
#include "core/ConfigSections.h"
#include "core/StorageManagerBase.h"
#include "core/debug/DebugVariablesEditor.h"
#include "engine/ui/Ui.h"

using namespace VantrelSDKSlim;

namespace {

class MediationTesterTest : public tilefall::testing::AdsSceneFixture {
 protected:
  // The overlay as the debug operation opens it.
  MediationTester* Open() {
    auto* debug = ConfigSections::Get<DebugVariablesEditor>();
    EXPECT_TRUE(debug && debug->ToggleMediationTester());
    return m_Engine->GetScene().FindObjectOfType<MediationTester>();
  }
  std::string Text(std::string_view name) const {
    engine::SceneNode* n = Node(name);
    const engine::Text* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->Value : "";
  }
};

struct TesterCase {
  const char* button;
  float watchedToEnd;  // the share of reward videos the viewer sits through
  bool adsReady;       // wait for mediation and loaded ads before the tap
  const char* status;  // what the overlay says once it is over
  int rewards;
  bool (*state)(const sdk::mediation::MediationService&);  // what else must hold afterwards, if anything
};

TEST_F(MediationTesterTest, EachButtonsRequestEndsAsTheOverlaySays) {
  const TesterCase cases[] = {
      {"Tester Show Rewarded", 1, true, "REWARD PAID", 1, nullptr},
      {"Tester Show Rewarded", 0, true, "CLOSED EARLY, NO REWARD", 0, nullptr},
      // Mediation is up once the splash has gone, the first video not yet loaded.
      {"Tester Show Rewarded", 1, false, "RewardVideoIsNotAvailable", 0, nullptr},
      {"Tester Show Interstitial", 1, true, "INTERSTITIAL CLOSED", 0,
       [](const sdk::mediation::MediationService&) {
         return StorageManager::Instance()->TotalInterstitialsWatched() == 1;
       }},
      {"Tester Load Interstitial", 1, true, "INTERSTITIAL READY", 0, nullptr},
      // The banner went up by itself after the start; the first tap takes it down.
      {"Tester Banner", 1, true, "BANNER HIDDEN", 0,
       [](const sdk::mediation::MediationService&) { return !BannerHelpManager::Instance()->m_IsHaveBanner; }},
      {"Tester Dummy Ads", 1, true, "DUMMY ADS ON", 0,
       [](const sdk::mediation::MediationService&) { return ConfigSections::Get<AdsMediation>()->UseDummyAdsOnDevice(); }},
      {"Tester Debugger", 1, true, "DEBUGGER OPENED", 0,
       [](const sdk::mediation::MediationService& s) { return s.IsMediationDebuggerShowing(); }},
  };
  for (const TesterCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " -> " + c.status);
    settings.Rewarded.WatchedToEndRate = c.watchedToEnd;
    Restart();
    MediationTester* tester = Open();
    ASSERT_NE(tester, nullptr);
    if (c.adsReady) WaitForAds();
    Tap(c.button);
    Settle();
    EXPECT_EQ(tester->Status(), c.status);
    EXPECT_EQ(Text(MediationTester::kStatusText), c.status);
    EXPECT_EQ(tester->RewardsPaid(), c.rewards);
    EXPECT_EQ(Text(MediationTester::kRewardsText), "REWARDS PAID: " + std::to_string(c.rewards));
    if (c.state) {
      EXPECT_TRUE(c.state(*service));
    }
  }
}

TEST_F(MediationTesterTest, TheBannerButtonTogglesAndTheOverlayGoesWithItsOperation) {
  Open();
  WaitForAds();
  Frames(120);  // the banner's delayed start
  ASSERT_TRUE(BannerHelpManager::Instance()->m_IsHaveBanner);
  Tap("Tester Banner");
  EXPECT_FALSE(BannerHelpManager::Instance()->m_IsHaveBanner);
  Tap("Tester Banner");
  EXPECT_TRUE(BannerHelpManager::Instance()->m_IsHaveBanner);
  auto* debug = ConfigSections::Get<DebugVariablesEditor>();
  ASSERT_TRUE(debug->ToggleMediationTester());
  Frames(1);
  EXPECT_EQ(m_Engine->GetScene().FindObjectOfType<MediationTester>(), nullptr);
  EXPECT_FALSE(debug->m_ShowMediationTester);
}

// A reward that arrives after the overlay is gone pays nobody and touches nothing.
TEST_F(MediationTesterTest, AVideoStillShowingWhenTheOverlayGoesPaysNothingToIt) {
  MediationTester* tester = Open();
  WaitForAds();
  Tap("Tester Show Rewarded");
  ASSERT_TRUE(service->IsShowingFullscreenAd());
  m_Engine->GetScene().Destroy(tester->Node());
  Settle();
  EXPECT_EQ(m_Engine->GetScene().FindObjectOfType<MediationTester>(), nullptr);
}

}  // namespace
