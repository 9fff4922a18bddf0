/*
 * Checks that anchors, pivots, scaling and cameras turn into the expected screen rectangles, and
 * that screen points map back to local ones. The fixture sets a 540 x 960 screen, and its tests
 * build a canvas, hang rects under it and compare what those report in pixels, with y growing
 * upward from the bottom-left corner. The scaler is first tested alone, since its factor is what
 * turns canvas units into pixels in the nesting test. Screen size and main camera source are
 * global state, so both are put back after each test.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Ui.h"

namespace engine {
namespace {

void ExpectRect(Rect2 r, Rect2 want, const char* what) {
  EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Set(540, 960, 0); }
  // The camera source has to go as well: the world canvas test relies on no main camera being
  // known, and a source left over from the camera test would supply one.
  void TearDown() override {
    Screen::Set(540, 960, 0);
    UiCamera::SetMainSource(nullptr);
  }
  // Also points the fixture's canvas member at the new component, so a second call in one test
  // would redirect it. With no CanvasScaler added, the tests treat one canvas unit as one pixel.
  SceneNode* MakeCanvas(Canvas::RenderMode mode = Canvas::RenderMode::ScreenSpaceOverlay) {
    SceneNode* n = scene.CreateNode("Canvas");
    canvas = n->AddComponent<Canvas>();
    canvas->Mode = mode;
    return n;
  }
  // The size is added to the span between the anchors: with equal anchors it is the whole size,
  // with stretched ones it is a difference, so -40 leaves a margin of 20 on both sides when the
  // pivot is centred.
  UiRect* MakeRect(SceneNode* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
    UiRect* r = scene.CreateNode("Rect", parent)->AddComponent<UiRect>();
    r->AnchorMin = amin;
    r->AnchorMax = amax;
    r->Pivot = pivot;
    r->AnchoredPosition = pos;
    r->SizeDelta = size;
    return r;
  }
  Scene scene;
  Canvas* canvas = nullptr;
};

// Match 0 takes the width ratio and match 1 the height ratio; between them the result is
// width^(1-m) * height^m. For 2160 x 1920 the ratios are 2 and 1, so a match of 0.5 gives sqrt(2).
TEST(CanvasScalerTest, ScaleWithScreenSizeBlendsInLogSpace) {
  struct Case {
    Vec2 screen;
    float match;
    float want;
  } cases[] = {
      {{540, 960}, 0, 0.5f},  {{540, 960}, 0.5f, 0.5f}, {{540, 960}, 1, 0.5f},
      {{1080, 1080}, 0, 1},   {{1080, 1080}, 1, 0.5625f},
      {{1080, 1080}, 0.5f, 0.75f},  // sqrt(1 * 0.5625): the geometric mean, not the average
      {{2160, 1920}, 0.5f, 1.41421356f},
  };
  CanvasScaler scaler;
  scaler.ReferenceResolution = {1080, 1920};
  for (const Case& c : cases) {
    scaler.MatchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.Scale(c.screen), c.want, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  EXPECT_EQ(scaler.Scale({0, 960}), 1.0f) << "a degenerate screen";
  // Expand keeps the whole reference area visible: the tighter side decides.
  scaler.MatchMode = CanvasScaler::ScreenMatchMode::Expand;
  // The ratios are 1920/1080 = 1.78 and 1080/1920 = 0.5625, and the smaller one wins whatever
  // match value the loop left behind.
  EXPECT_NEAR(scaler.Scale({1920, 1080}), 0.5625f, 1e-5f) << "landscape: the height";
  EXPECT_NEAR(scaler.Scale({540, 1200}), 0.5f, 1e-5f) << "a tall phone: the width";
  EXPECT_EQ(scaler.Scale({540, 0}), 1.0f) << "a degenerate screen";
  scaler.UiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.ConstantScaleFactor = 2;
  EXPECT_EQ(scaler.Scale({540, 960}), 2.0f);
}

TEST_F(LayoutTest, AnchorsPivotAndNestingGiveScreenRects) {
  // 1080 x 1920 reference on a 540 x 960 screen: one canvas unit is half a pixel.
  SceneNode* cn = MakeCanvas();
  cn->AddComponent<CanvasScaler>()->ReferenceResolution = {1080, 1920};
  ASSERT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-6f);
  EXPECT_NEAR(canvas->Size().x, 1080, 1e-3f);

  struct Case {
    const char* what;
    Vec2 amin, amax, pivot, pos, size;
    Rect2 want;  // screen pixels
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
      {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {10, 10, 520, 940}},
      {"stretch offset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 0}, {0, 0}, {10, 0, 540, 960}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}, {5, 10, 50, 50}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {485, 930, 50, 25}},
      {"stretch, pivot bottom-left", {0, 0}, {1, 1}, {0, 0}, {10, 0}, {0, 0}, {5, 0, 540, 960}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 860, 540, 100}},
  };
  // Take the top-right case: the anchor is at (1080, 1920) units and the offset puts the pivot at
  // (1070, 1910). A 100 x 50 rect hanging from its top-right pivot starts at (970, 1860), which
  // halves to (485, 930) pixels.
  for (const Case& c : cases) {
    UiRect* r = MakeRect(cn, c.amin, c.amax, c.pivot, c.pos, c.size);
    ExpectRect(r->ScreenRect(), c.want, c.what);
  }

  // Nested: a stretched panel with margins, then a child anchored to its top-right corner.
  UiRect* panel = MakeRect(cn, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -200});
  // The panel covers 440 x 860 pixels from (50, 50), so its top-right corner is (490, 910). The
  // badge is 20 pixels wide and centred there, hence (480, 900).
  UiRect* badge = MakeRect(panel->Node(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  ExpectRect(badge->ScreenRect(), {480, 900, 20, 20}, "nested corner");
  // The panel pivot is at (270, 480). The corner's distance of (220, 430) doubles to (440, 860),
  // which moves the badge centre to (710, 1340).
  panel->Node()->SetLocalScale({2, 2, 1});  // about the panel pivot: the badge doubles and moves out
  ExpectRect(badge->ScreenRect(), {690, 1320, 40, 40}, "nested under a scaled parent");
  EXPECT_NEAR(badge->Size().x, 40, 1e-4f) << "scale changes the screen size, not the layout size";
}

TEST_F(LayoutTest, ScreenPointToLocalInvertsTheLayoutAndSetWorldPositionMovesThePivot) {
  SceneNode* cn = MakeCanvas();
  UiRect* r = MakeRect(cn, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {50, 50});
  // The quarter turn about the pivot (100, 200) sends local x up and local y left, so the rect
  // covers x 50 to 100 on screen. The two points tested below would swap their answers if the
  // rotation were ignored.
  r->Node()->SetLocalEulerAngles({0, 0, 90});
  Vec2 local;
  ASSERT_TRUE(r->ScreenPointToLocal({90, 210}, local));  // 10 up the rotated x, 10 left of it
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);
  EXPECT_TRUE(r->ContainsScreenPoint({90, 210}));
  EXPECT_FALSE(r->ContainsScreenPoint({110, 210}));

  UiRect* moved = MakeRect(cn, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  // The rect is anchored to the far corner, so landing at (30, 40) shows that the anchor offset is
  // worked out again. Its pivot is central, which lets the rect centre stand for it.
  moved->SetWorldPosition({30, 40, 0});
  Rect2 sr = moved->ScreenRect();
  EXPECT_NEAR(sr.Center().x, 30, 1e-3f);
  EXPECT_NEAR(sr.Center().y, 40, 1e-3f);
}

TEST_F(LayoutTest, CameraCanvasCoversTheViewAtItsPlaneDistance) {
  UiCamera cam;
  cam.Position = {0, 0, -10};
  cam.FieldOfView = 90;
  SceneNode* cn = MakeCanvas(Canvas::RenderMode::ScreenSpaceCamera);
  canvas->PlaneDistance = 5;
  UiRect* full = MakeRect(cn, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  UiRect* corner = MakeRect(cn, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {54, 96});

  // Without a camera it behaves as an overlay.
  ExpectRect(full->ScreenRect(), {0, 0, 540, 960}, "no camera");
  Vec3 w[4];
  ASSERT_TRUE(full->WorldCorners(w, &cam));
  // tan(45) * 5 = 5 world units of half height at the plane; the width follows the aspect.
  EXPECT_NEAR(w[2].y, 5, 1e-3f);
  EXPECT_NEAR(w[2].x, 5 * 540.0f / 960.0f, 1e-3f);
  EXPECT_NEAR(w[2].z, -5, 1e-3f);
  ExpectRect(full->ScreenRect(&cam), {0, 0, 540, 960}, "full view through the camera");
  ExpectRect(corner->ScreenRect(&cam), {0, 0, 54, 96}, "canvas units stay pixels");

  // Turned and raised, the camera still sees the canvas fill its view, square on.
  cam.Rotation = Quat::Euler(25, 40, 0);
  cam.Position = {3, 4, 5};
  ExpectRect(full->ScreenRect(&cam), {0, 0, 540, 960}, "turned camera");
  ASSERT_TRUE(full->WorldCorners(w, &cam));
  // The dot product is the depth along the view direction. Equal depth at all four corners means
  // the plane stays square to the camera, which plain distances would not show.
  for (const Vec3& corner : w)
    EXPECT_NEAR(Vec3::Dot(corner - cam.Position, cam.Forward()), 5, 1e-3f) << "corners at the plane distance";

  // The lambda holds its own copy of the camera, so the source stays valid after this local goes
  // out of scope and until TearDown removes it.
  UiCamera::SetMainSource([cam] { return std::optional<UiCamera>(cam); });
  ASSERT_TRUE(full->WorldCorners(w));
  EXPECT_NEAR(Vec3::Dot(w[0] - cam.Position, cam.Forward()), 5, 1e-3f) << "the installed main camera is the default";
}

TEST_F(LayoutTest, WorldCanvasProjectsThroughTheCamera) {
  UiCamera cam;
  cam.Position = {0, 0, -10};
  cam.FieldOfView = 90;
  SceneNode* cn = MakeCanvas(Canvas::RenderMode::WorldSpace);
  // A world canvas takes its size from its own rect, not from the screen, and the stretched child
  // below inherits these 200 x 100 units.
  cn->AddComponent<UiRect>()->SizeDelta = {200, 100};
  cn->SetLocalScale({0.01f, 0.01f, 0.01f});  // 2 x 1 world units at the origin, 10 units away
  UiRect* all = MakeRect(cn, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Rect2 sr = all->ScreenRect(&cam);
  // At depth 10 the view is 20 units tall: 48 px per unit.
  ExpectRect(sr, {270 - 48, 480 - 24, 96, 48}, "world canvas on screen");
  Vec2 local;
  // This is the middle of the right edge: 48 pixels are one world unit, or 100 canvas units at a
  // scale of 0.01, measured from the central pivot.
  ASSERT_TRUE(all->ScreenPointToLocal({270 + 48, 480}, local, &cam));
  EXPECT_NEAR(local.x, 100, 1e-2f);
  EXPECT_FALSE(all->WorldCorners(nullptr)) << "no camera known: a world canvas cannot be placed on screen";
}

}  // namespace
}  // namespace engine
