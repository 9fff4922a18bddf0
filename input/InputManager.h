// Touch input for the game: held or not, drag since touch down, two-finger pinch and the
// floating joystick's direction (length at most 1) that the player reads every physics step.
// Rules:
//  - Touch down and up come from the heads-up display's full-screen "Input" button through
//    InputDown() / InputUp(), never from polling, so touches on other buttons never steer.
//  - Lengths are physical inches: pixels / ScreenData::FinalDPI (320 when the platform cannot
//    tell), so drags and the joystick radius mean the same distance on every device.
//  - The pointer is the first current touch, else the mouse.
//  - Drags and the joystick advance in physics steps while held; the pinch every frame. The
//    joystick survives a release and is cleared only at level start.
//  - Bad input (unknown fingers, ups without downs, positions off screen, a zero-size screen,
//    a zero radius) never throws and never yields a NaN.
#pragma once
#include <vector>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/input/Input.h"

namespace VantrelSDKSlim {

class InputVariablesEditorBase;

// Converts pixels into inches for the current screen.
class ScreenData {
 public:
  static constexpr float kDefaultDPI = 320;

  float FinalDPI = kDefaultDPI;

  // From engine::Screen, or from a given size and reported dpi (0: unknown).
  void CalculateData();
  void CalculateData(int i_Width, int i_Height, float i_Dpi);

  engine::Vec2 ScreenSizeInch() const { return m_ScreenSizeInch; }
  float ScreenDiagonalSizeInches();
  engine::Vec2 OriginalRes() const { return m_OriginalRes; }
  float OriginalDPI() const { return m_OriginalDPI; }
  engine::Vec2 ScreenSizeCm() const { return m_ScreenSizeCm; }
  float Scaling() const { return m_Scaling; }

 private:
  engine::Vec2 m_OriginalRes{};
  float m_OriginalDPI = 0;
  engine::Vec2 m_ScreenSizeInch{};
  engine::Vec2 m_ScreenSizeCm{};
  engine::Vec2 m_ScalingVector{1, 1};
  float m_Scaling = 1;
  float m_ScreenDiagonalSizeInches = 0;
};

class InputManager : public Singleton<InputManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::InputManager);

  // Pointer position in screen pixels.
  static inline engine::Event<engine::Vec2> OnInputDown;
  static inline engine::Event<> OnInputUp;
  // Normalised (inches), without the drag sensitivity.
  static inline engine::Event<engine::Vec2> OnDrag, OnDragDelta;
  static inline engine::Event<float> OnTouchZoom, OnTouchZoomDelta;

  void OnAwakeEvent() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  void InputDown();
  void InputUp();

  engine::Vec2 JoystickDirection() const { return m_JoystickDirection; }
  engine::Vec2 JoystickPosition() const { return m_JoystickPosition; }  // the base, screen pixels
  engine::Vec2 JoystickHandleLocalPosition() const { return m_JoystickHandleLocalPosition; }
  bool IsInputDown() const { return m_IsInputDown; }
  const VantrelSDKSlim::ScreenData& ScreenData() const { return m_ScreenData; }
  // Scaled by DragSensitivity and divided by FinalDPI.
  engine::Vec2 Drag() const;
  engine::Vec2 DeltaDrag() const;
  float TouchZoom() const { return m_TouchZoom / m_ScreenData.FinalDPI; }
  float TouchZoomDelta() const { return m_TouchZoomDelta / m_ScreenData.FinalDPI; }

  // The tuning in use: the game configuration's input section, or `i_Variables` when set
  // (nullptr goes back to the configuration). Without either, the section's defaults.
  const InputVariablesEditorBase& Variables() const;
  void SetVariables(const InputVariablesEditorBase* i_Variables) { m_Variables = i_Variables; }

 private:
  void ResetValues();
  void onLevelStarted();
  void onScreenChanged(int i_Width, int i_Height);
  engine::Vec2 pointerPixels() const;
  engine::Vec3 pointerNormalized() const;
  void resetJoystick();
  void computeJoystick();
  void calculateMultiTouch();
  void calculateCurrTouchList();
  void resetTouchLists();

  const InputVariablesEditorBase* m_Variables = nullptr;
  VantrelSDKSlim::ScreenData m_ScreenData;
  bool m_IsInputDown = false;
  engine::Vec3 m_InputDownPosNormalized{};
  engine::Vec3 m_LastInputPosNormalized{};
  engine::Vec2 m_DeltaDrag{};
  engine::Vec2 m_Drag{};
  std::vector<engine::Touch> m_InitTouchList, m_LastTouchList, m_CurrTouchList;
  float m_TouchZoom = 0;
  float m_TouchZoomDelta = 0;
  engine::Vec2 m_JoystickDirection{};
  engine::Vec2 m_JoystickPosition{};
  engine::Vec2 m_JoystickHandleLocalPosition{};
};

}  // namespace VantrelSDKSlim
