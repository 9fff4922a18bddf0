// The banner's height as the game's layouts see it, and the panel behind the banner strip.
#include <gtest/gtest.h>

#include "ads/BannerPanel.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim {
namespace {

// Checks the banner height that layouts get from the screen's size and dpi, and the background
// panel that takes the same height. The tests raise the shown and hidden events themselves, so no
// ad service is involved. Screen values are static state shared by all tests, so the fixture puts
// them back after each one.
class BannerPanelTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Screen::Set(1280, 960, 0); }
  engine::Engine m_Engine;
};

TEST_F(BannerPanelTest, TheBannerSizeFollowsTheScreenAndIsZeroWithoutABanner) {
  struct Case {
    int width, height;
    float dpi;
    bool banner;
    float pixels;
  } cases[] = {
      {1080, 1920, 420, true, 236},  // d = 2.625: 1920 is above 720 d, so 90 d
      {1080, 1920, 0, true, 90},     // an unknown dpi counts as 160
      {1080, 1920, 420, false, 0},
      {800, 600, 160, true, 50},
      {480, 320, 160, true, 32},
  };
  engine::Scene& scene = m_Engine.GetScene();
  auto* help = scene.CreateNode("BannerHelpManager")->AddComponent<BannerHelpManager>();
  auto* canvas = scene.CreateNode("Canvas")->AddComponent<engine::Canvas>();
  scene.Load();
  engine::Event<> shown, hidden;
  help->Follow(shown, hidden);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.dpi));
    engine::Screen::Set(c.width, c.height, c.dpi);
    (c.banner ? shown : hidden).Raise();
    EXPECT_FLOAT_EQ(help->GetBannerSize(canvas), c.pixels);
  }
  // The last case left a banner up, so it is hidden first. Otherwise the size would still be 32
  // and the zero below would prove nothing.
  hidden.Raise();
  help->Node()->SetActive(false);
  shown.Raise();
  EXPECT_FLOAT_EQ(help->GetBannerSize(canvas), 0) << "a disabled manager stops following";
}

TEST_F(BannerPanelTest, ThePanelShowsAtTheBannersHeightAndTellsItsListeners) {
  engine::Screen::Set(1080, 1920, 420);
  engine::Scene& scene = m_Engine.GetScene();
  engine::SceneNode* canvasNode = scene.CreateNode("Ads Canvas");
  canvasNode->AddComponent<engine::Canvas>();
  auto* panel = scene.CreateNode("AdsBannerBgPanel", canvasNode)->AddComponent<AdsBannerBgPanel>();
  engine::SceneNode* imageNode = scene.CreateNode("Panel Image", panel->Node());
  // The starting height of 10 differs from both expected heights, so 236 and 90 must come from the
  // panel.
  imageNode->AddComponent<engine::UiRect>()->SizeDelta = {1080, 10};
  auto* image = imageNode->AddComponent<engine::Image>();
  scene.Load();
  int heard = 0;
  // The listener list is static and the lambda refers to a local, so the token is needed to remove
  // it before the test returns.
  const engine::EventToken token = AdsBannerBgPanel::StateUpdatedListeners.Add([&](AdsBannerBgPanel*) { ++heard; });
  EXPECT_FALSE(image->Enabled()) << "hidden until a banner shows";
  panel->OnBannerShown("None");
  EXPECT_TRUE(image->Enabled());
  EXPECT_FLOAT_EQ(imageNode->GetComponent<engine::UiRect>()->SizeDelta.y, 236);
  EXPECT_FLOAT_EQ(panel->GetHeight(canvasNode->GetComponent<engine::Canvas>()), 236) << "one canvas: its own units";
  // At 160 dpi d is 1, and 2400 is above 720, so the height is 90. No banner event is raised: the
  // panel notices the new size during the frame.
  engine::Screen::Set(1080, 2400, 160);
  m_Engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(imageNode->GetComponent<engine::UiRect>()->SizeDelta.y, 90) << "a new screen size re-applies it";
  panel->OnBannerHidden("None");
  EXPECT_FALSE(image->Enabled());
  // One call each for the shown banner, the new screen size and the hidden banner. The hiding at
  // load came before the listener was added.
  EXPECT_EQ(heard, 3);
  AdsBannerBgPanel::StateUpdatedListeners.Remove(token);
}

}  // namespace
}  // namespace VantrelSDKSlim
