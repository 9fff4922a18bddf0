// Moves a layout rectangle's anchored position (x, y) and depth (z) to FinalPosition.
#pragma once
#include "engine/base/Math.h"
#include "ui/widgets/animators/AnimatorBase.h"

namespace engine {
class UiRect;
}

namespace VantrelSDKSlim {

class AnchorMover : public AnimatorBase {
 public:
  engine::Vec3 FinalPosition{};

  void ResetValues() override;
  void StartAnimation() override;

 private:
  // The rectangle on this node; remembers its 3D anchored position the first time.
  engine::UiRect* rect();
  engine::Vec3 read() const;
  void write(engine::Vec3 p) const;
  engine::Vec3 m_Position{};
  bool m_Remembered = false;
};

}  // namespace VantrelSDKSlim
