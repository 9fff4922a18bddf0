/*
 * Tweens the node's local scale and restores the one remembered at wake. Unlike the position and
 * rotation animators, it also applies the update timing settings.
 */
#include "ui/widgets/animators/Scaler.h"

#include "engine/scene/SceneNode.h"
#include "engine/tween/NodeTweens.h"

namespace VantrelSDKSlim {

void Scaler::Awake() {
  AnimatorBase::Awake();
  remember();
}

void Scaler::remember() {
  if (m_Remembered) return;
  m_Remembered = true;
  m_Scale = Node()->LocalScale();
}

void Scaler::ResetValues() {
  AnimatorBase::ResetValues();
  remember();
  Node()->SetLocalScale(m_Scale);
}

void Scaler::StartAnimation() {
  remember();
  discardTween();
  m_IsPlaying = true;
  // Set after the old tween is completed, which could overwrite it, and before the new one is
  // built, so that one grows from InitialScale.
  if (SetInitialScaleStart) Node()->SetLocalScale(InitialScale);
  Tween = engine::TweenScale(Node(), FinalScale, Duration);
  applyUpdate(Tween);
  applyCommon(Tween, IsRelative);
}

}  // namespace VantrelSDKSlim
