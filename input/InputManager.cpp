/*
 * Turns pointer and touch positions into drags, a pinch and a joystick deflection. InputDown
 * stores the start point, clears the running values and places the joystick base; each physics
 * step while held then measures the pointer against the start and the previous step, raises the
 * drag events and recomputes the joystick from its base. Separately, each frame compares the first
 * two touches with those at the pinch's start. Positions are bounded by Held and divided by
 * FinalDPI, so OnAwakeEvent measures the screen first.
 */
#include "input/InputManager.h"

#include <algorithm>
#include <cmath>

#include "core/ConfigSections.h"
#include "input/InputVariablesEditor.h"
#include "core/GameManagerBase.h"
#include "engine/platform/Screen.h"

namespace VantrelSDKSlim {
namespace {

using engine::Vec2;
using engine::Vec3;
using Base = GameManagerV1::GameManagerBase;

// Below this squared length a vector counts as zero.
constexpr float kZeroSqr = 9.9999994e-11f;
// Length of the heading kept by a fresh touch when the direction resets, in pixels.
constexpr float kResetDirectionLength = 0.05f;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// No screen is this many pixels across. A position further out (a broken device or driver) is
// held at this distance, so drags, the joystick and the pinch stay within a float's range.
constexpr float kMaxPixels = 1e6f;
Vec2 Held(Vec2 p) {
  // Tested before the clamp because std::clamp lets a NaN through.
  if (!Finite(p)) return {};
  return {std::clamp(p.x, -kMaxPixels, kMaxPixels), std::clamp(p.y, -kMaxPixels, kMaxPixels)};
}
// Written as a negated >= so that a NaN, which fails the comparison, counts as zero too.
bool IsZero(Vec2 v) { return !(v.SqrLength() >= kZeroSqr); }
Vec2 XY(Vec3 v) { return {v.x, v.y}; }

// Unit vector along v; zero when v has no usable direction (zero, infinite or NaN).
Vec2 Direction(Vec2 v) {
  // hypot avoids the overflow of squaring: (1e30, 0) has length 1e30, but its square does not fit
  // a float.
  const float length = std::hypot(v.x, v.y);
  if (!std::isfinite(length) || length <= 0) return {};
  return v / length;
}

const InputVariablesEditor& DefaultVariables() {
  static const InputVariablesEditor s_Defaults;
  return s_Defaults;
}

}  // namespace

void ScreenData::CalculateData() { CalculateData(engine::Screen::Width(), engine::Screen::Height(), engine::Screen::Dpi()); }

void ScreenData::CalculateData(int i_Width, int i_Height, float i_Dpi) {
  m_OriginalRes = {static_cast<float>(std::max(i_Width, 0)), static_cast<float>(std::max(i_Height, 0))};
  m_OriginalDPI = i_Dpi;
  m_ScalingVector = {1, 1};
  m_Scaling = (m_ScalingVector.x + m_ScalingVector.y) * 0.5f;
  // A platform that cannot tell reports 0; a negative or NaN value is no better.
  FinalDPI = (std::isfinite(i_Dpi) && i_Dpi > 0) ? i_Dpi / m_Scaling : kDefaultDPI;
  // At 320 dpi a 1080 x 1920 screen measures 3.375 x 6 inches. FinalDPI is above zero here, so a
  // screen of no size gives 0 and not NaN.
  m_ScreenSizeInch = m_OriginalRes / FinalDPI;
  m_ScreenSizeCm = m_ScreenSizeInch * 2.54f;
  m_ScreenDiagonalSizeInches = m_ScreenSizeInch.Length();
}

float ScreenData::ScreenDiagonalSizeInches() {
  m_ScreenDiagonalSizeInches = m_ScreenSizeInch.Length();
  return m_ScreenDiagonalSizeInches;
}

const InputVariablesEditorBase& InputManager::Variables() const {
  if (m_Variables) return *m_Variables;
  if (const InputVariablesEditor* input = ConfigSections::Get<InputVariablesEditor>()) return *input;
  return DefaultVariables();
}

void InputManager::OnAwakeEvent() {
  m_ScreenData = {};
  m_ScreenData.CalculateData();
  resetTouchLists();
}

void InputManager::OnEnable() {
  Base::OnLevelStarted.Add(this, &InputManager::onLevelStarted);
  Base::OnScreenChanged.Add(this, &InputManager::onScreenChanged);
}

void InputManager::OnDisable() {
  Base::OnLevelStarted.Remove(this, &InputManager::onLevelStarted);
  Base::OnScreenChanged.Remove(this, &InputManager::onScreenChanged);
}

void InputManager::onScreenChanged(int i_Width, int i_Height) {
  m_ScreenData.CalculateData(i_Width, i_Height, engine::Screen::Dpi());
}

void InputManager::onLevelStarted() {
  m_JoystickDirection = {};
  m_JoystickPosition = {};
  m_JoystickHandleLocalPosition = {};
}

Vec2 InputManager::pointerPixels() const {
  const std::vector<engine::Touch>& touches = engine::Input::Touches();
  return Held(touches.empty() ? engine::Input::MousePosition() : touches.front().Position);
}

Vec3 InputManager::pointerNormalized() const {
  const Vec2 p = pointerPixels() / m_ScreenData.FinalDPI;
  return {p.x, p.y, 0};
}

Vec2 InputManager::Drag() const {
  const Vec2 s = Variables().DragSensitivity;
  return Vec2{m_Drag.x * s.x, m_Drag.y * s.y} / m_ScreenData.FinalDPI;
}

Vec2 InputManager::DeltaDrag() const {
  const Vec2 s = Variables().DragSensitivity;
  return Vec2{m_DeltaDrag.x * s.x, m_DeltaDrag.y * s.y} / m_ScreenData.FinalDPI;
}

void InputManager::ResetValues() {
  m_Drag = {};
  m_DeltaDrag = {};
  m_InitTouchList.clear();
  m_LastTouchList.clear();
}

void InputManager::InputDown() {
  m_IsInputDown = true;
  m_InputDownPosNormalized = pointerNormalized();
  m_LastInputPosNormalized = m_InputDownPosNormalized;
  // Also empties the pinch's touch lists, so a pinch under way starts over from the current
  // touches at the next Update.
  ResetValues();
  resetJoystick();
  // Raised last, so that listeners already see the joystick placed for this touch.
  OnInputDown.Raise(pointerPixels());
}

void InputManager::InputUp() {
  // The joystick keeps its last deflection: the player stops on this event, not on a zero.
  m_IsInputDown = false;
  ResetValues();
  OnInputUp.Raise();
}

void InputManager::FixedUpdate() {
  if (!m_IsInputDown) return;
  const Vec3 n = pointerNormalized();
  m_Drag = XY(n) - XY(m_InputDownPosNormalized);
  m_DeltaDrag = XY(n) - XY(m_LastInputPosNormalized);
  if (!IsZero(m_Drag)) OnDrag.Raise(m_Drag);
  if (!IsZero(m_DeltaDrag)) OnDragDelta.Raise(m_DeltaDrag);
  // Moved on after the delta is taken, so that the next step measures from here and the deltas of
  // one touch add up to its drag.
  m_LastInputPosNormalized = n;
  if (Variables().IsUseJoystick) computeJoystick();
}

void InputManager::resetJoystick() {
  const InputVariablesEditorBase& v = Variables();
  if (!v.IsUseJoystick) return;
  const Vec2 pixels = pointerPixels();
  const Vec2 previous = m_JoystickDirection;
  if (v.Joystick.IsResetDirection) {
    if (IsZero(previous)) {
      m_JoystickDirection = {};
      m_JoystickPosition = pixels;
      m_JoystickHandleLocalPosition = pixels;
    } else {
      // Keeps the heading, almost without speed, until the finger moves.
      m_JoystickDirection = Direction(previous) * kResetDirectionLength;
      // The base sits 0.05 pixels behind the finger, so computeJoystick finds the old heading
      // again at a tiny length: with a radius of 0.5 inch at 320 dpi, 0.05 / 160 is about 0.0003.
      m_JoystickPosition = pixels - m_JoystickDirection;
      m_JoystickHandleLocalPosition = m_JoystickPosition;
    }
  } else {
    // Carries the old deflection over to the new touch point.
    const Vec2 offset = previous * (v.Joystick.Radius * m_ScreenData.FinalDPI);
    m_JoystickPosition = Finite(offset) ? pixels - offset : pixels;
    m_JoystickHandleLocalPosition = previous;
  }
  // Derives direction and handle from the base just placed, so the branches above act through
  // m_JoystickPosition.
  computeJoystick();
}

// The deflection is the finger's offset from the base measured in radii and cut to length 1. With
// a radius of 0.5 inch at 320 dpi, a finger 80 pixels right of the base gives (0.5, 0). A radius
// that is zero, negative or not finite gives no deflection.
void InputManager::computeJoystick() {
  const InputVariablesEditorBase::JoystickData& j = Variables().Joystick;
  const float dpi = m_ScreenData.FinalDPI;
  const Vec2 pixels = pointerPixels();
  Vec2 d{};
  if (std::isfinite(j.Radius) && j.Radius > 0) {
    d = (pixels / dpi - m_JoystickPosition / dpi) / j.Radius;
    if (!Finite(d)) {
      d = {};
    } else if (std::hypot(d.x, d.y) > 1) {
      d = Direction(d);
      // Pulls the base along so that it stays one radius behind the finger: at 200 pixels with a
      // radius of 160 it moves 40 pixels, and turning back lowers the deflection at once.
      if (!j.IsStatic) m_JoystickPosition = pixels - d * (j.Radius * dpi);
    }
  }
  if (!Finite(m_JoystickPosition)) m_JoystickPosition = pixels;
  m_JoystickDirection = d;
  m_JoystickHandleLocalPosition = d;
}

void InputManager::Update() { calculateMultiTouch(); }

void InputManager::calculateCurrTouchList() {
  m_CurrTouchList.clear();
  for (const engine::Touch& t : engine::Input::Touches()) {
    // Touches in other phases are left out, so a finger that has lifted no longer counts towards a
    // pinch.
    if (t.Phase != engine::TouchPhase::Began && t.Phase != engine::TouchPhase::Moved &&
        t.Phase != engine::TouchPhase::Stationary)
      continue;
    engine::Touch scaled = t;
    scaled.Position = Held(t.Position) / m_ScreenData.FinalDPI;
    m_CurrTouchList.push_back(scaled);
  }
}

// A pinch is running while m_InitTouchList holds two or more touches; that list is its baseline
// and m_LastTouchList the previous frame. The distance helper reads two entries unchecked, so it
// is called only after the size tests below.
void InputManager::calculateMultiTouch() {
  calculateCurrTouchList();
  auto distance = [](const std::vector<engine::Touch>& list) { return (list[0].Position - list[1].Position).Length(); };
  if (m_InitTouchList.size() > 1) {
    // Fingers are compared by id and in order. If one lifts or the order changes, the baseline is
    // taken again, since a distance between different fingers would make the zoom jump.
    const bool sameFingers = m_CurrTouchList.size() >= 2 && m_LastTouchList.size() >= 2 &&
                             m_InitTouchList[0].FingerId == m_CurrTouchList[0].FingerId &&
                             m_InitTouchList[1].FingerId == m_CurrTouchList[1].FingerId;
    if (!sameFingers) {
      resetTouchLists();
      return;
    }
    const float current = distance(m_CurrTouchList);
    // Fingers that began 2 inches apart, were 2.5 apart last frame and are 3 apart now give a zoom
    // of 1 and a delta of 0.5.
    m_TouchZoom = current - distance(m_InitTouchList);
    m_TouchZoomDelta = current - distance(m_LastTouchList);
    m_LastTouchList = m_CurrTouchList;
    if (m_TouchZoomDelta != 0) {
      OnTouchZoom.Raise(m_TouchZoom / m_ScreenData.FinalDPI);
      OnTouchZoomDelta.Raise(m_TouchZoomDelta / m_ScreenData.FinalDPI);
    }
    return;
  }
  // A change in the number of touches takes a new baseline; once it holds two, zoom is measured
  // from the next frame on.
  if (m_InitTouchList.size() != m_CurrTouchList.size()) resetTouchLists();
}

void InputManager::resetTouchLists() {
  m_TouchZoom = 0;
  m_TouchZoomDelta = 0;
  // Both lists start from the same touches, so the first delta of a new pinch covers just one
  // frame's movement.
  m_InitTouchList = m_CurrTouchList;
  m_LastTouchList = m_CurrTouchList;
}

}  // namespace VantrelSDKSlim
