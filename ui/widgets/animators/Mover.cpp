/*
 * Tweens the node's position, in the space IsLocal picks for remembering, restoring and moving
 * alike. Changing IsLocal after the position is remembered would restore it in the wrong space.
 */
#include "ui/widgets/animators/Mover.h"

#include "engine/scene/SceneNode.h"
#include "engine/tween/NodeTweens.h"

namespace VantrelSDKSlim {

void Mover::Awake() {
  AnimatorBase::Awake();
  remember();
}

void Mover::remember() {
  if (m_Remembered) return;
  m_Remembered = true;
  m_Position = IsLocal ? Node()->LocalPosition() : Node()->Position();
}

void Mover::ResetValues() {
  AnimatorBase::ResetValues();
  remember();
  if (IsLocal)
    Node()->SetLocalPosition(m_Position);
  else
    Node()->SetPosition(m_Position);
}

void Mover::StartAnimation() {
  remember();
  // A start does not go back to the remembered position; the old tween is completed and the new
  // one sets out from there. RestartAnimation resets first.
  discardTween();
  m_IsPlaying = true;
  Tween = IsLocal ? engine::TweenMoveLocal(Node(), FinalPosition, Duration)
                  : engine::TweenMove(Node(), FinalPosition, Duration);
  applyCommon(Tween, IsRelative);
}

}  // namespace VantrelSDKSlim
