/*
 * Turns the node by an added rotation and can put back the one remembered at wake. Remembering
 * happens once, so later turns never become the new resting rotation.
 */
#include "ui/widgets/animators/Rotator.h"

#include "engine/scene/SceneNode.h"
#include "engine/tween/NodeTweens.h"

namespace VantrelSDKSlim {

void Rotator::Awake() {
  AnimatorBase::Awake();
  remember();
}

void Rotator::remember() {
  if (m_Remembered) return;
  m_Remembered = true;
  m_Rotation = IsLocal ? Node()->LocalRotation() : Node()->Rotation();
}

void Rotator::ResetValues() {
  // The base completes the running tween first; restoring before that would let the completed turn
  // overwrite the remembered rotation.
  AnimatorBase::ResetValues();
  remember();
  if (IsLocal)
    Node()->SetLocalRotation(m_Rotation);
  else
    Node()->SetRotation(m_Rotation);
}

void Rotator::StartAnimation() {
  remember();
  discardTween();
  m_IsPlaying = true;
  Tween = engine::TweenRotateAdd(Node(), FinalLocalRotation, Duration, IsLocal);
  applyCommon(Tween, IsRelative);
}

}  // namespace VantrelSDKSlim
