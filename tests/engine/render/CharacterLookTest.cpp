// Character looks drawn through real GL on SDL's offscreen driver: patterns, blob shadows and
// world text, checked by their pixels. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "support/OffscreenGl.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "support/Paths.h"

using namespace engine;

// The GL driver's own allocations live until exit; see tests/engine/window for the reason.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\nleak:libgallium\n";
}

namespace {

const std::string kFontFile = std::string(TILEFALL_SOURCE_DIR) + "/data/fonts/DejaVuSans-Bold.ttf";

struct Rgb {
  int r, g, b;
};


class CharacterLookTest : public tilefall::testing::OffscreenGlSuite<160, 120> {
 protected:
  void SetUp() override {
    OffscreenGlSuite::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(TextMesh::SetDefaultFont(kFontFile));
    SceneNode* cam = scene.CreateNode("Camera");
    camera = cam->AddComponent<Camera>();
    camera->Tag = std::string(Camera::kMainCameraTag);
    Look({0, 1, -6}, {0, 1, 0});
    SceneNode* sun = scene.CreateNode("Sun");
    sun->SetEulerAngles({50, 30, 0});
    // The blob is the only thing that may darken the floor here.
    sun->AddComponent<Light>()->Shadows = false;
  }
  void TearDown() override {
    Scene::SetCurrent(nullptr);
    MaterialLibrary::Instance().Clear();
    RenderSettings::Current() = RenderSettings{};
    TextMesh::ClearFonts();
  }

  void Look(Vec3 from, Vec3 at, Vec3 up = Vec3::Up()) {
    camera->Node()->SetPosition(from);
    camera->Node()->LookAt(at, up);
  }
  MeshRenderer* AddMesh(const std::string& mesh, Vec3 position, Vec3 scale, Color color, const std::string& material) {
    SceneNode* n = scene.CreateNode(mesh);
    n->SetPosition(position);
    n->SetLocalScale(scale);
    auto* mr = n->AddComponent<MeshRenderer>();
    mr->Mesh = mesh;
    mr->SharedMaterial = MaterialLibrary::Instance().GetOrCreate(material);
    mr->SharedMaterial->SetMainColor(color);
    return mr;
  }
  TextMesh* AddText(const std::string& text, Vec3 position, float height) {
    SceneNode* n = scene.CreateNode("Label");
    n->SetPosition(position);
    auto* tm = n->AddComponent<TextMesh>();
    tm->Text = text;
    tm->Height = height;
    return tm;
  }
  void Render() {
    scene.Load();
    s_Gl->Draw->Render(kW, kH, 1.0);
    pixels = s_Gl->Draw->ReadPixels(kW, kH);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kW * kH * 4));
    if (const char* keep = std::getenv("TF_KEEP_FRAME"))
      Renderer::WritePng(std::string(keep) + "_" + std::to_string(++s_Frames) + ".png", kW, kH, pixels, nullptr);
  }
  // x, y from the top-left, as in the written PNG.
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, kW - 1);
    y = std::clamp(y, 0, kH - 1);
    const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // The pixel a world point projects to.
  Rgb AtWorld(Vec3 world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return At(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
  }
  // Every pixel inside the screen box of a world box.
  void ForEachIn(const Bounds& b, const std::function<void(Rgb)>& visit) const {
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    const Vec3 lo = b.Min(), hi = b.Max();
    for (int k = 0; k < 8; ++k) {
      const Vec3 s = camera->WorldToScreenPoint({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
      x0 = std::min(x0, static_cast<int>(s.x)), x1 = std::max(x1, static_cast<int>(s.x));
      y0 = std::min(y0, kH - 1 - static_cast<int>(s.y)), y1 = std::max(y1, kH - 1 - static_cast<int>(s.y));
    }
    for (int y = std::max(y0, 0); y <= std::min(y1, kH - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, kW - 1); ++x) visit(At(x, y));
  }

  static inline int s_Frames = 0;
  Camera* camera = nullptr;
  std::vector<uint8_t> pixels;
};

bool Reddish(Rgb c) { return c.r > 60 && c.g < c.r / 3 && c.b < c.r / 3; }
bool Yellowish(Rgb c) { return c.r > 60 && c.g > c.r * 2 / 3 && c.b < c.r / 3; }
int Brightness(Rgb c) { return c.r + c.g + c.b; }

struct PatternCase {
  const char* name;
  float pattern;
  bool twoColours;
};

class CharacterPatternTest : public CharacterLookTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(CharacterPatternTest, BothColoursShowOnTheLimb) {
  const PatternCase& c = GetParam();
  Look({0, 0, -3}, {0, 0, 0});
  MeshRenderer* limb = AddMesh("Capsule", {0, 0, 0}, {1, 2, 1}, {1, 0, 0, 1}, c.name);
  limb->SharedMaterial->SetColor("_Color2", {1, 1, 0, 1});
  limb->SharedMaterial->SetFloat("_Pattern", c.pattern);
  // A second limb with another material stays in the same draw.
  AddMesh("Capsule", {1.5f, 0, 0}, {0.5f, 1, 0.5f}, {0, 0, 1, 1}, "Blue");
  Render();
  int red = 0, yellow = 0, total = 0;
  Bounds inner = limb->WorldBounds();
  inner.Size = inner.Size * 0.6f;  // away from the dark rim
  ForEachIn(inner, [&](Rgb p) {
    ++total;
    red += Reddish(p);
    yellow += Yellowish(p);
  });
  ASSERT_GT(total, 100);
  EXPECT_GT(red, total / 10) << c.name << ": red " << red << " yellow " << yellow << " of " << total;
  if (c.twoColours)
    EXPECT_GT(yellow, total / 10) << c.name << ": red " << red << " yellow " << yellow << " of " << total;
  else
    EXPECT_EQ(yellow, 0) << c.name;
  EXPECT_EQ(s_Gl->Draw->Stats().Batches, 1);
}

INSTANTIATE_TEST_SUITE_P(Patterns, CharacterPatternTest,
                         ::testing::Values(PatternCase{"Plain", 0, false}, PatternCase{"Stripes", 1, true},
                                           PatternCase{"Dots", 2, true}, PatternCase{"Checker", 3, true},
                                           PatternCase{"VerticalStripes", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterLookTest, StripesRunAcrossTheLimbAndFollowItsTurn) {
  // Horizontal stripes change colour going up the limb, not across it; laid down, the other way.
  struct Row {
    float roll;
    bool alongScreenY;
  };
  Look({0, 0, -3}, {0, 0, 0});
  MeshRenderer* limb = AddMesh("Capsule", {0, 0, 0}, {0.8f, 2, 0.8f}, {1, 0, 0, 1}, "Stripes");
  limb->SharedMaterial->SetColor("_Color2", {1, 1, 0, 1});
  limb->SharedMaterial->SetFloat("_Pattern", 1);
  for (Row r : {Row{0, true}, Row{90, false}}) {
    limb->Node()->SetEulerAngles({0, 0, r.roll});
    Render();
    // Colour changes along a short line through the centre, one way and the other.
    // By hue alone: the limb darkens towards its edges.
    auto yellow = [&](int x, int y) {
      const Rgb p = At(x, y);
      return p.g * 2 > p.r;
    };
    auto changes = [&](int dx, int dy) {
      int n = 0;
      // Off the middle, which is where two stripes meet.
      const int cx = kW / 2 + 4, cy = kH / 2 + 4;
      bool last = yellow(cx - 7 * dx, cy - 7 * dy);
      for (int k = -7; k <= 7; ++k) {
        const bool y = yellow(cx + k * dx, cy + k * dy);
        n += y != last;
        last = y;
      }
      return n;
    };
    const int vertical = changes(0, 1), horizontal = changes(1, 0);
    if (r.alongScreenY) {
      EXPECT_GE(vertical, 2) << r.roll;
      EXPECT_EQ(horizontal, 0) << r.roll;
    } else {
      EXPECT_GE(horizontal, 2) << r.roll;
      EXPECT_EQ(vertical, 0) << r.roll;
    }
  }
}

TEST_F(CharacterLookTest, BlobDarkensTheFloorUnderItOnly) {
  Look({0, 4, -5}, {0, 0, 0});
  AddMesh("Plane", {0, 0, 0}, {1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, "Floor");
  AddMesh("Capsule", {0, 0.6f, 0}, {0.3f, 1.2f, 0.3f}, {0, 0, 1, 1}, "Body");
  MeshRenderer* blob = AddMesh("Blob", {0, 0.001f, 0}, {2, 1, 2}, {0, 0, 0, 0.8f}, "Shadow");
  blob->CastShadows = true;  // ignored: a blob is not a caster
  Render();
  const int rim = Brightness(AtWorld({0.9f, 0, 0}));        // almost at the edge
  const int inside = Brightness(AtWorld({0.45f, 0, 0}));    // between the body and the edge
  const int outside = Brightness(AtWorld({1.6f, 0, 0}));    // same floor, past the blob
  const int farSide = Brightness(AtWorld({-1.6f, 0, 0.3f}));
  EXPECT_LT(inside, outside - 60) << inside << " vs " << outside;
  EXPECT_LT(inside, rim) << "the blob fades towards its rim";
  EXPECT_LE(std::abs(outside - farSide), 12) << "the floor away from the blob is untouched";
  EXPECT_EQ(s_Gl->Draw->Stats().ShadowCasterDraws, 0);
}

TEST_F(CharacterLookTest, LabelShowsOverABoxAndABoxInFrontHidesIt) {
  // Camera on the label's +Z side, looking back at it.
  Look({0, 1, 5}, {0, 1, 0});
  AddMesh("Box", {0, 1, -1}, {3, 2, 0.2f}, {0.1f, 0.5f, 0.1f, 1}, "Backdrop");
  TextMesh* label = AddText("456", {0, 1, 0}, 0.6f);
  Bounds area{{0, 1, 0}, {1.4f, 0.6f, 0}};
  auto whiteIn = [&] {
    int n = 0;
    ForEachIn(area, [&](Rgb p) { n += p.r > 200 && p.g > 200 && p.b > 200; });
    return n;
  };
  Render();
  const int shown = whiteIn();
  EXPECT_GT(shown, 40) << "the label over the backdrop";
  EXPECT_EQ(s_Gl->Draw->Stats().TextDrawCalls, 1);
  // Nothing white outside the label's area.
  EXPECT_LT(Brightness(AtWorld({1.2f, 1.6f, -0.9f})), 400);

  label->OutlineColor = {1, 0, 0, 1};
  Render();
  int red = 0;
  ForEachIn(area, [&](Rgb p) { red += Reddish(p); });
  EXPECT_GT(red, 10) << "an outline shows round the glyphs";
  label->OutlineColor = {0, 0, 0, 0};

  AddMesh("Box", {0, 1, 1.5f}, {2, 1.2f, 0.2f}, {0.5f, 0.1f, 0.1f, 1}, "Wall");
  Render();
  EXPECT_EQ(whiteIn(), 0) << "a box in front hides the label";
}

struct FacingCase {
  const char* name;
  TextMesh::Facing face;
  Vec3 eye, up;  // the camera, looking at the origin
};

class LabelFacingTest : public CharacterLookTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(LabelFacingTest, ReadsTheRightWayRound) {
  // An "L" has its stem on the reader's left and its foot at the bottom: its ink sits left of
  // and below the middle of its box unless the text is mirrored or upside down.
  const FacingCase& c = GetParam();
  Look(c.eye, {0, 0, 0}, c.up);
  AddText("L", {0, 0, 0}, 2.0f)->Face = c.face;
  Render();
  int n = 0, x0 = kW, x1 = 0, y0 = kH, y1 = 0;
  double sx = 0, sy = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Rgb p = At(x, y); p.r > 200 && p.g > 200) {
        ++n, sx += x, sy += y;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GT(n, 50) << c.name;
  EXPECT_LT(sx / n, (x0 + x1) * 0.5 - 1) << c.name << " mirrored";
  EXPECT_GT(sy / n, (y0 + y1) * 0.5 + 1) << c.name << " upside down";  // rows grow downwards
  // Centred on the node.
  const Vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR((x0 + x1) * 0.5, centre.x, 6) << c.name;
  EXPECT_NEAR((y0 + y1) * 0.5, kH - 1 - centre.y, 6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Faces, LabelFacingTest,
                         ::testing::Values(FacingCase{"Forward", TextMesh::Facing::Forward, {0, 0, 6}, {0, 1, 0}},
                                           FacingCase{"Up", TextMesh::Facing::Up, {0, 6, 0}, {0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
