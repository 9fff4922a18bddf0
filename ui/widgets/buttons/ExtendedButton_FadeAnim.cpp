/*
 * Shows a button by fading its canvas group in after a delay, and enables it when that delay ends.
 * Setup starts two tweens under separate ids, one for the delay and one for the fade, so each can
 * be stopped or finished by itself.
 */
#include "ui/widgets/buttons/ExtendedButton_FadeAnim.h"

#include "engine/scene/SceneNode.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"

namespace VantrelSDKSlim {

void ExtendedButton_FadeAnim::Setup(const Animation::TweenData& data, ClickCallback onClick, PointerCallback down,
                                    PointerCallback up, PointerCallback beginDrag, PointerCallback drag,
                                    PointerCallback endDrag, InteractivityChangedCallback changed) {
  if (_IsSetup) return;
  SetIsSetup(true);
  SetEvents(std::move(onClick), std::move(down), std::move(up), std::move(beginDrag), std::move(drag),
            std::move(endDrag), std::move(changed));
  // The flag is written directly, so no change is raised and the disabled look is not applied
  // while the button is hidden.
  Interactable = false;
  SetGraphicsVisibility(false);
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens) {  // nothing can run later: show the button as it would end
    SetGraphicsVisibility(true);
    OnFadeAnimDelayCallback();
    return;
  }
  // Tweens left from an earlier set-up would otherwise enable or show the button too early.
  tweens->Kill(DelayId());
  tweens->Kill(FadeId());
  engine::Ref<ExtendedButton_FadeAnim> self(this);
  tweens->DelayedCall(data.Delay, [self] {
    if (auto* b = self.Get()) b->OnFadeAnimDelayCallback();
  }).SetId(DelayId());
  FadeButton(true, data, {});
}

void ExtendedButton_FadeAnim::OnFadeAnimDelayCallback() { SetInteractable(true); }

void ExtendedButton_FadeAnim::FadeButton(bool enable, const Animation::TweenData& data,
                                         std::function<void()> onComplete) {
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (tweens) tweens->Kill(FadeId());
  engine::TweenHandle h;
  if (m_CanvasGroup) h = engine::TweenFade(m_CanvasGroup.Get(), enable ? 1.0f : 0.0f, data.Duration);
  // Without a canvas group or a running tween, the end state is set at once and the completion
  // still runs.
  if (!h.IsActive()) {
    SetGraphicsVisibility(enable);
    if (onComplete) onComplete();
    return;
  }
  h.SetEase(data.Ease).SetDelay(data.Delay).SetId(FadeId()).SetUpdate(true);
  if (onComplete) h.OnComplete(std::move(onComplete));
}

void ExtendedButton_FadeAnim::ResetState() {
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) {
    // Completing the delay can enable the button, so the base reset must come afterwards to clear
    // the flag.
    tweens->Complete(DelayId());
    tweens->Complete(FadeId());
  }
  ExtendedButton::ResetState();
}

}  // namespace VantrelSDKSlim
