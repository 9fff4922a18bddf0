// The pool that owns and runs every tween (see Tween.h for the rules).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class TweenManager {
 public:
  TweenManager();
  // Drops every tween without callbacks (their targets may already be gone).
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of the running game (set by the runtime; tests make their own).
  static TweenManager* Current();
  static void SetCurrent(TweenManager* manager);

  // Every creation returns an inert handle when its pointer or functions are empty.
  // Durations are seconds; negative or NaN durations are read as 0.
  TweenHandle To(float* value, float end, float duration);
  TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
  TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
  TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
  // To a rotation the shortest way (relative: end = start * value). Incremental loops restart.
  TweenHandle ToRotation(std::function<Quat()> get, std::function<void(Quat)> set, Quat end, float duration);
  // Adds an Euler rotation about the value's own axes: start * Euler(delta * progress), so turns
  // of more than 180 degrees keep their direction.
  TweenHandle ToRotationAdd(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 eulerDelta,
                            float duration);
  TweenHandle ToGradient(std::function<void(Color)> set, const Gradient& gradient, float duration);
  // Oscillates about the start value: `vibrato` half-cycles (at least 1) whose amplitude decays
  // linearly from `punch` to 0; `elasticity` (0..1) scales the swings back past the start.
  // Ends exactly at the start value.
  TweenHandle Punch(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, float duration,
                    int vibrato = 10, float elasticity = 1);
  // Calls fn once `delay` seconds have passed (OnComplete fires right after it).
  TweenHandle DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);
  Sequence CreateSequence();

  // Steps the tweens of one update type, in creation order. Tweens created meanwhile wait for
  // the next update. A call from inside a tween callback is ignored.
  void Update(UpdateType type, float scaledDt, float unscaledDt);

  // The bulk operations reach top-level tweens only (a sequence takes its nested tweens along)
  // and return how many they reached. Tweens created by their callbacks are left alone.
  int KillAll(bool complete = false);
  // Kills without completing every tween whose integer id is not listed.
  int KillAllExcept(std::span<const int> idsToKeep);
  int Kill(int id, bool complete = false);
  int Kill(std::string_view id, bool complete = false);
  int Kill(const Object* target, bool complete = false);
  int Complete(int id);
  int Complete(std::string_view id);
  int Complete(const Object* target);
  bool IsTweening(int id) const;
  bool IsTweening(std::string_view id) const;
  bool IsTweening(const Object* target) const;
  // Top-level tweens and sequences that are alive.
  int ActiveCount() const { return m_AliveTop; }
  // Pre-warms the pool so that the first n tweens allocate nothing.
  void Reserve(size_t n);

 private:
  friend class TweenHandle;
  friend class Sequence;
  struct Hot;
  struct Cold;
  struct ColdPage;
  struct Step;
  struct OrderEntry {
    uint32_t index;
    uint32_t generation;
  };
  class BusyScope;
  enum class Kind : uint8_t;

  static TweenManager* FromSerial(uint32_t serial);
  TweenHandle Handle(uint32_t index) const;
  Sequence SequenceHandle(uint32_t index) const;
  // The slot behind a handle that is still alive, or nullptr.
  Hot* Resolve(const TweenHandle& h);
  const Hot* Resolve(const TweenHandle& h) const;
  Cold& ColdOf(uint32_t index);
  const Cold& ColdOf(uint32_t index) const;

  uint32_t acquire(Kind kind, float duration);
  void release(uint32_t index);
  void flush();
  void compactOrder();
  bool alive(uint32_t index) const;
  bool targetAlive(uint32_t index) const;
  bool liveTop(OrderEntry e) const;
  bool matches(uint32_t index, int what, int id, std::string_view text, ObjectHandle target,
               std::span<const int> keep) const;
  int forEachTop(int what, int id, std::string_view text, const Object* target, std::span<const int> keep,
                 bool complete);

  // Stepping. Every function that may run user code takes a slot index and re-reads the slot
  // afterwards: callbacks may grow the pool or kill the tween.
  void stepTop(uint32_t index, float dt);
  bool startTween(uint32_t index);
  void captureStart(uint32_t index);
  int readValue(uint32_t index, float* out);
  void writeValue(uint32_t index, const float* value);
  void advance(uint32_t index, float dt);
  void advanceSequence(uint32_t index, float dt);
  bool runSteps(uint32_t seq, float time);
  void resetSteps(uint32_t seq);
  void seekChild(uint32_t index, float local);
  void applyValue(uint32_t index, int loop, float t);
  bool invoke(uint32_t index, std::function<void()> Cold::*which);
  void finish(uint32_t index);
  void completeNow(uint32_t index);
  void kill(uint32_t index, bool callbacks);
  float span(uint32_t index) const;

  // Handle operations.
  void setEase(const TweenHandle& h, Ease e);
  void setEase(const TweenHandle& h, const AnimationCurve& c);
  void setDelay(const TweenHandle& h, float s);
  void setLoops(const TweenHandle& h, int count, LoopType type);
  void setRelative(const TweenHandle& h, bool r);
  void setUpdate(const TweenHandle& h, int type, int ignoreTimeScale);
  void setId(const TweenHandle& h, int id);
  void setId(const TweenHandle& h, std::string_view id);
  void setTarget(const TweenHandle& h, const Object* target);
  void from(const TweenHandle& h, const float* value, int count);
  void setCallback(const TweenHandle& h, std::function<void()> Cold::*which, std::function<void()> fn);
  void killHandle(const TweenHandle& h, bool complete);
  void setPaused(const TweenHandle& h, bool paused);
  void gotoTime(const TweenHandle& h, float time, bool andPlay);
  enum class Place { Append, Insert, Join };
  void seqAddTween(const TweenHandle& seq, Place place, float atTime, const TweenHandle& tween);
  void seqAddCallback(const TweenHandle& seq, bool append, float atTime, std::function<void()> fn);
  void seqAddInterval(const TweenHandle& seq, float seconds);
  void insertStep(uint32_t seq, Step step);

  uint32_t m_Serial;
  std::vector<Hot> m_Hot;
  std::vector<std::unique_ptr<ColdPage>> m_Pages;
  std::vector<OrderEntry> m_Order;        // top-level tweens in creation order; stale entries skipped
  std::vector<uint32_t> m_Free;           // recyclable slots
  std::vector<uint32_t> m_PendingRelease; // killed while callbacks were running
  int m_TypeCount[3] = {0, 0, 0};         // live top-level tweens per update type
  int m_AliveTop = 0;
  size_t m_Stale = 0;                     // dead entries in m_Order
  int m_Busy = 0;                         // depth of operations that may run callbacks
  bool m_Updating = false;
};

}  // namespace engine
