// Draws the floating joystick under the finger: the ring ("Joystick Outline") at the joystick
// base and the handle ("Joystick Handle", laid out inside the ring) at its deflection, sized so
// that the ring is 2 x Radius inches across on the physical screen. Shown while the screen is
// held; the whole node switches off when the joystick or its visuals are off.
#pragma once
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Ui.h"

class JoystickUI : public engine::Component {
 public:
  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  engine::Ref<engine::Image> m_JoystickOutline;
  engine::Ref<engine::Image> m_JoystickHandle;
  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<engine::CanvasScaler> m_CanvasScaler;
  float m_CurrentMatchWidthOrHeight = 0;

 private:
  bool isShown() const;
  void onInputDown(engine::Vec2 i_Position);
  void onInputUp();
  void onScreenChanged(int i_Width, int i_Height);
  void setSize();
  void setRingVisible(bool i_Visible);
};
