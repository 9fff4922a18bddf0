// A streaming picture drawn by a UI image through real GL on SDL's offscreen driver: each new
// frame shows (same size or not), an unchanged one is not uploaded again, and nothing is drawn
// before the first frame. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/StreamingTexture.h"
#include "engine/ui/Ui.h"
#include "support/OffscreenGl.h"

using namespace engine;

namespace {

struct Rgb {
  int r, g, b;
};

class StreamingImageRenderTest : public tilefall::testing::OffscreenGlSuite<64, 64> {
 protected:
  void SetUp() override {
    OffscreenGlSuite::SetUp();
    if (IsSkipped()) return;
    SceneNode* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UiRect>();
    SceneNode* n = scene.CreateNode("Video", canvas);
    auto* rect = n->AddComponent<UiRect>();
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    rect->SizeDelta = {0, 0};
    image = n->AddComponent<Image>();
    image->Stream = stream;
    scene.Load();
  }
  void TearDown() override { Scene::SetCurrent(nullptr); }
  // A frame of one colour, rows from the bottom; the bottom half red when `split`.
  std::vector<uint8_t> Frame(int w, int h, Rgb c, bool split = false) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb k = split && y < h / 2 ? Rgb{255, 0, 0} : c;
        uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 4];
        px[0] = static_cast<uint8_t>(k.r), px[1] = static_cast<uint8_t>(k.g), px[2] = static_cast<uint8_t>(k.b);
        px[3] = 255;
      }
    return p;
  }
  void Render() {
    s_Gl->Draw->Render(kW, kH, 1.0);
    pixels = s_Gl->Draw->ReadPixels(kW, kH);
  }
  Rgb At(int x, int y) const {  // from the top-left
    const size_t i = (static_cast<size_t>(y) * kW + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  void ExpectColour(int x, int y, Rgb want) {
    const Rgb got = At(x, y);
    EXPECT_NEAR(got.r, want.r, 4) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 4) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 4) << x << "," << y;
  }

  std::shared_ptr<StreamingTexture> stream = std::make_shared<StreamingTexture>();
  Image* image = nullptr;
  std::vector<uint8_t> pixels;
};

TEST_F(StreamingImageRenderTest, EachNewFrameShowsAndAnUnchangedOneIsNotUploadedAgain) {
  Render();
  const Rgb background = At(32, 32);
  EXPECT_EQ(s_Gl->Draw->Stats().UiDrawCalls, 0) << "drew before the first frame";

  struct Step {
    int w, h;
    Rgb colour;
    bool newFrame;
  } steps[] = {
      {8, 8, {0, 200, 0}, true},
      {8, 8, {0, 200, 0}, false},      // nothing new: no upload
      {8, 8, {0, 0, 220}, true},       // same size: into the same texture
      {16, 4, {230, 230, 0}, true},    // another size: a new texture
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.colour.r * 1000000 + s.colour.g * 1000 + s.colour.b);
    if (s.newFrame) {
      std::vector<uint8_t> frame = Frame(s.w, s.h, s.colour);
      ASSERT_TRUE(stream->SwapFrame(s.w, s.h, frame));
    }
    Render();
    EXPECT_EQ(s_Gl->Draw->Stats().StreamUploads, s.newFrame ? 1 : 0);
    ExpectColour(32, 32, s.colour);
    ExpectColour(2, 2, s.colour);
  }
  stream->Clear();
  Render();
  ExpectColour(32, 32, background);
}

TEST_F(StreamingImageRenderTest, RowsFromTheBottomShowTheRightWayUp) {
  std::vector<uint8_t> frame = Frame(8, 8, {0, 0, 255}, true);
  ASSERT_TRUE(stream->SwapFrame(8, 8, frame));
  Render();
  ExpectColour(32, 8, {0, 0, 255});   // top
  ExpectColour(32, 56, {255, 0, 0});  // bottom
}

TEST_F(StreamingImageRenderTest, APictureThatIsGoneLeavesNothingBehind) {
  std::vector<uint8_t> frame = Frame(8, 8, {0, 200, 0});
  ASSERT_TRUE(stream->SwapFrame(8, 8, frame));
  Render();
  // A new picture in its place, perhaps at the old one's address: it shows, not the old frame.
  image->Stream.reset();
  stream.reset();
  auto next = std::make_shared<StreamingTexture>();
  std::vector<uint8_t> other = Frame(8, 8, {200, 0, 200});
  ASSERT_TRUE(next->SwapFrame(8, 8, other));
  image->Stream = next;
  Render();
  EXPECT_EQ(s_Gl->Draw->Stats().StreamUploads, 1);
  ExpectColour(32, 32, {200, 0, 200});
}

}  // namespace
