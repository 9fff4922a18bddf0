// A level drawn through real GL on SDL's offscreen driver: the frame the player would see.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <set>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/window/Window.h"
#include "gameplay/board/Platform.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "gameplay/level/LevelManager.h"
#include "support/GameFixture.h"

// The GL driver's own allocations live until exit; see tests/engine/window for the reason.
extern "C" const char* __lsan_default_suppressions() {
  // The leak checker finds this hook by its C name. Each line is one pattern, matched against the
  // modules and functions in a leak's stack.
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\nleak:libgallium\n";
}

namespace tilefall::testing {
namespace {

// Channels are ints so that Patch can add up many samples: 169 pixels of 255 come to 43095, far
// past a byte.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Runs the game against a hidden window. Frames moves the game on, Render draws its current state
// and copies the pixels out, and At and Patch read that copy, so they show nothing newer than the
// last Render.
class LevelRenderTest : public GameFixture {
 protected:
  void SetUp() override {
    // Must come before the window opens, since SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // RTLD_NODELETE keeps these libraries mapped after the driver lets go of them, so the leak
    // check at exit can still name them and the suppressions match. A library that is not there is
    // simply passed over.
    for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    engine::WindowConfig config;
    config.Hidden = true;
    config.VSync = false;
    std::string error;
    m_Window = engine::Window::Open(config, &error);
    if (!m_Window) GTEST_SKIP() << "no offscreen GL on this machine: " << error;
    GameFixture::SetUp();
    // Follows the base SetUp because it needs the loaded assets.
    m_Window->GetRenderer().SetDataRoot(m_Assets->Root());
  }
  void TearDown() override {
    // The game goes first, so the window and its GL context outlive whatever the game lets go of.
    GameFixture::TearDown();
    m_Window.reset();
  }
  void Render() {
    m_Window->RenderFrame(m_Engine->GetTime().UnscaledTime());
    m_Pixels = m_Window->GetRenderer().ReadPixels(Width(), Height());
  }
  int Width() const { return m_Window->DrawableWidth(); }
  int Height() const { return m_Window->DrawableHeight(); }
  // Screen pixels from the bottom-left, as the camera projects.
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, Width() - 1);
    // Flips the row, as the pixels are stored from the top: in a frame 200 high, y = 20 reads row
    // 179.
    y = std::clamp(Height() - 1 - y, 0, Height() - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)) * 4;
    return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2]};
  }
  // Mean colour of a small square around a projected point.
  Rgb Patch(engine::Vec3 world, int half) const {
    // Averages (2 * half + 1) squared pixels, so half = 4 takes 81. Near the edge At clamps, and
    // border pixels count more than once.
    engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
    Rgb sum;
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx, ++n) {
        Rgb p = At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
        sum.r += p.r, sum.g += p.g, sum.b += p.b;
      }
    return {sum.r / n, sum.g / n, sum.b / n};
  }

  std::unique_ptr<engine::Window> m_Window;
  std::vector<uint8_t> m_Pixels;
};

// Sum of the channel differences, from 0 to 765. The tests' threshold of 60 is about 20 per
// channel.
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST_F(LevelRenderTest, DealtPicturesShowOnTheirTilesOverWater) {
  // Play until the splash has gone and a round has dealt pictures on standing tiles.
  const engine::SceneNode* splash = m_Engine->GetScene().FindNode("SplashBackground");
  std::vector<Platform*> dealt, blank;
  // Gives up after 1800 frames. Both lists are rebuilt each frame, since tiles fall and pictures
  // change, so they match the frame drawn next. A missing splash node counts as gone.
  for (int i = 0; i < 1800 && (dealt.empty() || (splash && splash->ActiveInHierarchy())); ++i) {
    Frames(1);
    dealt.clear();
    blank.clear();
    for (const auto& p : LevelManager::Instance()->m_Platforms)
      if (Platform* t = p.Get(); t && t->Node()->ActiveInHierarchy() && !t->IsFalling())
        (t->HasImage() ? dealt : blank).push_back(t);
  }
  ASSERT_FALSE(dealt.empty()) << "no round dealt pictures";
  ASSERT_FALSE(blank.empty()) << "every tile has a picture; nothing to compare with";
  Render();
  ASSERT_FALSE(m_Pixels.empty());
  if (const char* keep = std::getenv("TF_KEEP_FRAME"))
    engine::Renderer::WritePng(keep, Width(), Height(), m_Pixels, nullptr);

  // Not blank: a finished frame has many colours.
  std::set<int> colours;
  // Samples every 97th pixel, four bytes each, and packs its channels into one int so that the set
  // counts distinct colours.
  for (size_t i = 0; i < m_Pixels.size(); i += 4 * 97) colours.insert(m_Pixels[i] << 16 | m_Pixels[i + 1] << 8 | m_Pixels[i + 2]);
  EXPECT_GT(colours.size(), 50u);

  // Water around the grid: below the grid, the pixel leans the way the water colour does.
  const engine::Material* water = engine::MaterialLibrary::Instance().Find("Water");
  ASSERT_NE(water, nullptr);
  const engine::Color wc = water->MainColor();
  const Rgb below = At(Width() / 2, 20);
  // Compares only which channel is stronger, not the values, so shading may lighten or darken the
  // water without failing this.
  EXPECT_EQ(wc.b > wc.r, below.b > below.r) << below.r << "," << below.g << "," << below.b;
  EXPECT_EQ(wc.g > wc.r, below.g > below.r) << below.r << "," << below.g << "," << below.b;

  // A tile with a picture looks unlike a tile without one.
  const Rgb plain = Patch(blank.front()->m_PlatformImage->Node()->Position(), 4);
  for (Platform* t : dealt) {
    const Rgb pic = Patch(t->m_PlatformImage->Node()->Position(), 4);
    EXPECT_GT(Distance(pic, plain), 60) << t->m_PlatformImage->Sprite << " at " << pic.r << "," << pic.g << "," << pic.b
                                        << " vs plain " << plain.r << "," << plain.g << "," << plain.b;
  }
  EXPECT_GE(m_Window->GetRenderer().Stats().DrawCalls, 3);
  EXPECT_LE(m_Window->GetRenderer().Stats().DrawCalls, 40);
}

// Samples the same spot on the billboard before and after the target appears, so the test needs no
// knowledge of which picture was drawn.
TEST_F(LevelRenderTest, BillboardShowsTheTargetAfterTheReveal) {
  // The level is stored before the reset and start, so that the new game begins with it.
  VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
  VantrelSDKSlim::GameManagerBase::Instance()->ResetGame();
  VantrelSDKSlim::GameManagerBase::Instance()->StartGame();
  LevelManager* lm = LevelManager::Instance();
  const engine::SceneNode* splash = m_Engine->GetScene().FindNode("SplashBackground");
  // Returns whether the state was really reached, so running out of the 1800 frames fails the
  // caller's assertion. It also waits for the splash, which would cover the board.
  auto runUntil = [&](eRoundState state) {
    for (int i = 0; i < 1800 && (lm->RoundState() != state || (splash && splash->ActiveInHierarchy())); ++i) Frames(1);
    return lm->RoundState() == state;
  };
  ASSERT_TRUE(runUntil(eRoundState::ShowImagesOnly));
  const engine::Vec3 board = lm->m_Billboard->m_Image->Node()->Position();
  Render();
  const Rgb hidden = Patch(board, 6);
  ASSERT_TRUE(runUntil(eRoundState::ShowTargetImage));
  Render();
  const Rgb shown = Patch(board, 6);
  EXPECT_GT(Distance(shown, hidden), 60) << lm->m_TargetSprite << " at " << shown.r << "," << shown.g << "," << shown.b
                                         << " vs empty board " << hidden.r << "," << hidden.g << "," << hidden.b;
}

}  // namespace
}  // namespace tilefall::testing
