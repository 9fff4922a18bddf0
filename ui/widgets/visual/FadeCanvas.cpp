#include "ui/widgets/visual/FadeCanvas.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

void FadeCanvas::OnEnable() {
  engine::TweenHandle previous = m_Fade;
  m_Fade = {};
  previous.Complete();
  engine::CanvasGroup* group = Node()->GetComponent<engine::CanvasGroup>();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!group || !tweens) return;
  group->Alpha = 0;
  engine::Ref<engine::CanvasGroup> ref = group;
  // Real time: screens also fade in while the game is paused.
  m_Fade = tweens->To([] { return 0.0f; }, [ref](float a) { if (auto* g = ref.Get()) g->Alpha = a; }, 1.0f, m_Duration)
               .SetEase(m_Ease)
               .SetUpdate(true)
               .SetTarget(group);
  // From 0 whatever the getter says when the tween starts.
  m_Fade.From(0.0f);
  if (m_SnapOnce) {
    m_SnapOnce = false;
    m_Fade.Complete();
  }
}
