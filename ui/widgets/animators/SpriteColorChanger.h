// Colours the sprite renderer (or else the image) on its node along m_Gradient.
#pragma once
#include "engine/tween/Gradient.h"
#include "ui/widgets/animators/AnimatorBase.h"

namespace VantrelSDKSlim {

class SpriteColorChanger : public AnimatorBase {
 public:
  engine::Gradient m_Gradient;

  void ResetValues() override;
  void StartAnimation() override;

 private:
  // False when the node has neither a sprite renderer nor an image.
  bool setColor(engine::Color c) const;
};

}  // namespace VantrelSDKSlim
