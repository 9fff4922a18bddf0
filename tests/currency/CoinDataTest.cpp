// Coin tuning that would hang a screen or lose a coin is refused at start-up, naming the field.
#include <gtest/gtest.h>

#include <string>

#include "app/DataChecks.h"
#include "core/HUDVariablesEditor.h"
#include "engine/assets/JsonSerializer.h"
#include "game/GameConfig.h"
#include "support/GameFixture.h"

namespace {

using VantrelSDKSlim::HUDVariablesEditor;

// Feeds the JSON reader one bad number at a time and expects an error whose path leads to that
// number, then empties the collectable records of a loaded configuration and expects the start-up
// check to name the coin. The first test needs no running game, because reading the text is enough
// to refuse the value. The second runs in the fixture, since it edits the configuration that the
// assets already hold and passes them to the check again.
TEST(CoinDataTest, CountsThatNeverFinishAndNegativeCostsAreRefused) {
  struct Case {
    const char* json;
    const char* path;
  } cases[] = {
      {R"({"AnimationData": {"SendAnim": {"Default": {"BurstAnimMode": {"SendAmount": 0}}}}})",
       "$.AnimationData.SendAnim.Default.BurstAnimMode.SendAmount"},
      {R"({"AnimationData": {"SendAnim": {"Level_Complete_Claim": {"LinearAnimMode": {"MaxAmount": 0}}}}})",
       "$.AnimationData.SendAnim.Level_Complete_Claim.LinearAnimMode.MaxAmount"},
      {R"({"AnimationData": {"SendAnim": {"Default": {"BurstAnimMode": {"ItemCost": -1}}}}})",
       "$.AnimationData.SendAnim.Default.BurstAnimMode.ItemCost"},
      {R"({"AnimationData": {"ReceiveAnim": {"Default": {"IncreaseAnimMode": {"MaxAmount": 0}}}}})",
       "$.AnimationData.ReceiveAnim.Default.IncreaseAnimMode.MaxAmount"},
      {R"({"AnimationData": {"EarnMessageAnim": {"Default": {"Particles": {"MaxAmount": 0}}}}})",
       "$.AnimationData.EarnMessageAnim.Default.Particles.MaxAmount"},
      {R"({"EarnObject": {"EarnObjectUIAnimData": {"Default": {"Coins": {"CoinsNumber": 0}}}}})",
       "$.EarnObject.EarnObjectUIAnimData.Default.Coins.CoinsNumber"},
      {R"({"CollectableData": {"Coin": {"InitialValue": -5}}})", "$.CollectableData.Coin.InitialValue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Built anew for each case, so nothing read from one document can influence the next.
    HUDVariablesEditor hud;
    auto error = engine::FromJson(c.json, hud, {}, "GameConfig.json");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Path, c.path) << error->What();
  }
}

using CoinConfigTest = tilefall::testing::GameFixture;

TEST_F(CoinConfigTest, TheCoinTypeNeedsARecord) {
  auto& hud = m_Assets->Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile)->HUD;
  // The untouched configuration has to pass first, otherwise the fault found below could have
  // another cause than the emptied records.
  ASSERT_FALSE(tilefall::CheckConfiguration(*m_Assets));
  const auto authored = hud.CollectableData;
  hud.CollectableData.clear();
  auto fault = tilefall::CheckConfiguration(*m_Assets);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->Path, "$.HUD.CollectableData.Coin");
  hud.CollectableData = authored;
}

}  // namespace
