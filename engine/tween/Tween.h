// engine/tween: pooled tweens, sequences, eases, keyframed curves and gradients.
// Rules:
//  - A TweenManager owns every tween in reused slots; creating a tween allocates nothing once the
//    pool is warm (callbacks are std::function: small trivially copyable lambdas stay inline).
//  - Handles are generational: inert after a kill or completion and when their slot is reused.
//  - Nothing completes inside the call that created it, even at duration 0: a tween starts and
//    finishes in Update calls of its update type (Normal, Late or Fixed), in creation order, so
//    equal end times finish in creation order and the last writer of a value wins.
//  - OnStart fires once the delay is over; a "to" tween captures its start value then, just
//    before OnStart. From-values are written at once instead. Tweens nested in a sequence start
//    when the sequence reaches them.
//  - OnKill fires exactly once per tween: after OnComplete on completion, or on an early kill.
//  - Callbacks may create, kill, complete or kill-all tweens, their own included.
//  - Scaled time by default; SetUpdate(true) uses unscaled time; delayed calls default to it.
//  - Tweens ignore whether their target is active. A tween whose target object is destroyed is
//    dropped at its next update without callbacks.
//  - Kill / complete / is-tweening by id or target reach top-level tweens only; a sequence takes
//    its nested tweens along (their OnKill fires before the sequence's). Completing a sequence
//    jumps to its end: the callbacks of steps not yet reached fire in order, then OnComplete and
//    OnKill. Completing a tween that loops forever ends it at the end of its current loop.
//  - The global default ease (Ease::Unset) is OutQuad.
// Main thread only.
#pragma once
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"
