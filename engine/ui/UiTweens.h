// Tween shortcuts for the UI components; each is tagged with the component it animates.
#pragma once
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace engine {

TweenHandle TweenFade(Graphic* g, float alpha, float duration);
TweenHandle TweenFade(CanvasGroup* g, float alpha, float duration);
TweenHandle TweenColor(Graphic* g, Color to, float duration);
TweenHandle TweenAnchorPos(UiRect* r, Vec2 to, float duration);
TweenHandle TweenSizeDelta(UiRect* r, Vec2 to, float duration);

}  // namespace engine
