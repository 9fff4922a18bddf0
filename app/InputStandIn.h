// Stand-in for the heads-up display's input until it exists: an overlay canvas under every
// screen with the floating joystick and a transparent full-screen button "Input" whose presses
// drive the InputManager. Development keys steer too: arrows or WASD held press a virtual
// finger (kKeyboardFingerId) at the joystick base and hold it one radius away in the keys'
// direction, only while a level is being played (a finger at the screen centre outside play
// would press whatever menu button sits there).
#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace engine {
class Scene;
class SceneNode;
}  // namespace engine

namespace tilefall {

// The full-screen button: pointer down and up go to InputManager.
class InputButton : public engine::Button {
 public:
  void OnPointerDown(const engine::PointerEventData& i_Data) override;
  void OnPointerUp(const engine::PointerEventData& i_Data) override;
};

class InputStandIn : public engine::Component {
 public:
  // Mouse and touch fingers never use it (the window numbers them from 0 upwards).
  static constexpr int kKeyboardFingerId = 1000;

  // The canvas with the joystick and the "Input" button, under `parent` (a root when null).
  static engine::SceneNode* Build(engine::Scene& scene, engine::SceneNode* parent = nullptr);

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
