/*
 * Animates UI fields by handing the tween manager a getter, a setter, an end value and a duration.
 * Each shortcut supplies the two lambdas for its field, and Make wraps them and tags the tween
 * with its target.
 */
#include "engine/ui/UiTweens.h"

namespace engine {
namespace {
// The target tag keeps the tween from ever touching a destroyed component.
template <class T, class V, class Get, class Set>
TweenHandle Make(T* target, V to, float duration, Get get, Set set) {
  TweenManager* m = TweenManager::Current();
  // Without a current manager or a live target nothing starts, and the caller gets a default
  // handle.
  if (!m || !IsAlive(target)) return {};
  return m->To(std::function<V()>([target, get] { return get(target); }),
               std::function<void(V)>([target, set](V v) { set(target, v); }), to, duration)
      .SetTarget(target);
}
}  // namespace

TweenHandle TweenFade(Graphic* g, float alpha, float duration) {
  // Writes only the alpha of Tint. TweenColor writes all of Tint, alpha included, so running both
  // on one graphic makes them compete for it.
  return Make(g, alpha, duration, [](Graphic* t) { return t->Tint.a; }, [](Graphic* t, float v) { t->Tint.a = v; });
}
TweenHandle TweenFade(CanvasGroup* g, float alpha, float duration) {
  return Make(g, alpha, duration, [](CanvasGroup* t) { return t->Alpha; }, [](CanvasGroup* t, float v) { t->Alpha = v; });
}
TweenHandle TweenColor(Graphic* g, Color to, float duration) {
  return Make(g, to, duration, [](Graphic* t) { return t->Tint; }, [](Graphic* t, Color v) { t->Tint = v; });
}
TweenHandle TweenAnchorPos(UiRect* r, Vec2 to, float duration) {
  return Make(r, to, duration, [](UiRect* t) { return t->AnchoredPosition; },
              [](UiRect* t, Vec2 v) { t->AnchoredPosition = v; });
}
TweenHandle TweenSizeDelta(UiRect* r, Vec2 to, float duration) {
  return Make(r, to, duration, [](UiRect* t) { return t->SizeDelta; }, [](UiRect* t, Vec2 v) { t->SizeDelta = v; });
}

}  // namespace engine
