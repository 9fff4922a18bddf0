// Scales its node from the remembered local scale to FinalScale.
#pragma once
#include "engine/base/Math.h"
#include "ui/widgets/animators/AnimatorBase.h"

namespace VantrelSDKSlim {

class Scaler : public AnimatorBase {
 public:
  engine::Vec3 FinalScale = engine::Vec3::One();
  bool SetInitialScaleStart = false;
  engine::Vec3 InitialScale = engine::Vec3::One();

  void Awake() override;
  void ResetValues() override;
  void StartAnimation() override;
  engine::Vec3 RememberedScale() const { return m_Scale; }

 private:
  void remember();
  engine::Vec3 m_Scale = engine::Vec3::One();
  bool m_Remembered = false;
};

}  // namespace VantrelSDKSlim
