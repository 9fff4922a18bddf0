// The joystick's pictures over the input manager: when they show, and that they land under
// the finger at their physical size on screens of other sizes, densities and scaler matches.
#include <gtest/gtest.h>

#include <string>

#include "InputFixture.h"
#include "core/ExtensionMethods.h"
#include "engine/ui/CanvasScaler.h"
#include "input/JoystickUI.h"
#include "ui/screens/ScreensAuthoring.h"

using engine::Vec2;
using tilefall::testing::InputFixture;
using VantrelSDKSlim::ExtensionMethods;

namespace {

class JoystickUITest : public InputFixture {
 public:
  void BuildWithJoystick() {
    m_Canvas = tilefall::BuildHud(m_Engine.GetScene());
    // The scaler's match is what these cases vary.
    m_Canvas->GetComponent<engine::CanvasScaler>()->MatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    // The canvas's references are set before Build, which loads the scene and wakes what is in it.
    engine::RunSetRefs(m_Canvas);
    Build();
    m_Joystick = ExtensionMethods::FindDeepChild(m_Canvas, "Joystick");
    m_Ring = ExtensionMethods::FindDeepChild<engine::UiRect>(m_Canvas, "Joystick Outline");
    m_Handle = ExtensionMethods::FindDeepChild<engine::UiRect>(m_Canvas, "Joystick Handle");
    // ASSERT_TRUE needs a function returning void, which is why the set-up is a helper that tests
    // call and not a constructor.
    ASSERT_TRUE(m_Joystick && m_Ring && m_Handle);
  }
  engine::SceneNode* m_Canvas = nullptr;
  engine::SceneNode* m_Joystick = nullptr;
  engine::UiRect* m_Ring = nullptr;
  engine::UiRect* m_Handle = nullptr;
};

struct VisibilityCase {
  bool use, show;
};
// Four combinations of the two settings, of which just the one with both on may show anything.
class JoystickVisibility : public JoystickUITest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(JoystickVisibility, ShowsOnlyWithJoystickAndVisualsAndOnlyWhileHeld) {
  const VisibilityCase& c = GetParam();
  m_Vars.IsUseJoystick = c.use;
  m_Vars.Joystick.IsShowVisuals = c.show;
  BuildWithJoystick();
  Frames(1);
  const bool shown = c.use && c.show;
  // The root follows the settings alone and is active before any touch. The ring also needs a held
  // finger, and it is checked through the hierarchy so that a hidden parent counts as hidden.
  EXPECT_EQ(m_Joystick->ActiveSelf(), shown);
  EXPECT_FALSE(m_Ring->Node()->ActiveInHierarchy());
  Press(0, {500, 600});
  EXPECT_EQ(m_Ring->Node()->ActiveInHierarchy(), shown);
  Release(0, {500, 600});
  EXPECT_FALSE(m_Ring->Node()->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Config, JoystickVisibility,
                         ::testing::Values(VisibilityCase{true, true}, VisibilityCase{false, true},
                                           VisibilityCase{true, false}, VisibilityCase{false, false}),
                         [](const auto& info) {
                           return std::string(info.param.use ? "Joystick" : "NoJoystick") +
                                  (info.param.show ? "Visuals" : "NoVisuals");
                         });

// A match of 0 scales the canvas by width and 1 by height, so the cases cover both ends.
struct ScreenCase {
  int width, height;
  float dpi, match;
};
class JoystickLayout : public JoystickUITest, public ::testing::WithParamInterface<ScreenCase> {};

// At 400 dpi the radius is 200 pixels, so the ring must be 400 across. On the 1080 x 1920 screen
// the base is at (432, 576), and a move of 0.6 radii puts the handle's centre 120 pixels to the
// right, at x 552.
TEST_P(JoystickLayout, RingIsTwoRadiiAcrossAtTheBaseAndTheHandleAtTheDeflection) {
  const ScreenCase& c = GetParam();
  engine::Screen::Set(c.width, c.height, c.dpi);
  BuildWithJoystick();
  // Set before the touch, so the ring is first shown under the match being tested.
  m_Canvas->GetComponent<engine::CanvasScaler>()->MatchWidthOrHeight = c.match;
  const float radiusPx = kRadius * c.dpi;
  // Off the centre on both axes, so a ring left in the middle of the canvas would fail.
  const Vec2 base{c.width * 0.4f, c.height * 0.3f};
  Press(0, base);
  Move(0, base + Vec2{0.6f * radiusPx, 0});  // inside the ring: the base stays
  Frames(1);
  const engine::Rect2 ring = m_Ring->ScreenRect();
  EXPECT_NEAR(ring.width, 2 * radiusPx, 0.5);
  EXPECT_NEAR(ring.height, 2 * radiusPx, 0.5);
  EXPECT_NEAR(ring.Center().x, base.x, 0.5);
  EXPECT_NEAR(ring.Center().y, base.y, 0.5);
  const engine::Rect2 handle = m_Handle->ScreenRect();
  EXPECT_NEAR(handle.width, 2 * radiusPx * m_Vars.Joystick.HandleRadiusMultiplier, 0.5);
  EXPECT_NEAR(handle.Center().x, base.x + 0.6f * radiusPx, 0.5);
  EXPECT_NEAR(handle.Center().y, base.y, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Screens, JoystickLayout,
                         ::testing::Values(ScreenCase{1080, 1920, 400, 0}, ScreenCase{720, 1280, 300, 1},
                                           ScreenCase{720, 1280, 300, 0}, ScreenCase{1440, 2560, 560, 1}),
                         [](const auto& info) {
                           const ScreenCase& c = info.param;
                           // Two cases share 720 x 1280 at 300 dpi, so the match has to be in the
                           // name to keep the names unique.
                           return std::to_string(c.width) + "x" + std::to_string(c.height) + "At" +
                                  std::to_string(static_cast<int>(c.dpi)) + "Match" + std::to_string(static_cast<int>(c.match));
                         });

// The game's canvases expand to keep the whole reference area in any window shape.
class JoystickInExpandingCanvas : public JoystickUITest, public ::testing::WithParamInterface<ScreenCase> {};

// Measures the ring as drawn and moves the finger by that much, so picture and steering are
// compared directly. At 96 dpi the rim is 48 pixels from the base.
TEST_P(JoystickInExpandingCanvas, RingRimIsWhereTheSteeringReachesFullDeflection) {
  const ScreenCase& c = GetParam();
  engine::Screen::Set(c.width, c.height, c.dpi);
  BuildWithJoystick();
  m_Canvas->GetComponent<engine::CanvasScaler>()->MatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  const Vec2 base{c.width * 0.5f, c.height * 0.25f};
  Press(0, base);
  // Read after the press, because the ring is shown only while a finger is held.
  const float rimPx = m_Ring->ScreenRect().width * 0.5f;
  // Exactly one radius away, the furthest the finger can go before a floating base starts to
  // follow.
  Move(0, base + Vec2{0, rimPx});
  EXPECT_NEAR(m_Input->JoystickDirection().Length(), 1, 1e-3) << "the finger on the drawn rim is full speed";
  EXPECT_NEAR(rimPx, kRadius * m_Input->ScreenData().FinalDPI, 0.5);
  EXPECT_NEAR(m_Ring->ScreenRect().Center().x, base.x, 0.5) << "the base has not moved";
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, JoystickInExpandingCanvas,
                         ::testing::Values(ScreenCase{960, 1280, 300, 0}, ScreenCase{1080, 2340, 400, 0},
                                           ScreenCase{1080, 1920, 400, 0}, ScreenCase{1280, 720, 96, 0}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(JoystickUITest, AChangedScalerMatchResizesTheRing) {
  engine::Screen::Set(720, 1280, 300);
  BuildWithJoystick();
  Press(0, {300, 300});
  // SizeDelta is in canvas units and switches from the reference width to the reference height
  // with the match. The size on screen must stay 2 * 0.5 * 300 = 300 pixels all the same.
  const Vec2 reference = m_Canvas->GetComponent<engine::CanvasScaler>()->ReferenceResolution;
  EXPECT_FLOAT_EQ(m_Ring->SizeDelta.x, reference.x);
  m_Canvas->GetComponent<engine::CanvasScaler>()->MatchWidthOrHeight = 1;
  // The finger stays down and still, so the ring has to pick up the new match within a frame and
  // without a fresh touch.
  Frames(1);
  EXPECT_FLOAT_EQ(m_Ring->SizeDelta.x, reference.y);
  EXPECT_NEAR(m_Ring->ScreenRect().width, 2 * kRadius * 300, 0.5);
}

}  // namespace
