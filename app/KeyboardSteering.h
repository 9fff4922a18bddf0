// Development steering from the keyboard: arrows or WASD held press a virtual finger
// (kKeyboardFingerId) low in the middle of the screen, where a thumb would, so the joystick's
// ring shows there and not over the billboard, and hold it one radius from the joystick base in
// the keys' direction; only while a level is being played (outside play the finger would press
// whatever menu button sits there). The finger is pressed here, so the heads-up display's input
// button must not forward it as a press of its own.
#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "ui/screens/HUDManager.h"

namespace tilefall {

class KeyboardSteering : public engine::Component {
 public:
  // Mouse and touch fingers never use it (the window numbers them from 0 upwards).
  static constexpr int kKeyboardFingerId = VantrelSDKSlim::HUDManager::kKeyboardFingerId;

  void Update() override;
  void OnDisable() override;

  // The keys' direction (diagonals of length 1), zero when none or opposite keys are held.
  static engine::Vec2 KeyDirection();

 private:
  enum class eKeyFinger { Up, Pressing, Held };
  void steer(engine::Vec2 i_Direction);
  void lift();

  eKeyFinger m_KeyFinger = eKeyFinger::Up;
  int m_PressingFrames = 0;
  engine::Vec2 m_FingerPosition{};
};

}  // namespace tilefall
