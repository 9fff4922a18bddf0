// Input section: drag scaling and the floating joystick. Distances are physical inches.
#pragma once
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"

namespace VantrelSDKSlim {

class InputVariablesEditorBase {
 public:
  struct JoystickData {
    bool IsShowVisuals = false;
    bool IsStatic = false;  // the base stays where the finger landed instead of trailing it
    bool IsResetDirection = false;  // a fresh touch starts almost still instead of carrying on
    float Radius = 120;  // finger distance from the base at full deflection
    float HandleRadiusMultiplier = 0.25f;  // handle size over ring size
    TF_FIELDS(IsShowVisuals, IsStatic, IsResetDirection, Radius, HandleRadiusMultiplier)
    TF_RANGES(TF_RANGE(Radius, 0.01, 10), TF_RANGE(HandleRadiusMultiplier, 0, 1))
  };

  engine::Vec2 DragSensitivity{1, 1};
  bool IsUseJoystick = false;
  JoystickData Joystick;
  TF_FIELDS(DragSensitivity, IsUseJoystick, Joystick)
  TF_RANGES(TF_RANGE(DragSensitivity, 0, 100))

 protected:
  InputVariablesEditorBase() = default;  // only the game's section is ever made
};
class InputVariablesEditor : public InputVariablesEditorBase {};

}  // namespace VantrelSDKSlim
