// The older coin presentation, built and kept working as the alternative: a fixed number of coins
// per send, one a frame, into the single coin count.
#include <gtest/gtest.h>

#include <vector>

#include "core/ConfigSections.h"
#include "core/HUDVariablesEditor.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "currency/CoinWidgets.h"
#include "currency/CollectableManager.h"
#include "engine/scene/Scene.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

// Builds a counter and a reward by hand under the HUD canvas, switches the collectables off and
// sends coins between the two. SetCoins sets and shows the amount, SendCoins launches the icons
// one after another, and each landing adds its share to the stored CoinsAmount, which the event
// reports. The tests check that 95 coins arrive in full both when all icons land and when the
// reward is switched off on the way.
class CoinWidgetsTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
    hud->IsUseCollectables = false;
    EarnObjectUIAnimData& record = hud->EarnObject.EarnObjectUIAnimData[eCoinSenderType::Default];
    record.SpawnMode = eEarnObjectSpawnMode::Linear;
    record.Coins.CoinsNumber = 10;
    record.Coins.DelayBetweenCoins = 0;
    record.LinearMode.FinalAnimData.Duration = 0.1f;
    engine::Scene& scene = m_Engine->GetScene();
    engine::SceneNode* hudCanvas =
        Collectable::CollectableManager::Instance()->HUDCanvas()->Node()->GetChild(0);  // its "Canvas Group"
    engine::SceneNode* counter = scene.CreateNode("Coins", hudCanvas);
    counter->AddComponent<engine::UiRect>();
    scene.CreateNode("CoinText", counter)->AddComponent<engine::Text>()->Value = "{0}";
    scene.CreateNode("CoinMoveTarget", counter)->AddComponent<engine::UiRect>();
    // Added after the text and the move target, so both children already exist whenever the
    // component looks for them.
    m_Counter = counter->AddComponent<CoinUpdater>();
    engine::SceneNode* reward = scene.CreateNode("Reward", hudCanvas);
    reward->AddComponent<engine::UiRect>();
    scene.CreateNode("Coin Text", reward)->AddComponent<engine::Text>()->Value = "+{0}";
    scene.CreateNode("Coin Icon", reward)->AddComponent<engine::UiRect>();
    m_Sender = reward->AddComponent<CoinSender>();
    // Runs once both widgets are in the scene, so the manager's references are renewed with them
    // present.
    Collectable::CollectableManager::Instance()->SetRefs();
    m_Token = StorageManagerBase::OnCoinsAmountChanged.Add([this](int v) { m_Counts.push_back(v); });
  }
  void TearDown() override {
    StorageManagerBase::OnCoinsAmountChanged.Remove(m_Token);
    GameFixture::TearDown();
  }
  int Flying() { return PoolManager::Instance()->ActiveCount(ePoolType::CoinUI); }

  CoinUpdater* m_Counter = nullptr;
  CoinSender* m_Sender = nullptr;
  // Holds the new total after each change, not the amount added.
  std::vector<int> m_Counts;
  engine::EventToken m_Token = 0;
};

TEST_F(CoinWidgetsTest, NinetyFiveInTenCoinsOneAFrame) {
  int countsAtCompletion = -1, done = 0;
  m_Sender->SetCoins(95);
  EXPECT_EQ(m_Sender->m_CoinText->Value, "+95");
  m_Sender->SendCoins([&] { countsAtCompletion = static_cast<int>(m_Counts.size()), ++done; });
  EXPECT_EQ(Flying(), 1) << "a delay of 0 still waits a frame";
  Frames();
  EXPECT_EQ(Flying(), 2);
  for (int i = 0; i < 120 && !done; ++i) Frames();
  // 95 / 10 gives 9 for each coin with 5 left over. Nine landings bring the total to 81, and the
  // last adds 9 + 5 = 14.
  EXPECT_EQ(m_Counts, (std::vector<int>{9, 18, 27, 36, 45, 54, 63, 72, 81, 95})) << "nine of 9, the last 14";
  EXPECT_EQ(countsAtCompletion, 10);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Prefs().GetInt("CoinsAmount", 0), 95);
  EXPECT_EQ(Prefs().GetInt("Coin", 0), 0) << "the collectable stays untouched";
  EXPECT_EQ(m_Counter->m_CoinText->Value, "95");
  EXPECT_EQ(m_Counter->PopCount(), 10);
}

TEST_F(CoinWidgetsTest, ASendCutShortCreditsTheRestAtOnce) {
  int done = 0;
  m_Sender->SetCoins(95);
  m_Sender->SendCoins([&] { ++done; });
  // One coin leaves in SendCoins and one more in each frame, so about four of the ten are out and
  // the rest have not started when the reward is switched off.
  Frames(3);
  m_Sender->Node()->SetActive(false);
  EXPECT_EQ(Prefs().GetInt("CoinsAmount", 0), 95);
  EXPECT_EQ(done, 1);
  // Gives any coin still in flight time to land, which would raise the total above 95 if it were
  // paid again.
  Frames(60);
  EXPECT_EQ(Prefs().GetInt("CoinsAmount", 0), 95);
  EXPECT_EQ(Flying(), 0);
}

}  // namespace
