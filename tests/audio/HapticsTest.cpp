// The haptics section over the haptic manager: who may vibrate, and the shared cooldown.
#include <gtest/gtest.h>

#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/Managers.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Haptics.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

// The haptics counters are static and outlive a test. They are reset after the first frame, so
// that nothing played during start-up is counted.
class Haptics : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    engine::Haptics::Reset();
  }
  HapticsVariablesEditor& Section() { return GameConfig::Instance()->Haptics; }
};

// Both switches have to be on. The count is reset for each row, so the expected number is what
// that single PlayKick added.
TEST_F(Haptics, PlaysOnlyWhenTheRegistryAndThePlayerAllowIt) {
  struct Case {
    bool registry, vibration;
    int plays;
  } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    engine::Haptics::Reset();
    ManagersBase::Instance()->IsHapticEnabled = c.registry;
    StorageManager::Instance()->SetIsVibrationOn(c.vibration);
    Frames(10);  // past any cooldown
    Section().PlayKick();
    EXPECT_EQ(engine::Haptics::PlayCount(), c.plays) << "registry " << c.registry << ", vibration " << c.vibration;
  }
}

TEST_F(Haptics, OneCooldownForEveryKindAndAResetCannotStickIt) {
  ManagersBase::Instance()->IsHapticEnabled = true;
  StorageManager::Instance()->SetIsVibrationOn(true);
  Section().PlayKick();
  Section().PlayKill();  // a death right after the kick
  EXPECT_EQ(engine::Haptics::PlayCount(), 1);
  // The count alone can't tell which call got through; the last pattern shows that the kick played
  // and the kill was dropped.
  EXPECT_EQ(engine::Haptics::LastPattern(), Section().m_Kick);
  // Were the cooldown ended by a tween, this kill would leave it on for good and the level-fail
  // pattern below would never play.
  GameManagerBase::Instance()->ResetGame();  // kills every tween
  Frames(8);                             // > 0.1 s
  Section().PlayLevelFail();
  EXPECT_EQ(engine::Haptics::PlayCount(), 2);
  EXPECT_EQ(engine::Haptics::LastPattern(), Section().m_LevelFail);
}

}  // namespace
