// Tween animators: components that play one tween on their node with shared settings.
// Rules:
//  - Enabling resets the animated value to what was remembered at wake and, with PlayOnEnable,
//    starts the tween; disabling stops it (the running tween is completed, then dropped).
//  - Starting always completes and drops the previous tween first: one tween per animator.
//  - A game reset restores the remembered value unless the tween's id is one a reset spares.
//  - A StartTime strictly inside (0, 1) starts the tween that far into its duration.
#pragma once
#include "core/ExecutionOrder.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace VantrelSDKSlim {

class AnimatorBase : public engine::Component {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::Animator);
  static constexpr int kNoId = -9999;

  bool m_IsPlaying = false;
  engine::TweenHandle Tween;

  bool PlayOnEnable = false;
  bool RandomStartTime = false;
  float StartTime = 0;
  bool UseSharedTweenID = false;
  int Id = kNoId;
  int SharedTweenID = -80;
  float Duration = 1;
  engine::Ease Ease = engine::Ease::Linear;
  bool IsRelative = false;
  engine::UpdateType UpdateType = engine::UpdateType::Normal;
  bool UpdateFrameIndependant = false;
  int LoopCount = 0;  // -1 loops forever; 0 plays once
  engine::LoopType LoopType = engine::LoopType::Restart;

  int FinalID() const { return UseSharedTweenID ? SharedTweenID : Id; }

  void Awake() override;
  void Start() override;
  virtual void SetRestartAction() {}
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnGameReset();
  virtual void ResetValues();
  virtual void StartAnimation() {}
  virtual void StopAnimation();
  virtual void RestartAnimation();
  virtual void PauseAnimation();
  virtual void SetId(engine::TweenHandle& i_Tween);
  void ContinueAnimation();

 protected:
  // Completes and drops the running tween.
  void discardTween();
  // The settings every member shares: ease, loops, relative, id and the start-time jump.
  // Call after the tween is built; update timing is left to the members that use it.
  void applyCommon(engine::TweenHandle& i_Tween, bool i_Relative);
  void applyUpdate(engine::TweenHandle& i_Tween) const;
  void jumpToStartTime(engine::TweenHandle& i_Tween) const;
};

}  // namespace VantrelSDKSlim
