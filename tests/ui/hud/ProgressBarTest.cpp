// The progress bar on its own: the fill it shows for a progress, and its node switching.
#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "ui/widgets/ProgressBar.h"

namespace {

using VantrelSDKSlim::ProgressBar;

// Needs only a bare scene with one bar and its fill image, not the running game.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneNode* node = m_Scene.CreateNode("ProgressBar");
    m_Bar = node->AddComponent<ProgressBar>();
    m_Fill = m_Scene.CreateNode("Fill", node)->AddComponent<engine::Image>();
    m_Fill->Fill = engine::Image::FillMethod::Horizontal;
    m_Bar->ProgressBarImage = m_Fill;
    // Loaded last, once the bar has its image.
    m_Scene.Load();
  }

  engine::Scene m_Scene;
  ProgressBar* m_Bar = nullptr;
  engine::Image* m_Fill = nullptr;
};

TEST_F(ProgressBarTest, FillFollowsTheClampedProgress) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float progress;
    bool invert;
    float fill;
  };
  // The progress is held to 0..1 and the inverted fill is one minus that: 1.5 counts as 1 and
  // gives 0 inverted, -0.5 counts as 0 and gives 1. NaN counts as no progress, so it fills 0, or 1
  // inverted.
  const Case cases[] = {
      {0.3f, false, 0.3f}, {0.3f, true, 0.7f},  {0, false, 0},   {1, true, 0},     {kNaN, false, 0},
      {kNaN, true, 1},     {-0.5f, false, 0},   {-0.5f, true, 1}, {1.5f, false, 1}, {1.5f, true, 0},
      {kInf, false, 1},    {-kInf, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "progress " << c.progress << (c.invert ? " inverted" : ""));
    m_Bar->InvertProgress = c.invert;
    m_Bar->SetProgress(c.progress);
    EXPECT_FLOAT_EQ(m_Fill->FillAmount, c.fill);
  }
}

TEST_F(ProgressBarTest, WithoutAnImageSettingProgressIsHarmless) {
  m_Bar->ProgressBarImage = nullptr;
  m_Bar->SetProgress(0.5f);
  // The detached image keeps its full starting fill, so nothing was written to it.
  EXPECT_FLOAT_EQ(m_Fill->FillAmount, 1.0f);
}

TEST_F(ProgressBarTest, OpenAndCloseSwitchItsNode) {
  // Closing comes first, so the following Open has a switched-off node to bring back.
  m_Bar->Close();
  EXPECT_FALSE(m_Bar->Node()->ActiveSelf());
  m_Bar->Open();
  EXPECT_TRUE(m_Bar->Node()->ActiveSelf());
}

}  // namespace
