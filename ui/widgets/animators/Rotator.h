// Turns its node by FinalLocalRotation (Euler degrees, about its own axes) from the remembered
// rotation; local or world rotation as IsLocal says.
#pragma once
#include "engine/base/Math.h"
#include "ui/widgets/animators/AnimatorBase.h"

namespace VantrelSDKSlim {

class Rotator : public AnimatorBase {
 public:
  bool IsLocal = true;
  engine::Vec3 FinalLocalRotation{};

  void Awake() override;
  void ResetValues() override;
  void StartAnimation() override;

 private:
  void remember();
  engine::Quat m_Rotation = engine::Quat::Identity();
  bool m_Remembered = false;
};

}  // namespace VantrelSDKSlim
