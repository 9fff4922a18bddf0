/*
 * Tweens a vector that joins the rectangle's anchored x and y with the node's local z. The tween
 * works through read and write, and rect captures the resting value on first use, before any tween
 * has moved it.
 */
#include "ui/widgets/animators/AnchorMover.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

engine::UiRect* AnchorMover::rect() {
  engine::UiRect* r = Node()->GetComponent<engine::UiRect>();
  if (r && !m_Remembered) {
    m_Remembered = true;
    m_Position = read();
  }
  return r;
}

engine::Vec3 AnchorMover::read() const {
  const engine::UiRect* r = Node()->GetComponent<engine::UiRect>();
  const engine::Vec2 a = r ? r->AnchoredPosition : engine::Vec2{};
  return {a.x, a.y, Node()->LocalPosition().z};
}

// The local position is read after the anchored position is set, so only z is replaced and the x
// and y just laid out are kept.
void AnchorMover::write(engine::Vec3 p) const {
  engine::UiRect* r = Node()->GetComponent<engine::UiRect>();
  if (!r) return;
  r->AnchoredPosition = {p.x, p.y};
  engine::Vec3 local = Node()->LocalPosition();
  local.z = p.z;
  Node()->SetLocalPosition(local);
}

void AnchorMover::ResetValues() {
  AnimatorBase::ResetValues();
  // Comes after the base reset, which completes the tween and may write its end value; the
  // remembered position has to be written last.
  if (rect()) write(m_Position);
}

void AnchorMover::StartAnimation() {
  discardTween();
  m_IsPlaying = true;
  engine::UiRect* r = rect();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!r || !tweens) return;
  Tween = tweens->To([this] { return read(); }, [this](engine::Vec3 p) { write(p); }, FinalPosition, Duration);
  Tween.SetTarget(this);  // dropped with the animator, whose accessors it calls
  applyCommon(Tween, IsRelative);
}

}  // namespace VantrelSDKSlim
