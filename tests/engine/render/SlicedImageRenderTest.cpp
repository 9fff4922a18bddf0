// Sliced UI images drawn through real GL on SDL's offscreen driver with the game's own panel and
// button sprites: corners stay their size and the sprite's bottom lip stays at the bottom.
// Skipped where no GL context can be made. (The leak suppressions for the GL driver come with
// the character look tests in this program.)
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "support/OffscreenGl.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Ui.h"
#include "support/Paths.h"

using namespace engine;

namespace {



struct Rgb {
  int r, g, b;
};

// A point inside one image, in canvas units from its top-left corner, and what it must show:
// the frame's background, or the tint times this shade of the sprite.
struct Probe {
  const char* what;
  int image;
  int dx, dy;
  float shade;  // < 0: background
};

class SlicedImageRenderTest : public tilefall::testing::OffscreenGlSuite<320, 260> {
 protected:
  void SetUp() override {
    OffscreenGlSuite::SetUp();
    if (IsSkipped()) return;
    s_Gl->Draw->SetDataRoot(std::string(TILEFALL_SOURCE_DIR) + "/data");
    canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UiRect>();
  }
  void TearDown() override {
    Scene::SetCurrent(nullptr);
    RenderSettings::Current() = RenderSettings{};
  }

  // A sliced image of `size` centred on `centre` (screen pixels, y up).
  Image* AddSliced(const std::string& sprite, Vec2 centre, Vec2 size) {
    SceneNode* n = scene.CreateNode(sprite, canvas);
    auto* rect = n->AddComponent<UiRect>();
    rect->AnchorMin = rect->AnchorMax = {0, 0};
    rect->AnchoredPosition = centre;
    rect->SizeDelta = size;
    auto* image = n->AddComponent<Image>();
    image->Sprite = sprite;
    image->Sliced = true;
    image->SliceSize = 32;  // a quarter of the 128-pixel sprite: its corners draw 1:1
    image->Tint = kTint;
    return image;
  }
  void Render() {
    scene.Load();
    s_Gl->Draw->Render(kW, kH, 1.0);
    pixels = s_Gl->Draw->ReadPixels(kW, kH);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kW * kH * 4));
  }
  // x, y from the top-left, as in the written PNG.
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  static constexpr Color kTint{1, 0.5f, 0, 1};
  SceneNode* canvas = nullptr;
  std::vector<uint8_t> pixels;
};

TEST_F(SlicedImageRenderTest, CornersStayRoundAndTheLipStaysAtTheBottom) {
  // Top-left corners (top-origin pixels) of two 300 x 100 images: a panel above a button.
  const Vec2 size{300, 100};
  const int left[2] = {10, 10}, top[2] = {15, 145};
  AddSliced("UI/Panel", {160, kH - 65.0f}, size);
  AddSliced("UI/Button", {160, kH - 195.0f}, size);
  Render();
  const Probe probes[] = {
      {"panel's outer corner", 0, 1, 1, -1},
      // Inside the sprite's rounded corner drawn at its own size; stretched 300 x 100 it would be
      // outside the curve.
      {"panel just inside its round corner", 0, 20, 8, 1},
      {"panel middle", 0, 150, 50, 1},
      {"panel edge middle", 0, 8, 50, 1},
      {"button's outer corner", 1, 1, 1, -1},
      {"button face", 1, 150, 50, 242 / 255.0f},
      {"button lip at its bottom", 1, 150, 95, 176 / 255.0f},
  };
  for (const Probe& p : probes) {
    const int y = top[p.image] + p.dy;
    const Rgb got = At(left[p.image] + p.dx, y);
    const Rgb want = p.shade < 0 ? At(2, y)  // the sky shades with height
                                 : Rgb{static_cast<int>(kTint.r * p.shade * 255 + 0.5f),
                                       static_cast<int>(kTint.g * p.shade * 255 + 0.5f),
                                       static_cast<int>(kTint.b * p.shade * 255 + 0.5f)};
    EXPECT_NEAR(got.r, want.r, 8) << p.what << ": " << got.r << "," << got.g << "," << got.b;
    EXPECT_NEAR(got.g, want.g, 8) << p.what << ": " << got.r << "," << got.g << "," << got.b;
    EXPECT_NEAR(got.b, want.b, 8) << p.what << ": " << got.r << "," << got.g << "," << got.b;
  }
  EXPECT_EQ(s_Gl->Draw->Stats().UiDrawCalls, 2);  // one per sprite
}

}  // namespace
