// The whole game's input: a mouse drag on the heads-up display's input button steers, and held
// arrow or WASD keys steer through the same joystick while a level is played.
#include <gtest/gtest.h>

#include "app/Game.h"

#include <string>
#include <vector>

#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "support/GameFixture.h"
#include "input/InputManager.h"

using engine::Input;
using engine::Vec2;
using VantrelSDKSlim::InputManager;

namespace {

// The window's pump, without a window: queued input becomes this frame's, then the UI sees it.
void PumpAndFeed() {
  Input::Update();
  tilefall::FeedEventSystem();
}

// Counts the down and up events of the input manager while a whole game runs on the fixture's
// engine. A test calls Play first when it needs a running level, then injects input and steps
// frames, because injected input is only seen once the pump has run.
class SteeringTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    // Input keeps its state outside the fixture, so a key or finger left by an earlier test would
    // steer this one. TearDown resets it again for the next.
    Input::Reset();
    GameFixture::SetUp();
    m_Engine->SetInputPump(PumpAndFeed);
    // The order matters: TearDown takes token 0 as the one for downs and token 1 as the one for
    // ups.
    m_Tokens = {InputManager::OnInputDown.Add([this](Vec2) { ++Downs; }), InputManager::OnInputUp.Add([this] { ++Ups; })};
    Frames(2);
  }
  void TearDown() override {
    // The handlers capture this fixture while the events outlive it, so both must go before the
    // fixture does.
    InputManager::OnInputDown.Remove(m_Tokens[0]);
    InputManager::OnInputUp.Remove(m_Tokens[1]);
    m_Engine->SetInputPump(nullptr);
    GameFixture::TearDown();
    Input::Reset();
  }
  // Past the splash, which covers the screen at start, into a level.
  void Play() {
    // Steps one frame at a time and stops as soon as the input button is what a pointer at the
    // centre would hit. After 600 frames it gives up, and the check below tells the two endings
    // apart.
    for (int i = 0; i < 600 && !UnderPointerIs("Input", Centre()); ++i) Frames(1);
    ASSERT_TRUE(UnderPointerIs("Input", Centre()));
    // StartGame is called only from Idle. A game that has already left Idle is taken as it is, and
    // the last check still demands Playing.
    if (VantrelSDKSlim::GameManagerBase::Instance()->GameState == VantrelSDKSlim::eGameState::Idle)
      VantrelSDKSlim::GameManagerBase::Instance()->StartGame();
    Frames(2);
    ASSERT_EQ(VantrelSDKSlim::GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Playing);
  }
  static bool UnderPointerIs(const std::string& name, Vec2 at) {
    // Raycast gives null when nothing lies under the point, which counts as no match.
    engine::SceneNode* hit = engine::EventSystem::Main().Raycast(at);
    return hit && hit->Name() == name;
  }
  InputManager& Manager() { return *InputManager::Instance(); }
  // Radius times dots per inch gives pixels, the unit of the injected positions, so drags can be
  // written in radii.
  float RadiusPx() { return Manager().Variables().Joystick.Radius * Manager().ScreenData().FinalDPI; }
  Vec2 Centre() { return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f}; }

  int Downs = 0, Ups = 0;
  std::vector<engine::EventToken> m_Tokens;
};

TEST_F(SteeringTest, AMouseDragOnTheScreenSteers) {
  Play();
  Input::InjectTouchDown(0, Centre());
  Frames(2);
  EXPECT_EQ(Downs, 1);
  EXPECT_TRUE(Manager().IsInputDown());
  // Three radii is well past the ring, so the direction must come out cut to length 1: a drag of
  // (0, 3r) reads as (0, 1). Positive y is up.
  Input::InjectTouchMove(0, Centre() + Vec2{0, 3 * RadiusPx()});
  Frames(3);
  EXPECT_NEAR(Manager().JoystickDirection().x, 0, 1e-4);
  EXPECT_NEAR(Manager().JoystickDirection().y, 1, 1e-4);
  Input::InjectTouchUp(0, Centre());
  Frames(2);
  EXPECT_EQ(Ups, 1);
  EXPECT_FALSE(Manager().IsInputDown());
}

// One set of keys held together and the joystick direction it must give. The name becomes part of
// the test's name, so gtest needs it unique and made of letters, digits or underscores.
struct KeyCase {
  std::string name;
  std::vector<char> keys;
  Vec2 direction;
};

class HeldKeys : public SteeringTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HeldKeys, SteerLikeAFingerAtFullDeflection) {
  const KeyCase& c = GetParam();
  Play();
  for (char k : c.keys) Input::InjectKeyDown(k);
  Frames(5);
  // Two keys held together still make one press, and so do two opposite keys whose direction is
  // zero.
  EXPECT_EQ(Downs, 1);
  EXPECT_TRUE(Manager().IsInputDown());
  EXPECT_NEAR(Manager().JoystickDirection().x, c.direction.x, 1e-3);
  EXPECT_NEAR(Manager().JoystickDirection().y, c.direction.y, 1e-3);
  Frames(20);
  EXPECT_NEAR(Manager().JoystickDirection().x, c.direction.x, 1e-3) << "holding keeps it";
  for (char k : c.keys) Input::InjectKeyUp(k);
  Frames(3);
  EXPECT_EQ(Ups, 1);
  EXPECT_EQ(Downs, 1) << "the keyboard's finger never reaches the input button";
  EXPECT_FALSE(Manager().IsInputDown());
  // The joystick is driven through a touch, so releasing the keys must also take that touch away.
  EXPECT_TRUE(Input::Touches().empty());
}

// Directions have length 1 or 0. Up with 'a' adds (0, 1) and (-1, 0) and scales the sum by
// 1/sqrt(2), giving about 0.7071 on each axis, while left with right cancels to (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeys,
    ::testing::Values(KeyCase{"Right", {Input::kKeyRight}, {1, 0}}, KeyCase{"D", {'d'}, {1, 0}},
                      KeyCase{"Down", {Input::kKeyDown}, {0, -1}}, KeyCase{"UpLeft", {Input::kKeyUp, 'a'}, {-0.70710678f, 0.70710678f}},
                      KeyCase{"Opposite", {Input::kKeyLeft, Input::kKeyRight}, {0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_P(HeldKeys, TheRingShowsLowOnTheScreenWithRoomForIt) {
  const KeyCase& c = GetParam();
  Play();
  for (char k : c.keys) Input::InjectKeyDown(k);
  Frames(5);
  // The position is in pixels with y growing upward, so a small y is low on the screen, and a y of
  // at least one radius keeps the ring's lower edge visible.
  const Vec2 base = Manager().JoystickPosition();
  EXPECT_LT(base.y, engine::Screen::Height() * 0.35f) << "where a thumb would be, under the billboard";
  EXPECT_GE(base.y, RadiusPx()) << "the whole ring is on the screen";
  EXPECT_NEAR(base.x, engine::Screen::Width() * 0.5f, RadiusPx() * 0.1f);
  for (char k : c.keys) Input::InjectKeyUp(k);
  Frames(3);
}

TEST_F(SteeringTest, TurningFromOneKeyToAnotherFollowsTheNewKey) {
  Play();
  Input::InjectKeyDown(Input::kKeyRight);
  Frames(5);
  Input::InjectKeyUp(Input::kKeyRight);
  // No frame runs between this press and the release above, so both reach the game in the same
  // pump.
  Input::InjectKeyDown(Input::kKeyLeft);
  Frames(5);
  EXPECT_NEAR(Manager().JoystickDirection().x, -1, 1e-3);
  EXPECT_NEAR(Manager().JoystickDirection().y, 0, 1e-3);
  Input::InjectKeyUp(Input::kKeyLeft);
  Frames(3);
  EXPECT_FALSE(Manager().IsInputDown());
}

TEST_F(SteeringTest, KeysDoNothingOutsideALevel) {
  // Play is not called here, so the game still stands where SetUp left it.
  ASSERT_EQ(VantrelSDKSlim::GameManagerBase::Instance()->GameState, VantrelSDKSlim::eGameState::Idle);
  Input::InjectKeyDown(Input::kKeyRight);
  Frames(5);
  EXPECT_EQ(Downs, 0);
  EXPECT_TRUE(Input::Touches().empty());
  Input::InjectKeyUp(Input::kKeyRight);
  Frames(2);
}

}  // namespace
