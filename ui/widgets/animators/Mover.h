// Moves its node from the remembered position to FinalPosition (local or world, as IsLocal says).
#pragma once
#include "engine/base/Math.h"
#include "ui/widgets/animators/AnimatorBase.h"

namespace VantrelSDKSlim {

class Mover : public AnimatorBase {
 public:
  bool IsLocal = true;
  engine::Vec3 FinalPosition{};

  void Awake() override;
  void ResetValues() override;
  void StartAnimation() override;

 private:
  void remember();
  engine::Vec3 m_Position{};
  bool m_Remembered = false;
};

}  // namespace VantrelSDKSlim
