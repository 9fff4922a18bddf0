// Handles to pooled tweens and sequences (see Tween.h for the rules).
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };
enum class UpdateType { Normal, Late, Fixed };

class TweenManager;

// A small value (manager, slot, generation). It turns inert once its tween is killed or has
// completed, and when the slot is reused; every call on an inert handle does nothing.
// Setters return the handle so calls chain.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;
  // Active and not paused (true during the delay too).
  bool IsPlaying() const;
  bool IsSequence() const;
  // Seconds of one loop (a sequence: its length), without the delay; with includeLoops, all
  // loops (infinity when looping forever). 0 for an inert handle.
  float Duration(bool includeLoops = false) const;
  // Seconds played in the current loop, without the delay; with includeLoops, in all loops.
  float Elapsed(bool includeLoops = false) const;
  int CompletedLoops() const;

  TweenHandle& SetEase(Ease ease);
  // Progress follows the curve, its time axis scaled so that [0, last key time] spans the tween.
  TweenHandle& SetEase(const AnimationCurve& curve);
  // Before the tween starts only.
  TweenHandle& SetDelay(float seconds);
  // count: -1 forever, 0 is read as 1. Before the tween starts only.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  // End = start + value (start captured when the tween starts). Before the tween starts only.
  TweenHandle& SetRelative(bool relative = true);
  TweenHandle& SetUpdate(UpdateType type);
  TweenHandle& SetUpdate(bool ignoreTimeScale);
  TweenHandle& SetUpdate(UpdateType type, bool ignoreTimeScale);
  TweenHandle& SetId(int id);
  TweenHandle& SetId(std::string_view id);
  // Tags the tween with an object: kill/complete/is-tweening by target find it, and the tween is
  // dropped without callbacks once the object is destroyed. nullptr clears the tag.
  TweenHandle& SetTarget(const Object* target);

  // From-values are written to the target at once and the tween then runs to its end value.
  // From(): start at the end value, end at the current value. With SetRelative set before the
  // call, both are offsets from the current value. Value tweens only, before they start.
  TweenHandle& From();
  TweenHandle& From(float value);
  TweenHandle& From(Vec2 value);
  TweenHandle& From(Vec3 value);  // also an Euler rotation for rotation tweens
  TweenHandle& From(Color value);

  TweenHandle& OnStart(std::function<void()> fn);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& OnKill(std::function<void()> fn);

  // The controls act on top-level tweens only; a tween inside a sequence follows its sequence.
  void Kill(bool complete = false);
  // Jumps to the end at once (starting first if still in its delay), fires OnComplete and OnKill.
  void Complete();
  void Pause();
  void Play();
  // Jumps to `time` seconds (without the delay, loops included) and pauses unless andPlay.
  // A time at or past the end completes the tween.
  void Goto(float time, bool andPlay = false);

  constexpr bool operator==(const TweenHandle&) const = default;

 protected:
  friend class TweenManager;
  constexpr TweenHandle(uint32_t manager, uint32_t index, uint32_t generation)
      : m_Manager(manager), m_Index(index), m_Generation(generation) {}
  TweenManager* Manager() const;

  uint32_t m_Manager = 0;  // serial of the owning manager, 0 = none
  uint32_t m_Index = 0;
  uint32_t m_Generation = 0;
};

// A timeline of tweens, waits and callbacks. Appending places a step at the current end;
// inserting places it at an absolute time; the end moves to the latest step end.
// Steps cannot be added while the sequence runs its steps (from its callbacks or those of its
// nested tweens), nor once it is nested in another sequence. Loops of a sequence restart it.
class Sequence : public TweenHandle {
 public:
  Sequence() = default;

  // The tween must be a top-level tween that has not started. It is driven by the sequence from
  // now on (its own update settings are ignored; looping forever is read as one loop).
  Sequence& Append(TweenHandle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& Insert(float atTime, TweenHandle tween);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);
  // Starts with the previously appended or inserted tween.
  Sequence& Join(TweenHandle tween);

 private:
  friend class TweenManager;
  constexpr Sequence(uint32_t manager, uint32_t index, uint32_t generation)
      : TweenHandle(manager, index, generation) {}
};

}  // namespace engine
