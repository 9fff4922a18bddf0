/*
 * Tweens a label's colour towards Final, through color and setColor, which pick the same label in
 * the same order: Text first, then TextRich. A reset paints Initial rather than a colour taken
 * from the label.
 */
#include "ui/widgets/animators/TextBlinker.h"

#include "engine/render/TextMesh.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

void TextBlinker::Awake() {
  AnimatorBase::Awake();
  // Labels left unset are the ones on this node.
  if (!Text && !TextRich) {
    Text = Node()->GetComponent<engine::Text>();
    if (!Text) TextRich = Node()->GetComponent<engine::TextMesh>();
  }
}

engine::Color TextBlinker::color() const {
  if (engine::Text* t = Text.Get()) return t->Tint;
  if (engine::TextMesh* t = TextRich.Get()) return t->TextColor;
  return Initial;
}

void TextBlinker::setColor(engine::Color c) const {
  if (engine::Text* t = Text.Get())
    t->Tint = c;
  else if (engine::TextMesh* t = TextRich.Get())
    t->TextColor = c;
}

void TextBlinker::ResetValues() {
  AnimatorBase::ResetValues();
  setColor(Initial);
}

void TextBlinker::StartAnimation() {
  discardTween();
  m_IsPlaying = true;
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens || (!Text && !TextRich)) return;
  // The start colour comes from the label itself, so a start without a reset sets out from its
  // present colour, not from Initial.
  Tween = tweens->To([this] { return color(); }, [this](engine::Color c) { setColor(c); }, Final, Duration);
  Tween.SetTarget(this);
  applyCommon(Tween, false);  // colours are never relative
}

}  // namespace VantrelSDKSlim
