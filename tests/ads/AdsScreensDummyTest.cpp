// The dummy ad screens in the whole game: they follow the dummy-ads flag and put it back.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AdsMediationConfig.h"
#include "ads/AdsScreensDummy.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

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
  m_Engine->GetScene().Destroy(dummy->Node());
  Frames(1);
  EXPECT_FALSE(settings.m_UseDummyAdsOnDevice);  // as it was when the screens were made
}

}  // namespace
