/*
 * Runs a colour tween along the gradient, writing through setColor to whichever drawable the node
 * has. Nothing is remembered from the node: the resting colour is the gradient's value at 0.
 */
#include "ui/widgets/animators/SpriteColorChanger.h"

#include "engine/render/Renderers.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

bool SpriteColorChanger::setColor(engine::Color c) const {
  if (auto* sprite = Node()->GetComponent<engine::SpriteRenderer>()) {
    sprite->Tint = c;
    return true;
  }
  if (auto* image = Node()->GetComponent<engine::Image>()) {
    image->Tint = c;
    return true;
  }
  return false;
}

void SpriteColorChanger::ResetValues() {
  AnimatorBase::ResetValues();
  setColor(m_Gradient.Evaluate(0));
}

void SpriteColorChanger::StartAnimation() {
  SpriteColorChanger::ResetValues();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  // Painting the first colour doubles as the check for something to colour. Without a drawable or
  // a tween manager, m_IsPlaying stays false, as the reset above left it.
  if (!tweens || !setColor(m_Gradient.Evaluate(0))) return;
  m_IsPlaying = true;
  Tween = tweens->ToGradient([this](engine::Color c) { setColor(c); }, m_Gradient, Duration);
  Tween.SetTarget(this);
  applyUpdate(Tween);
  applyCommon(Tween, IsRelative);
}

}  // namespace VantrelSDKSlim
