// The reward-video coin multiplier: which sector the needle picks, what it shows and pays, and
// that the payment is the sector where the video started, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DebugDriver.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "currency/CollectableSender.h"
#include "engine/scene/SceneNode.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_LevelCompleted.h"
#include "ui/widgets/buttons/Button_ClaimMoney_RV_1.h"

namespace {

using VantrelSDKSlim::Button_ClaimMoney_RV_1;
using VantrelSDKSlim::eRewardVideoCallResult;
using VantrelSDKSlim::StorageManager;
using VantrelSDKSlim::Collectable::eCollectableType;

TEST(ClaimMoneySectorTest, TheFirstSectorHoldingTheAngleSetsTheMultiplier) {
  // Neighbouring angles bound a sector, so four of them make three: 60 to 20, 20 to -20 and -20 to
  // -60. Both ends belong to a sector, and a shared edge goes to the earlier one, so 20 gives
  // sector 0 and -20 gives sector 1.
  const std::vector<float> angles = {60, 20, -20, -60};
  struct Case {
    float angle;
    int sector;  // -1: none, the multiplier stays
  } cases[] = {{30, 0}, {0, 1}, {-45, 2}, {20, 0}, {-20, 1}, {60, 0}, {-60, 2}, {75, -1}, {-61, -1}, {180, -1}};
  for (const Case& c : cases) EXPECT_EQ(Button_ClaimMoney_RV_1::SectorOf(c.angle, angles), c.sector) << c.angle;
  EXPECT_EQ(Button_ClaimMoney_RV_1::SectorOf(0, {}), -1) << "no dial, no sector";
  // A single angle bounds nothing, so it gives no sector either.
  EXPECT_EQ(Button_ClaimMoney_RV_1::SectorOf(0, {10}), -1);
}

// Angles above 180 lose a full turn: 190 - 360 = -170 and 359 - 360 = -1, while 180 itself stays.
// Without this, a needle turned to the negative side could miss the dial's negative sectors.
TEST(ClaimMoneySectorTest, TheNeedlesAngleIsBroughtIntoMinus180To180) {
  struct Case {
    float euler, angle;
  } cases[] = {{30, 30}, {-45, -45}, {190, -170}, {180, 180}, {359, -1}, {0, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(Button_ClaimMoney_RV_1::ScreenAngle(engine::Quat::Euler(0, 0, c.euler)), c.angle, 1e-3f) << c.euler;
}

class ClaimMoneyButtonTest : public tilefall::testing::GameFixture {
 protected:
  // Brings the game to the completed-level screen and picks up its claim button. A failed ASSERT
  // in SetUp keeps the test body from running, so the tests can use both pointers unchecked.
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()->TapStartScreen = false;
    ASSERT_TRUE(tilefall::DebugDriver::Run("SimulateLevelCompleted"));
    Frames(30);
    m_Screen = VantrelSDKSlim::MenuManager::Instance()->GetMenuScreen<Screen_LevelCompleted>();
    ASSERT_NE(m_Screen, nullptr);
    m_Claim = m_Screen->m_ClaimRV.Get();
    ASSERT_NE(m_Claim, nullptr);
    ASSERT_NE(m_Claim->m_RewardArrowTransform.Get(), nullptr);
  }
  void Point(float degrees) { m_Claim->m_RewardArrowTransform->SetLocalEulerAngles({0, 0, degrees}); }
  std::string Shown() { return m_Claim->m_MultipliedCoinSender->m_CollectableText->Value; }
  int Coins() { return StorageManager::Instance()->GetCollectable(eCollectableType::Coin); }

  Screen_LevelCompleted* m_Screen = nullptr;
  Button_ClaimMoney_RV_1* m_Claim = nullptr;
};

// The level's reward is 90 and the multiplier is the sector plus 2, so -45 in the third sector
// shows 90 x 4 = 360. The order of the cases matters: 75 lies off the dial and keeps the x4 of the
// case before it.
TEST_F(ClaimMoneyButtonTest, TheShownAmountFollowsTheNeedleAndAnAngleOutsideTheDialKeepsIt) {
  struct Case {
    float angle;
    int multiplier;
    const char* shown;
  } cases[] = {{-45, 4, "360"}, {75, 4, "360"}, {30, 2, "180"}, {0, 3, "270"}, {20, 2, "180"}};
  for (const Case& c : cases) {
    Point(c.angle);
    m_Claim->CalculateMoneyToReceiveRV(true);
    EXPECT_EQ(m_Claim->m_MoneyMultiplier, c.multiplier) << c.angle;
    EXPECT_EQ(Shown(), c.shown) << c.angle;
  }
}

TEST_F(ClaimMoneyButtonTest, AWatchedVideoPaysTheSectorWhereItStartedOnce) {
  int completed = 0, succeeded = 0;
  std::vector<eRewardVideoCallResult> results;
  m_Claim->SetEvents([&](eRewardVideoCallResult r) { results.push_back(r); }, [&] { ++succeeded; }, {},
                     [&] { ++completed; });
  const int before = Coins();
  Point(-45);  // the third sector: x4
  m_Claim->RewardVideoButtonCallback(eRewardVideoCallResult::Success);
  // This angle is worth x2, so 180 would be paid if the sector were read when the video ends.
  Point(30);  // the needle moves on while the video plays
  Frames(5);
  m_Claim->ClaimRewardSuccess();
  m_Claim->ClaimRewardSuccess();  // a repeated success
  EXPECT_EQ(m_Claim->MoneyToReceivedRV(), 360);
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(results, std::vector<eRewardVideoCallResult>{eRewardVideoCallResult::Success});
  // The coins reach the store over several frames, so this waits for the completion callback, up
  // to 600 frames so that a lost callback fails the test instead of hanging it.
  for (int i = 0; i < 600 && completed == 0; ++i) Frames(1);
  EXPECT_EQ(completed, 1) << "completion once every coin has landed";
  EXPECT_EQ(Coins() - before, 360);
}

// Set adds its callbacks to those already there, so a button offered again needs ResetEvents first
// or each callback runs once per Set.
TEST_F(ClaimMoneyButtonTest, CallbacksAccumulateUntilReset) {
  int failed = 0;
  m_Claim->Set(90, {}, {}, [&] { ++failed; }, {});
  m_Claim->Set(90, {}, {}, [&] { ++failed; }, {});
  m_Claim->RewardVideoButtonCallback(eRewardVideoCallResult::Success);
  m_Claim->ClaimRewardFailed();
  EXPECT_EQ(failed, 2) << "two Sets run every callback twice";
  m_Claim->ResetEvents();
  // The same sequence after the reset: the count stays at 2 because no failure callback is left.
  m_Claim->RewardVideoButtonCallback(eRewardVideoCallResult::Success);
  m_Claim->ClaimRewardFailed();
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(m_Claim->m_MoneyMultiplier, 2) << "a failed video on a button no longer offered starts over";
}

// ClaimRewardSuccess pays only after a Success result has armed it. The 120 frames give a wrongly
// sent payment time to arrive before the coins are compared.
TEST_F(ClaimMoneyButtonTest, AResultThatIsNotASuccessArmsNothing) {
  const int before = Coins();
  m_Claim->RewardVideoButtonCallback(eRewardVideoCallResult::RewardVideoIsNotAvailable);
  m_Claim->ClaimRewardSuccess();
  Frames(120);
  EXPECT_EQ(Coins(), before);
  EXPECT_FALSE(m_Claim->HasPaid());
}

}  // namespace
