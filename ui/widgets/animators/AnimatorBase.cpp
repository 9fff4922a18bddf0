/*
 * Holds the life cycle the animators share: enabling resets and perhaps starts, disabling stops,
 * and a game reset restores. Derived classes build their own tween in StartAnimation, pass it
 * through applyCommon, and extend ResetValues to put their value back after the base has stopped
 * the tween.
 */
#include "ui/widgets/animators/AnimatorBase.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "core/TweenIDs.h"
#include "engine/platform/Random.h"

namespace VantrelSDKSlim {

using GameManagerV1::GameManagerBase;

void AnimatorBase::Awake() {
  // Drawn once at wake and kept in StartTime, so later starts of this animator reuse the same
  // offset.
  if (RandomStartTime) StartTime = engine::Random::Global().Value01Exclusive();
}

void AnimatorBase::Start() { SetRestartAction(); }

void AnimatorBase::OnEnable() {
  GameManagerBase::OnGameReset.Add(this, &AnimatorBase::OnGameReset);
  ResetValues();
  if (PlayOnEnable) StartAnimation();
}

void AnimatorBase::OnDisable() {
  GameManagerBase::OnGameReset.Remove(this, &AnimatorBase::OnGameReset);
  StopAnimation();
}

void AnimatorBase::OnGameReset() {
  const auto& spared = TweenIDs::IdsToExcludeFromGameReset();
  // A spared id leaves both the value and the running tween alone; otherwise the animation is
  // stopped and not started again here.
  if (std::find(spared.begin(), spared.end(), FinalID()) != spared.end()) return;
  ResetValues();
}

void AnimatorBase::ResetValues() { StopAnimation(); }

void AnimatorBase::StopAnimation() {
  m_IsPlaying = false;
  discardTween();
}

void AnimatorBase::RestartAnimation() {
  ResetValues();
  StartAnimation();
}

void AnimatorBase::PauseAnimation() { Tween.Pause(); }

void AnimatorBase::ContinueAnimation() { Tween.Play(); }

void AnimatorBase::SetId(engine::TweenHandle& i_Tween) {
  if (FinalID() != kNoId) i_Tween.SetId(FinalID());
}

void AnimatorBase::discardTween() {
  // The member is emptied before completing, so anything that runs on completion sees no current
  // tween and cannot complete it a second time.
  engine::TweenHandle previous = Tween;
  Tween = {};
  previous.Complete();
}

void AnimatorBase::applyUpdate(engine::TweenHandle& i_Tween) const {
  i_Tween.SetUpdate(UpdateType, UpdateFrameIndependant);
}

void AnimatorBase::applyCommon(engine::TweenHandle& i_Tween, bool i_Relative) {
  i_Tween.SetEase(Ease).SetLoops(LoopCount, LoopType);
  if (i_Relative) i_Tween.SetRelative(true);
  SetId(i_Tween);
  jumpToStartTime(i_Tween);
}

void AnimatorBase::jumpToStartTime(engine::TweenHandle& i_Tween) const {
  // The fraction is scaled by Duration: StartTime 0.25 with Duration 2 jumps to 0.5. Values of 0,
  // or of 1 and above, start from the beginning.
  if (StartTime > 0 && StartTime < 1) i_Tween.Goto(StartTime * Duration, true);
}

}  // namespace VantrelSDKSlim
