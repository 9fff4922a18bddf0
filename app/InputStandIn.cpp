/*
 * Turns presses on a transparent full-screen button, and steering keys held down, into InputDown
 * and InputUp calls on the InputManager. Build makes the canvas, and Update then moves the
 * keyboard's finger through Up, Pressing and Held, injecting touches under an id of its own.
 * InputButton forwards other pointers but skips that id, so a key press reaches the manager once,
 * from Update. m_FingerPosition holds the last injected point, which is also where the finger is
 * lifted.
 */
#include "app/InputStandIn.h"

#include <algorithm>
#include <cmath>

#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Ui.h"
#include "ui/input/InputManager.h"
#include "ui/input/JoystickUI.h"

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
  using VantrelSDKSlim::GameManager;
  if (GameManager::IsInstanceNull()) return false;  // asking must not make one
  return GameManager::Instance()->GameState == VantrelSDKSlim::eGameState::Playing;
}

Vec2 ScreenCentre() {
  return {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.5f};
}

// False both for an id that is not in the list and for a touch that is still listed but already
// Ended or Canceled.
bool FingerIsDown(int id) {
  for (const engine::Touch& t : Input::Touches())
    if (t.FingerId == id) return t.Phase != engine::TouchPhase::Ended && t.Phase != engine::TouchPhase::Canceled;
  return false;
}

void Stretch(engine::UiRect* r) {
  r->AnchorMin = {0, 0};
  r->AnchorMax = {1, 1};
  r->SizeDelta = {0, 0};
}

}  // namespace

void InputButton::OnPointerDown(const engine::PointerEventData& i_Data) {
  engine::Button::OnPointerDown(i_Data);
  // The keyboard's finger is pressed by the stand-in itself.
  if (i_Data.PointerId == InputStandIn::kKeyboardFingerId) return;
  if (InputManager* input = InputManager::Instance()) input->InputDown();
}

// Skips the same id as OnPointerDown, because lift() sends the InputUp that belongs to the
// keyboard's press.
void InputButton::OnPointerUp(const engine::PointerEventData& i_Data) {
  engine::Button::OnPointerUp(i_Data);
  if (i_Data.PointerId == InputStandIn::kKeyboardFingerId) return;
  if (InputManager* input = InputManager::Instance()) input->InputUp();
}

engine::SceneNode* InputStandIn::Build(engine::Scene& scene, engine::SceneNode* parent) {
  engine::SceneNode* canvasNode = scene.CreateNode("Input Canvas", parent);
  auto* canvas = canvasNode->AddComponent<engine::Canvas>();
  canvas->SortingOrder = -100;  // under every screen, so their buttons take their taps
  auto* scaler = canvasNode->AddComponent<engine::CanvasScaler>();
  scaler->ReferenceResolution = {1080, 1920};
  scaler->MatchWidthOrHeight = 0;
  canvasNode->AddComponent<InputStandIn>();

  engine::SceneNode* joystick = scene.CreateNode("Joystick", canvasNode);
  engine::SceneNode* outline = scene.CreateNode("Joystick Outline", joystick);
  auto* outlineRect = outline->AddComponent<engine::UiRect>();
  outlineRect->AnchorMin = outlineRect->AnchorMax = {0, 0};  // placed in canvas units from the bottom-left
  auto* ring = outline->AddComponent<engine::Image>();
  ring->Sprite = "Joystick/Ring";
  // The ring and the handle take no raycasts, so a finger on the joystick still reaches the
  // full-screen button.
  ring->RaycastTarget = false;
  ring->Tint = engine::Color(1, 1, 1, 0.85f);
  engine::SceneNode* handleNode = scene.CreateNode("Joystick Handle", outline);
  handleNode->AddComponent<engine::UiRect>();
  auto* handle = handleNode->AddComponent<engine::Image>();
  handle->Sprite = "Joystick/Handle";
  handle->RaycastTarget = false;
  outline->SetActive(false);  // shown while the screen is held
  joystick->AddComponent<JoystickUI>();

  engine::SceneNode* button = scene.CreateNode("Input", canvasNode);
  Stretch(button->AddComponent<engine::UiRect>());
  button->AddComponent<engine::Image>()->Tint = engine::Color::Clear();
  button->AddComponent<InputButton>();
  return canvasNode;
}

// Opposite keys cancel before the length is normalised: left, right and up held give (0, 1), while
// right and up give about (0.71, 0.71).
Vec2 InputStandIn::KeyDirection() {
  Vec2 d{};
  if (AnyHeld(kLeftKeys)) d.x -= 1;
  if (AnyHeld(kRightKeys)) d.x += 1;
  if (AnyHeld(kUpKeys)) d.y += 1;
  if (AnyHeld(kDownKeys)) d.y -= 1;
  return d.Normalized();
}

void InputStandIn::Update() {
  InputManager* input = InputManager::Instance();
  // Includes the null check on the manager, so the states below may use input once they have got
  // past !want.
  const bool want = input && AnySteeringKeyHeld() && IsPlaying();
  switch (m_KeyFinger) {
    case eKeyFinger::Up:
      if (!want) break;
      m_FingerPosition = ScreenCentre();
      Input::InjectTouchDown(kKeyboardFingerId, m_FingerPosition);
      m_KeyFinger = eKeyFinger::Pressing;
      m_PressingFrames = 0;
      break;
    case eKeyFinger::Pressing:
      // The counter starts at 0 when the touch is injected, so the finger has three updates to
      // appear and the fourth takes it back. No InputUp is sent, since InputDown has not gone out
      // yet. If the keys are still held, the next update presses again.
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
      // A finger that vanishes while the keys are held ends the press as well; the next update can
      // then start a new one from Up.
      if (!want || !FingerIsDown(kKeyboardFingerId)) {
        lift();
        break;
      }
      steer(KeyDirection());
      break;
  }
}

// Called only from Update after its check on want, which is why the manager is used here without a
// null test.
void InputStandIn::steer(Vec2 i_Direction) {
  InputManager* input = InputManager::Instance();
  const VantrelSDKSlim::InputVariablesEditorBase& v = input->Variables();
  // One radius from the joystick base is full deflection whatever the base carried over from
  // the last touch.
  const Vec2 base = v.IsUseJoystick ? input->JoystickPosition() : ScreenCentre();
  // With a base of (540, 960) and a radius times DPI of 200, the right key puts the finger at
  // (740, 960). Opposite keys give a zero direction, which rests it on the base without lifting
  // it.
  const Vec2 target = base + i_Direction * (v.Joystick.Radius * input->ScreenData().FinalDPI);
  // Keeps the last good position, which lift() also needs.
  if (!std::isfinite(target.x) || !std::isfinite(target.y)) return;
  m_FingerPosition = target;
  Input::InjectTouchMove(kKeyboardFingerId, m_FingerPosition);
}

void InputStandIn::lift() {
  Input::InjectTouchUp(kKeyboardFingerId, m_FingerPosition);
  m_KeyFinger = eKeyFinger::Up;
  // Never makes a manager here: this also runs while the scene is torn down.
  if (!InputManager::IsInstanceNull()) InputManager::Instance()->InputUp();
}

// A Held finger owes the manager an InputUp, a Pressing one only has its injected touch to take
// back.
void InputStandIn::OnDisable() {
  if (m_KeyFinger == eKeyFinger::Held) lift();
  else if (m_KeyFinger == eKeyFinger::Pressing) Input::InjectTouchUp(kKeyboardFingerId, m_FingerPosition);
  m_KeyFinger = eKeyFinger::Up;
}

}  // namespace tilefall
