#include "app/KeyboardSteering.h"

#include <algorithm>
#include <cmath>

#include "core/GameManagerBase.h"
#include "engine/input/Input.h"
#include "game/GameConfig.h"
#include "engine/platform/Screen.h"
#include "input/InputManager.h"

namespace tilefall {
namespace {

using engine::Input;
using engine::Vec2;
using VantrelSDKSlim::InputManager;

constexpr char kLeftKeys[] = {Input::kKeyLeft, 'a'};
constexpr char kRightKeys[] = {Input::kKeyRight, 'd'};
constexpr char kUpKeys[] = {Input::kKeyUp, 'w'};
constexpr char kDownKeys[] = {Input::kKeyDown, 's'};
// A finger that has not shown up after this many frames was lost (the input was reset).
constexpr int kMaxPressingFrames = 3;

template <size_t N>
bool AnyHeld(const char (&keys)[N]) {
  return std::any_of(std::begin(keys), std::end(keys), [](char k) { return Input::GetKey(k); });
}

bool AnySteeringKeyHeld() { return AnyHeld(kLeftKeys) || AnyHeld(kRightKeys) || AnyHeld(kUpKeys) || AnyHeld(kDownKeys); }

bool IsPlaying() {
  using VantrelSDKSlim::GameManagerBase;
  if (GameManagerBase::IsInstanceNull()) return false;  // asking must not make one
  return GameManagerBase::Instance()->GameState == VantrelSDKSlim::eGameState::Playing;
}

Vec2 ScreenCentre() {
  return {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.5f};
}

// Where a thumb would hold the joystick: low in the middle, with room under it for the ring,
// and never above the middle (the billboard is up there).
Vec2 ThumbPlace(const InputManager& input) {
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  const float ring = input.Variables().Joystick.Radius * input.ScreenData().FinalDPI;
  float y = std::max(height * 0.2f, ring * 1.25f);
  if (!std::isfinite(y) || y > height * 0.5f) y = height * 0.5f;
  return {width * 0.5f, y};
}

bool FingerIsDown(int id) {
  for (const engine::Touch& t : Input::Touches())
    if (t.FingerId == id) return t.Phase != engine::TouchPhase::Ended && t.Phase != engine::TouchPhase::Canceled;
  return false;
}

}  // namespace

Vec2 KeyboardSteering::KeyDirection() {
  Vec2 d{};
  if (AnyHeld(kLeftKeys)) d.x -= 1;
  if (AnyHeld(kRightKeys)) d.x += 1;
  if (AnyHeld(kUpKeys)) d.y += 1;
  if (AnyHeld(kDownKeys)) d.y -= 1;
  return d.Normalized();
}

void KeyboardSteering::Update() {
  InputManager* input = InputManager::Instance();
  const bool want = input && AnySteeringKeyHeld() && IsPlaying();
  switch (m_KeyFinger) {
    case eKeyFinger::Up:
      if (!want) break;
      m_FingerPosition = ThumbPlace(*input);
      Input::InjectTouchDown(kKeyboardFingerId, m_FingerPosition);
      m_KeyFinger = eKeyFinger::Pressing;
      m_PressingFrames = 0;
      break;
    case eKeyFinger::Pressing:
      if (!want || ++m_PressingFrames > kMaxPressingFrames) {
        Input::InjectTouchUp(kKeyboardFingerId, m_FingerPosition);
        m_KeyFinger = eKeyFinger::Up;
        break;
      }
      // The press is read where the finger is, so it waits until the finger is down.
      if (!FingerIsDown(kKeyboardFingerId)) break;
      input->InputDown();
      m_KeyFinger = eKeyFinger::Held;
      steer(KeyDirection());
      break;
    case eKeyFinger::Held:
      if (!want || !FingerIsDown(kKeyboardFingerId)) {
        lift();
        break;
      }
      steer(KeyDirection());
      break;
  }
}

void KeyboardSteering::steer(Vec2 i_Direction) {
  InputManager* input = InputManager::Instance();
  const VantrelSDKSlim::InputVariablesEditorBase& v = input->Variables();
  // One radius from the joystick base is full deflection whatever the base carried over from
  // the last touch.
  const Vec2 base = v.IsUseJoystick ? input->JoystickPosition() : ScreenCentre();
  const Vec2 target = base + i_Direction * (v.Joystick.Radius * input->ScreenData().FinalDPI);
  if (!std::isfinite(target.x) || !std::isfinite(target.y)) return;
  m_FingerPosition = target;
  Input::InjectTouchMove(kKeyboardFingerId, m_FingerPosition);
}

void KeyboardSteering::lift() {
  Input::InjectTouchUp(kKeyboardFingerId, m_FingerPosition);
  m_KeyFinger = eKeyFinger::Up;
  // Never makes a manager here: this also runs while the scene is torn down.
  if (!InputManager::IsInstanceNull()) InputManager::Instance()->InputUp();
}

void KeyboardSteering::OnDisable() {
  if (m_KeyFinger == eKeyFinger::Held) lift();
  else if (m_KeyFinger == eKeyFinger::Pressing) Input::InjectTouchUp(kKeyboardFingerId, m_FingerPosition);
  m_KeyFinger = eKeyFinger::Up;
}

}  // namespace tilefall
