/*
 * Checks how a single board tile is placed, falls and returns. The tests take the first tile of
 * the loaded level and call it directly, without the round cycle. The flag passed to SetImage
 * decides the path: a target ignores the fall and is not moved by the reset, while another tile
 * drops and rises again.
 */
#include <gtest/gtest.h>

#include "game/GameConfig.h"
#include "gameplay/level/LevelManager.h"
#include "support/GameFixture.h"

namespace {

class PlatformTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    tile = LevelManager::Instance()->m_Platforms.front().Get();
  }
  Platform* tile = nullptr;
};

TEST_F(PlatformTest, InitializePlacesAtDepthAndResets) {
  tile->SetImage("Fruits/Apple", true);
  tile->Initlialize(2.5f, -1.0f);
  engine::Vec3 p = tile->Node()->Position();
  EXPECT_FLOAT_EQ(p.x, 2.5f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  EXPECT_FLOAT_EQ(p.z, -1.0f);
  EXPECT_FALSE(tile->IsTarget());
  EXPECT_FALSE(tile->HasImage());
  EXPECT_FALSE(tile->IsFalling());
}

TEST_F(PlatformTest, TargetTileNeitherFallsNorMoves) {
  tile->SetImage("Fruits/Apple", true);
  engine::Vec3 before = tile->Node()->Position();
  tile->FallIfNotTarget();
  Frames(30);
  EXPECT_TRUE(tile->HasImage());
  EXPECT_FALSE(tile->IsFalling());
  EXPECT_EQ(tile->Node()->Position(), before);
  // The reset still clears a target's picture and mark, although it leaves the position alone.
  tile->ResetIfNotTarget();
  EXPECT_FALSE(tile->HasImage());
  EXPECT_FALSE(tile->IsTarget());
  EXPECT_EQ(tile->Node()->Position(), before) << "a target tile is not moved by the reset";
}

TEST_F(PlatformTest, FallenTileJumpsBelowAndRisesIntoPlace) {
  const auto& params = m_Assets->Find<VantrelSDKSlim::GameConfig>("GameConfig.json")->Customization.PlatformParameters;
  engine::Vec3 start = tile->StartPosition();
  tile->SetImage("Fruits/Pear", false);
  tile->FallIfNotTarget();
  EXPECT_FALSE(tile->HasImage());
  Frames(60);
  EXPECT_LT(tile->Node()->Position().y, -1.0f);
  tile->ResetIfNotTarget();
  // Read before any frame runs, so this is the depth where the rise begins.
  EXPECT_NEAR(tile->Node()->Position().y, -params.ResetOffset, 1e-4f);
  EXPECT_FALSE(tile->IsFalling());
  // The cast drops any fraction, so two frames are added: 0.99 s gives 59.4, cut to 59, then 61.
  Frames(static_cast<int>(params.ResetMoveDuration * 60) + 2);
  EXPECT_NEAR(tile->Node()->Position().x, start.x, 1e-4f);
  EXPECT_NEAR(tile->Node()->Position().y, start.y, 1e-4f);
  EXPECT_NEAR(tile->Node()->Position().z, start.z, 1e-4f);
  EXPECT_LT(engine::Quat::Angle(tile->Node()->Rotation(), engine::Quat::Identity()), 0.01f);
}

}  // namespace
