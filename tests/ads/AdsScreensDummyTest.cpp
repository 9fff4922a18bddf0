// The dummy ad screens in the whole game: they follow the dummy-ads flag and put it back.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AdsMediationConfig.h"
#include "ads/AdsScreensDummy.h"
#include "ads/AdsSceneFixture.h"
#include "core/ConfigSections.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

// Tests the placeholder ad screens in two ways. One test builds the node tree by hand in the
// running game and flips the flag on a settings object of its own, shared by the ads manager and
// the screens. The other tests use the authored scene: a request goes through the manager, a
// placeholder appears, and a tap on its button sends the outcome back to the request's callbacks,
// which the test counts.
class AdsScreensDummyTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ads = AdsManager::Instance();
    ads->SetMediationSettings(&settings);
    engine::Scene& scene = m_Engine->GetScene();
    engine::SceneNode* node = scene.CreateNode("AdsScreensDummy");
    video = scene.CreateNode("RewardVideoScreen", node);
    close = scene.CreateNode("Close", video)->AddComponent<engine::Button>();
    fail = scene.CreateNode("Fail", video)->AddComponent<engine::Button>();
    dummy = node->AddComponent<AdsScreensDummy>();
    dummy->SetMediationSettings(&settings);
    dummy->RewardVideoScreen = video;
    dummy->RewardVideoScreenCloseButton = close;
    dummy->RewardVideoScreenFailButton = fail;
    settings.SetForceUseDummyAdsOnDevice(true);  // registers, as the change event says
  }
  void TearDown() override {
    // The settings object is a member of this fixture, so the manager's pointer to it is dropped
    // before the game is torn down.
    ads->SetMediationSettings(nullptr);
    GameFixture::TearDown();
  }
  AdsMediation settings;
  AdsManager* ads = nullptr;
  AdsScreensDummy* dummy = nullptr;
  engine::SceneNode* video = nullptr;
  engine::Button* close = nullptr;
  engine::Button* fail = nullptr;
};

TEST_F(AdsScreensDummyTest, DummyAdsOffUnregistersAndDestroyingRestoresTheFlagFoundAtStart) {
  settings.SetForceUseDummyAdsOnDevice(false);
  EXPECT_FALSE(dummy->IsRegistered());
  settings.SetForceUseDummyAdsOnDevice(true);
  EXPECT_TRUE(dummy->IsRegistered());
  // The last call asked for dummy ads on, so the false flag below can only come from the
  // destruction, which is given one frame to run.
  m_Engine->GetScene().Destroy(dummy->Node());
  Frames(1);
  EXPECT_FALSE(settings.m_UseDummyAdsOnDevice);  // as it was when the screens were made
}

}  // namespace

// The placeholder screens in the authored scene: with dummy ads on, the manager's requests show
// them instead of the service's test ads, and each button plays its outcome and hides its screen.
namespace {

using tilefall::testing::AdsSceneFixture;

class DummyAdsInTheScene : public AdsSceneFixture {
 protected:
  void SetUp() override {
    AdsSceneFixture::SetUp();
    WaitForAds();
    // Set after the wait, so the service has both kinds loaded and a real test ad could show if a
    // request went to it.
    ConfigSections::Get<AdsMediation>()->SetForceUseDummyAdsOnDevice(true);
  }
};

struct DummyCase {
  const char* what;
  bool video;  // a reward video, else an interstitial
  const char* button;
  // Expected calls of each callback. An interstitial has 0 for the first two because those
  // callbacks are not passed to it.
  int paid, unpaid, closed;
};

TEST_F(DummyAdsInTheScene, EachButtonPlaysItsOutcomeOnceAndHidesItsScreen) {
  const DummyCase cases[] = {
      {"a video watched to the end pays once", true, "DummyRewardClose", 1, 0, 0},
      {"a video that fails pays nothing", true, "DummyRewardFail", 0, 1, 0},
      {"an interstitial closes", false, "DummyInterstitialClose", 0, 0, 1},
  };
  AdsManager* ads = AdsManager::Instance();
  for (const DummyCase& c : cases) {
    SCOPED_TRACE(c.what);
    int paid = 0, unpaid = 0, closed = 0;
    const char* screen = c.video ? "Dummy Reward Video" : "Dummy Interstitial";
    if (c.video) {
      ASSERT_EQ(ads->ShowRewardVideo([&] { ++paid; }, [&] { ++unpaid; }, RewardVideoPlacementIDs::Debug),
                eRewardVideoCallResult::Success);
    } else {
      // With the preview off, the screen is expected within the two frames below and not after a
      // count-down.
      ads->ShowInterstitialPreview = false;
      ads->ShowInterstitial({}, RewardVideoPlacementIDs::Debug, {}, [&](const std::string&) { ++closed; }, {});
    }
    Frames(2);
    ASSERT_TRUE(Showing(screen));
    EXPECT_FALSE(service->IsShowingFullscreenAd()) << "a dummy ad never reaches the service";
    Tap(c.button);
    // A full second on the virtual clock, so a second, late call of a callback would be counted
    // and fail the exact comparison below.
    Frames(60);
    EXPECT_FALSE(Showing(screen));
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(unpaid, c.unpaid);
    EXPECT_EQ(closed, c.closed);
  }
}

TEST_F(DummyAdsInTheScene, WithDummyAdsOffTheServicesTestAdShowsAndThePlaceholdersStayHidden) {
  ConfigSections::Get<AdsMediation>()->SetForceUseDummyAdsOnDevice(false);
  int paid = 0;
  ASSERT_EQ(AdsManager::Instance()->ShowRewardVideo([&] { ++paid; }, {}, RewardVideoPlacementIDs::Debug),
            eRewardVideoCallResult::Success);
  Frames(2);
  EXPECT_TRUE(service->IsShowingFullscreenAd());
  EXPECT_FALSE(Showing("Dummy Reward Video"));
  // Nobody taps here: the test ad closes itself after half a second, and the payment is checked
  // once the dispatcher is empty.
  Settle();
  EXPECT_EQ(paid, 1);
}

}  // namespace
