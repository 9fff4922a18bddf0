// Fades the canvas group on its node in from 0 to 1 each time it is enabled; with m_SnapOnce
// the first enabling shows it at once.
#pragma once
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

class FadeCanvas : public engine::Component {
 public:
  bool m_SnapOnce = false;
  float m_Duration = 0.3f;
  engine::Ease m_Ease = engine::Ease::Linear;

  void OnEnable() override;
  const engine::TweenHandle& Fade() const { return m_Fade; }

 private:
  engine::TweenHandle m_Fade;
};
