// The input manager over scripted fingers: drags, the joystick's base and direction, screen
// inches, the pinch, and input that makes no sense.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "InputFixture.h"
#include "core/GameManagerBase.h"

using engine::Vec2;
using tilefall::testing::InputFixture;
using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

namespace {

// The middle of the 1080 x 1920 screen that the fixture's SetUp sets.
constexpr Vec2 kCentre{540, 960};

class InputManagerTest : public InputFixture {};

TEST_F(InputManagerTest, TouchAndReleaseInPlaceRaiseNoDrag) {
  struct Case {
    const char* name;
    bool mouse;  // the pointer is the mouse when no finger is down
  } cases[] = {{"finger", false}, {"mouse", true}};
  Build();
  // Both cases run on one manager, so what the fixture recorded is emptied before each.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Downs.clear();
    Ups = 0;
    Drags.clear();
    DragDeltas.clear();
    if (c.mouse) {
      // Press would inject a finger, so the mouse case moves the pointer and calls the button's
      // handlers itself.
      engine::Input::InjectMouseMove({300, 400});
      Frames(1);
      m_Input->InputDown();
      Frames(5);
      m_Input->InputUp();
    } else {
      Press(0, {300, 400});
      Frames(5);
      Release(0, {300, 400});
    }
    ASSERT_EQ(Downs.size(), 1u);
    EXPECT_FLOAT_EQ(Downs[0].x, 300);
    EXPECT_FLOAT_EQ(Downs[0].y, 400);
    EXPECT_EQ(Ups, 1);
    EXPECT_TRUE(Drags.empty());
    EXPECT_TRUE(DragDeltas.empty());
    EXPECT_FALSE(m_Input->IsInputDown());
  }
}

// The events carry plain inches: 400 pixels at 400 dpi is 1, and -200 pixels is -0.5. Drag()
// multiplies by the sensitivity and divides by the dpi once more, so x is 1 * 2 / 400 = 0.005 and
// y is -0.5 * 0.5 / 400 = -0.000625.
TEST_F(InputManagerTest, DragIsInInchesAndScaledOnlyByTheProperty) {
  m_Vars.DragSensitivity = {2, 0.5f};
  Build();
  Press(0, kCentre);
  Move(0, kCentre + Vec2{kDpi, -kDpi / 2});  // one inch right, half an inch down
  ASSERT_FALSE(Drags.empty());
  EXPECT_NEAR(Drags.back().x, 1, 1e-5);
  EXPECT_NEAR(Drags.back().y, -0.5, 1e-5);
  ASSERT_EQ(DragDeltas.size(), 1u);  // one step moved, the still one after it raises nothing
  EXPECT_NEAR(m_Input->Drag().x, 2 / kDpi, 1e-7);
  EXPECT_NEAR(m_Input->Drag().y, -0.25 / kDpi, 1e-7);
  EXPECT_NEAR(m_Input->DeltaDrag().x, 2 / kDpi, 1e-7);  // all of it in the last step
  Frames(1);
  // DeltaDrag covers the last step alone, so one still frame brings it to exactly zero while the
  // finger is still down.
  EXPECT_EQ(m_Input->DeltaDrag().x, 0);
  Release(0, kCentre);
  EXPECT_EQ(m_Input->Drag().x, 0);
}

// The finger goes 3 radii, 600 pixels, to the right. A floating base is pulled along until it is
// one radius behind, from x 540 to 940. A static base stays at 540, and the direction is cut to
// length 1 instead.
TEST_F(InputManagerTest, FarDragClampsToOneAndOnlyAFloatingBaseFollows) {
  struct Case {
    bool isStatic;
    Vec2 base;
  } cases[] = {{false, kCentre + Vec2{2 * kRadiusPx, 0}}, {true, kCentre}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isStatic ? "static" : "floating");
    m_Vars.Joystick.IsStatic = c.isStatic;
    // The manager is built once and holds a pointer to m_Vars, so the second case's setting
    // reaches it without a rebuild.
    if (!m_Input) Build();
    // Clears the direction and base the previous case left, since a release keeps the direction.
    Base::OnLevelStarted.Raise();
    Press(0, kCentre);
    Move(0, kCentre + Vec2{3 * kRadiusPx, 0});
    EXPECT_NEAR(m_Input->JoystickDirection().x, 1, 1e-6);
    EXPECT_NEAR(m_Input->JoystickDirection().y, 0, 1e-6);
    EXPECT_NEAR(m_Input->JoystickDirection().Length(), 1, 1e-6);
    EXPECT_NEAR(m_Input->JoystickPosition().x, c.base.x, 1e-3);
    EXPECT_NEAR(m_Input->JoystickPosition().y, c.base.y, 1e-3);
    // The handle's local position is in units of the radius, so it equals the direction and not a
    // pixel offset.
    EXPECT_EQ(m_Input->JoystickHandleLocalPosition(), m_Input->JoystickDirection());
    Release(0, kCentre + Vec2{3 * kRadiusPx, 0});
  }
}

TEST_F(InputManagerTest, PartialDeflectionIsTheDistanceOverTheRadius) {
  Build();
  Press(0, kCentre);
  // A quarter of the 200 pixel radius is 50 pixels, which gives a deflection of 0.25 downwards.
  Move(0, kCentre + Vec2{0, -0.25f * kRadiusPx});
  EXPECT_NEAR(m_Input->JoystickDirection().y, -0.25, 1e-5);
  EXPECT_EQ(m_Input->JoystickPosition(), kCentre);  // inside the ring nothing follows
}

TEST_F(InputManagerTest, AFreshTouchCarriesOrResetsTheLastDirection) {
  struct Case {
    bool resetDirection;
    // A reset does not give exactly zero: the expected length is 0.05 / (400 * 0.5) = 0.00025,
    // still pointing the old way. Without a reset the full length of 1 carries over.
    float length;
  } cases[] = {{false, 1}, {true, 0.05f / (kDpi * kRadius)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resetDirection ? "reset" : "carry");
    m_Vars.Joystick.IsResetDirection = c.resetDirection;
    if (!m_Input) Build();
    Base::OnLevelStarted.Raise();
    Press(0, kCentre);
    Move(0, kCentre + Vec2{3 * kRadiusPx, 0});
    Release(0, kCentre + Vec2{3 * kRadiusPx, 0});
    EXPECT_NEAR(m_Input->JoystickDirection().x, 1, 1e-6) << "a release keeps the direction";
    const Vec2 elsewhere{200, 1500};
    // Another finger at another point, held still, so the direction read next can only come from
    // the earlier drag.
    Press(1, elsewhere);
    // The tolerance scales with the expected length, because a fixed 1e-3 would also accept zero
    // in the reset case.
    EXPECT_NEAR(m_Input->JoystickDirection().x, c.length, c.length * 1e-3);
    EXPECT_NEAR(m_Input->JoystickDirection().y, 0, 1e-7);
    Release(1, elsewhere);
  }
}

TEST_F(InputManagerTest, LevelStartClearsTheJoystickAndTheNextTouchStartsAtItsPoint) {
  Build();
  Press(0, kCentre);
  Move(0, kCentre + Vec2{3 * kRadiusPx, 0});
  Release(0, kCentre);
  Base::OnLevelStarted.Raise();
  EXPECT_EQ(m_Input->JoystickDirection(), Vec2{});
  EXPECT_EQ(m_Input->JoystickPosition(), Vec2{});
  EXPECT_EQ(m_Input->JoystickHandleLocalPosition(), Vec2{});
  // Press runs a second frame after InputDown, so the physics step has already placed the base
  // when it is read.
  Press(0, {100, 200});
  EXPECT_EQ(m_Input->JoystickPosition(), (Vec2{100, 200}));
  EXPECT_EQ(m_Input->JoystickDirection(), Vec2{});
}

TEST_F(InputManagerTest, WithoutTheJoystickTheDirectionStaysZero) {
  m_Vars.IsUseJoystick = false;
  Build();
  Press(0, kCentre);
  // With the joystick on, this distance would be past full deflection, so a zero direction shows
  // that the setting was obeyed.
  Move(0, kCentre + Vec2{3 * kRadiusPx, kRadiusPx});
  EXPECT_EQ(m_Input->JoystickDirection(), Vec2{});
  EXPECT_FALSE(Drags.empty());  // drags still count
}

TEST_F(InputManagerTest, ScreenInchesFromTheReportedDpi) {
  // Zero, negative and NaN densities all fall back to 320, where 640 x 960 pixels is 2 x 3 inches
  // and the height is 7.62 cm. A usable 400 is kept and gives a width of 1.6 inches. NaN fails
  // every ordered comparison, so it needs a case apart from the negative one.
  struct Case {
    float reported, final;
  } cases[] = {{0, 320}, {400, 400}, {-3, 320}, {std::numeric_limits<float>::quiet_NaN(), 320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    VantrelSDKSlim::ScreenData data;
    data.CalculateData(640, 960, c.reported);
    EXPECT_FLOAT_EQ(data.FinalDPI, c.final);
    EXPECT_FLOAT_EQ(data.ScreenSizeInch().x, 640 / c.final);
    EXPECT_FLOAT_EQ(data.ScreenSizeCm().y, 960 / c.final * 2.54f);
    EXPECT_FLOAT_EQ(data.ScreenDiagonalSizeInches(), std::hypot(640.f, 960.f) / c.final);
  }
}

TEST_F(InputManagerTest, ZeroDpiDragsAsA320DpiScreenAndAResizeRecalculates) {
  // Must come before Build, because the manager takes its density from the screen as it wakes.
  engine::Screen::Set(1080, 1920, 0);
  Build();
  EXPECT_FLOAT_EQ(m_Input->ScreenData().FinalDPI, 320);
  Press(0, kCentre);
  Move(0, kCentre + Vec2{320, 0});
  ASSERT_FALSE(Drags.empty());
  EXPECT_NEAR(Drags.back().x, 1, 1e-5);
  // The event alone carries the new size, and engine::Screen is left as it was. At the fallback
  // 320 dpi, 640 x 320 pixels is 2 x 1 inches.
  Base::OnScreenChanged.Raise(640, 320);
  EXPECT_FLOAT_EQ(m_Input->ScreenData().ScreenSizeInch().x, 2);
  EXPECT_FLOAT_EQ(m_Input->ScreenData().ScreenSizeInch().y, 1);
}

// The fingers land 200 pixels apart, and that gap is the zero point. At 400 apart the zoom is 200
// / 400 / 400 = 0.00125. At 500 apart it is 300 / 400 / 400, counted from the start, while the
// delta covers just the latest 100 pixels.
TEST_F(InputManagerTest, PinchStartsTheFrameAfterTheSecondFingerAndResetsOnALift) {
  Build();
  Press(0, {400, 960});
  engine::Input::InjectTouchDown(1, {600, 960});
  Frames(1);
  m_Input->InputDown();  // the button takes the second finger too
  Frames(1);
  EXPECT_TRUE(Zooms.empty()) << "no pinch on the landing frame";
  engine::Input::InjectTouchMove(1, {800, 960});
  Frames(1);
  ASSERT_EQ(Zooms.size(), 1u);
  ASSERT_EQ(ZoomDeltas.size(), 1u);
  const float grown = 200 / kDpi / kDpi;  // inches apart, then over the dpi once more
  EXPECT_NEAR(Zooms[0], grown, 1e-7);
  EXPECT_NEAR(ZoomDeltas[0], grown, 1e-7);
  EXPECT_GT(m_Input->TouchZoom(), 0);
  engine::Input::InjectTouchMove(1, {900, 960});
  Frames(1);
  ASSERT_EQ(Zooms.size(), 2u);
  EXPECT_NEAR(Zooms[1], 300 / kDpi / kDpi, 1e-7);
  EXPECT_NEAR(ZoomDeltas[1], 100 / kDpi / kDpi, 1e-7);
  Frames(3);
  EXPECT_EQ(Zooms.size(), 2u) << "a still pinch raises nothing";
  // The finger that landed first is lifted, so the pinch has to end whichever finger remains.
  engine::Input::InjectTouchUp(0, {400, 960});
  Frames(2);
  EXPECT_EQ(m_Input->TouchZoom(), 0);
  EXPECT_EQ(m_Input->TouchZoomDelta(), 0);
  engine::Input::InjectTouchMove(1, {1000, 960});
  Frames(2);
  EXPECT_EQ(Zooms.size(), 2u) << "one finger is no pinch";
}

// Input the game never asked for: nothing throws, the screen is never left held, and the
// direction is always a number no longer than 1.
struct NonsenseCase {
  // Becomes the test's name suffix, so it must be unique and hold only characters GoogleTest
  // accepts.
  std::string name;
  std::function<void(InputFixture&)> before;  // before the manager wakes
  // Runs once the manager is awake and must finish with the button let go, because the test checks
  // the held state straight afterwards.
  std::function<void(InputFixture&)> script;
};

class NonsenseInput : public InputFixture, public ::testing::WithParamInterface<NonsenseCase> {};

TEST_P(NonsenseInput, NeverSticksOrYieldsNaN) {
  const NonsenseCase& c = GetParam();
  // A nullptr in the table makes an empty std::function, which tests false here and would throw if
  // called.
  if (c.before) c.before(*this);
  Build();
  c.script(*this);
  EXPECT_FALSE(m_Input->IsInputDown());
  for (Vec2 v : {m_Input->JoystickDirection(), m_Input->JoystickPosition(), m_Input->Drag(), m_Input->DeltaDrag()})
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << v.x << ", " << v.y;
  // The small slack allows for rounding when a direction is normalised.
  EXPECT_LE(m_Input->JoystickDirection().Length(), 1 + 1e-6f);
  EXPECT_TRUE(std::isfinite(m_Input->TouchZoom()));
  // Looks at every recorded event, since a bad value raised during the script would no longer show
  // in TouchZoom once the pinch has reset.
  for (const std::vector<float>* raised : {&Zooms, &ZoomDeltas})
    for (float z : *raised) EXPECT_TRUE(std::isfinite(z)) << "a pinch event of " << z;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, NonsenseInput,
    ::testing::Values(
        NonsenseCase{"UpWithoutDown", nullptr, [](InputFixture& t) { t.m_Input->InputUp(); }},
        NonsenseCase{"DownTwice", nullptr,
                     [](InputFixture& t) {
                       t.Press(0, kCentre);
                       // A second down while already held. The single InputUp below has to end the
                       // hold, so downs must not be counted.
                       t.m_Input->InputDown();
                       t.Move(0, kCentre + Vec2{50, 0});
                       t.m_Input->InputUp();
                     }},
        NonsenseCase{"FingersNeverSeen", nullptr,
                     [](InputFixture& t) {
                       // None of these ids ever landed. The InputDown that follows then has no
                       // finger to follow.
                       engine::Input::InjectTouchMove(42, {10, 10});
                       engine::Input::InjectTouchUp(43, {10, 10});
                       engine::Input::InjectTouchCancel(44);
                       t.Frames(2);
                       t.m_Input->InputDown();
                       t.Frames(2);
                       t.m_Input->InputUp();
                     }},
        NonsenseCase{"OffTheScreen", nullptr,
                     [](InputFixture& t) {
                       t.Press(0, {-5000, 1e7f});
                       t.Move(0, {1e9f, -1e9f});
                       t.Release(0, {1e9f, -1e9f});
                     }},
        NonsenseCase{"InfiniteAndNaNPositions", nullptr,
                     [](InputFixture& t) {
                       t.Press(0, {kInf, -kInf});
                       t.Move(0, {kNaN, 3});
                       // These values are finite, but their squares exceed the float range, so a
                       // length worked out naively in float would be infinite.
                       t.Move(0, {1e38f, -1e38f});
                       t.Release(0, {kNaN, kNaN});
                     }},
        NonsenseCase{"PinchWiderThanAFloat", nullptr,
                     [](InputFixture& t) {
                       // Each position fits in a float, but the gap of 6e38 is above the largest
                       // float, about 3.4e38.
                       t.Press(0, {-3e38f, 0});
                       engine::Input::InjectTouchDown(1, {3e38f, 0});
                       t.Frames(1);
                       engine::Input::InjectTouchMove(1, {3.4e38f, 1e38f});
                       t.Frames(2);
                       t.Release(0, {0, 0});
                       // The second finger lifts without another InputUp, as the first release has
                       // already let the button go.
                       engine::Input::InjectTouchUp(1, {0, 0});
                       t.Frames(2);
                     }},
        NonsenseCase{"ZeroSizeScreen", [](InputFixture&) { engine::Screen::Set(0, 0, 0); },
                     [](InputFixture& t) {
                       t.Press(0, {0, 0});
                       t.Move(0, {30, 40});
                       t.Release(0, {30, 40});
                     }},
        NonsenseCase{"ZeroRadius", [](InputFixture& t) { t.m_Vars.Joystick.Radius = 0; },
                     [](InputFixture& t) {
                       t.Press(0, kCentre);
                       t.Move(0, kCentre + Vec2{100, 0});
                       t.Release(0, kCentre);
                     }},
        NonsenseCase{"LiftedWithoutTheButton", nullptr,
                     [](InputFixture& t) {
                       t.Press(0, kCentre);
                       // The finger is gone but the button has not been told, so three frames run
                       // with a hold that has no touch behind it.
                       engine::Input::InjectTouchCancel(0);
                       t.Frames(3);
                       t.m_Input->InputUp();
                     }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
