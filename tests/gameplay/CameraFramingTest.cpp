// The play camera on real levels: every tile a character can stand on and the billboard's
// picture stay in the real camera's view on square and hexagonal grids of every size and in
// every window shape from a tall phone to 3:4; a loss is watched from above the water; a kick
// on the player shakes the view and lets it settle where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/camera/CameraBrain.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/GameConfig.h"
#include "gameplay/board/Platform.h"
#include "gameplay/bots/Bot.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/player/CameraSwitcher.h"
#include "gameplay/player/Player.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;
using engine::Vec3;

namespace {

class CameraFraming : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    GameManagerBase::OnLevelFailedNoContinue.Add(this, &CameraFraming::onFailed);
    Frames(1);
  }
  void TearDown() override {
    GameManagerBase::OnLevelFailedNoContinue.Remove(this, &CameraFraming::onFailed);
    engine::Screen::Set(540, 960, 0);
    GameFixture::TearDown();
  }
  LevelManager* LM() { return LevelManager::Instance(); }
  engine::Camera* Main() { return CameraManager::Instance()->MainCamera(); }
  engine::CameraBrain* Brain() { return Main()->Node()->GetComponent<engine::CameraBrain>(); }
  GameConfig& Config() { return *m_Assets->Find<GameConfig>(GameConfig::kAssetFile); }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }

  // Plays `level` (which decides the theme) on an n x n grid.
  void Play(int level, int n) {
    RangeCurve rows;
    rows.Mode = RangeCurve::eMode::Constant;
    rows.ConstantMin = rows.ConstantMax = static_cast<float>(n);
    Config().Levels.RowNumberPerLevel = rows;
    StorageManager::Instance()->SetCurrentLevel(level);
    GameManagerBase::Instance()->ResetGame();
    for (int i = 0; i < 5 * 60 && GameManagerBase::Instance()->GameState != eGameState::Playing; ++i) Frames(1);
    ASSERT_EQ(GameManagerBase::Instance()->GameState, eGameState::Playing);
    ASSERT_EQ(LM()->m_RowNumber, n);
  }
  // Holds the rounds before the first fall, so a tile stays under whoever is put on it.
  void HoldRounds() { LM()->m_ChangeStateTween.Kill(); }
  // The bots keep running between tiles, and a bot that runs into a player just put down
  // above a tile shoves it off the board; the framing does not depend on them.
  void SendTheBotsAway() {
    for (const auto& bot : LM()->m_Bots)
      if (bot) bot->Node()->SetActive(false);
  }

  // Worked out here from the level itself: the tops of the tiles' boxes and the picture's quad.
  std::vector<Vec3> MustShow() {
    std::vector<Vec3> out;
    for (const auto& ref : LM()->m_Platforms) {
      const Platform* tile = ref.Get();
      const auto* box = dynamic_cast<const engine::BoxCollider*>(tile->m_Collider.Get());
      EXPECT_NE(box, nullptr);
      if (!box) continue;
      const Vec3 c = box->Node()->Position(), s = box->Size();
      for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) out.push_back(c + Vec3{x * s.x, s.y / 2, z * s.z});
    }
    const engine::SceneNode* picture = LM()->m_Billboard->CameraTarget();
    const auto* sprite = picture->GetComponent<engine::SpriteRenderer>();
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        out.push_back(picture->Position() + picture->Right() * (x * sprite->Size.x) + picture->Up() * (y * sprite->Size.y));
    return out;
  }
  // The points outside the real camera's view, named for the failure message.
  std::string Outside(const std::vector<Vec3>& points) {
    std::string out;
    for (const Vec3& p : points) {
      const Vec3 v = Main()->WorldToViewportPoint(p);
      if (!(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > Main()->NearClipPlane))
        out += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    }
    return out;
  }

  void onFailed() { ++failed; }
  int failed = 0;
};

TEST_F(CameraFraming, EveryStandableTileAndThePictureStayInViewInEveryShapeOfWindow) {
  struct Grid {
    int level;  // its theme: 2 square tiles, 11 hexagonal ones
    int n;
    const char* shape;
  } grids[] = {{2, 3, "square"}, {2, 5, "square"}, {2, 8, "square"}, {2, 10, "square"},
               {11, 4, "hex"},   {11, 7, "hex"},   {11, 8, "hex"},   {11, 10, "hex"}};
  struct Window {
    int w, h;
    const char* name;
  } windows[] = {{540, 1170, "9:19.5"}, {540, 960, "9:16"}, {720, 960, "3:4"}};
  for (const Window& win : windows) {
    // A fresh game that starts in this window, as on a phone of this shape.
    Stop();
    engine::Screen::Set(win.w, win.h, 0);
    Start();
    Frames(1);
    for (const Grid& g : grids) {
      SCOPED_TRACE(std::string(win.name) + ", " + g.shape + " " + std::to_string(g.n) + "x" + std::to_string(g.n));
      Play(g.level, g.n);
      if (HasFatalFailure()) return;
      HoldRounds();
      Seconds(2.5);  // the blend in from the start screen and the damping are over
      ASSERT_EQ(CameraSwitcher::Instance()->CurrentType(), CameraSwitcher::eCameraType::StandCamera);
      const std::vector<Vec3> points = MustShow();
      ASSERT_FALSE(points.empty());
      EXPECT_EQ(Outside(points), "") << "in the middle";
      // The camera follows the player within what keeps the board in view: walk it to each
      // corner of the grid and let the camera catch up.
      SendTheBotsAway();
      const std::vector<engine::Ref<Platform>>& tiles = LM()->m_Platforms;
      const size_t last = tiles.size() - 1, side = static_cast<size_t>(g.n);
      for (size_t corner : {size_t{0}, side - 1, last - (side - 1), last}) {
        LM()->Player()->Initialize(tiles[corner]->Node()->Position() + Vec3{0, 0.6f, 0});
        Seconds(1.2);
        ASSERT_EQ(CameraSwitcher::Instance()->CurrentType(), CameraSwitcher::eCameraType::StandCamera);
        EXPECT_EQ(Outside(points), "") << "with the player on tile " << corner;
      }
    }
  }
}

TEST_F(CameraFraming, ALossIsWatchedFromAboveTheWater) {
  Play(2, 4);
  Seconds(2);
  const float water = CameraSwitcher::Instance()->m_WaterLevel;
  // Off the board's edge: the player drops into the water and sinks.
  LM()->Player()->Initialize({LM()->m_Platforms.front()->Node()->Position().x - 3, 1.5f, 0});
  float lowest = 1e9f;
  bool lookedDown = true;
  for (int i = 0; i < 8 * 60; ++i) {
    Frames(1);
    lowest = std::min(lowest, Main()->Node()->Position().y);
    if (failed > 0) lookedDown = lookedDown && Main()->Node()->Forward().y < 0;
  }
  ASSERT_EQ(failed, 1) << "the player fell in";
  EXPECT_EQ(CameraSwitcher::Instance()->CurrentType(), CameraSwitcher::eCameraType::GameOver);
  EXPECT_LT(LM()->Player()->Body()->Node()->Position().y, water) << "the body went under";
  EXPECT_GT(lowest, water) << "but the camera stayed above the surface";
  EXPECT_TRUE(lookedDown) << "looking down at where the player fell";
}

// The sinking body drifts off under the surface; the view stays on the splash and the board.
TEST_F(CameraFraming, TheLossViewHoldsStillWhileTheBodyDriftsAway) {
  Play(2, 4);
  Seconds(2);
  const engine::Vec3 edge = LM()->m_Platforms.front()->Node()->Position();
  LM()->Player()->Initialize({edge.x - 3, 1.5f, 0});
  for (int i = 0; i < 4 * 60 && failed == 0; ++i) Frames(1);
  ASSERT_EQ(failed, 1) << "the player fell in";
  Seconds(3);  // the blend to the game-over camera is over
  const engine::Vec3 settled = Main()->Node()->Position();
  // Pull the body far off under the water, as a long drift would.
  LM()->Player()->Body()->Node()->SetPosition({edge.x - 30, -5, 20});
  Seconds(3);
  EXPECT_LT((Main()->Node()->Position() - settled).Length(), 0.2f) << "the camera did not follow the body";
  EXPECT_EQ(Outside({edge + engine::Vec3{0, 0.15f, 0}}), "") << "the board's nearest tile is in view";
}

TEST_F(CameraFraming, AKickOnThePlayerShakesTheViewAndItSettlesBack) {
  Play(2, 4);
  HoldRounds();
  Seconds(3);
  // How far the real camera is from the pose the live camera offers: the shake alone.
  auto shake = [this] { return (Main()->Node()->Position() - Brain()->ActiveCamera()->StatePosition()).Length(); };
  ASSERT_FALSE(Brain()->IsBlending());
  EXPECT_LT(shake(), 1e-5f);
  Character::OnKicked.Raise(LM()->Player(), 1.0f);
  Frames(2);
  EXPECT_TRUE(Brain()->IsShaking());
  EXPECT_GT(shake(), 1e-3f) << "the view moved";
  const std::vector<Vec3> points = MustShow();
  for (int i = 0; i < 60 && Brain()->IsShaking(); ++i) {
    Frames(1);
    EXPECT_EQ(Outside(points), "") << "the shake keeps the board in view";
  }
  Frames(1);
  EXPECT_FALSE(Brain()->IsShaking());
  EXPECT_LT(shake(), 1e-5f) << "and ends on the pose it shook";
  // A kick on a bot does not shake the view.
  ASSERT_FALSE(LM()->m_Bots.empty());
  Character::OnKicked.Raise(LM()->m_Bots.front().Get(), 1.0f);
  Frames(1);
  EXPECT_FALSE(Brain()->IsShaking());
}

}  // namespace
