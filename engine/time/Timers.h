// Engine timers: a call scheduled by a component under a name, cancelled by that name.
// Rules:
//  - Not tweens: killing tweens never touches them.
//  - A timer keeps running while its owner is disabled or inactive and dies with the owner.
//  - It fires in a frame after the one that scheduled it, even with delay 0, once the chosen
//    clock (scaled game time by default) has advanced by the delay; equal due times fire in
//    scheduling order. A positive repeat interval re-arms it after each call.
// Slots are reused and the tick's lists kept, so steady scheduling and firing allocate nothing
// (beyond what a callback's own captures need).
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Timers {
 public:
  Timers();
  ~Timers();
  static Timers* Current();

  void Schedule(const Object* owner, std::string_view name, float delay, std::function<void()> fn,
                bool unscaled = false, float repeatInterval = -1);
  // Cancels every pending timer of `owner` with that name; returns how many.
  int Cancel(const Object* owner, std::string_view name);
  int CancelAll(const Object* owner);
  bool IsScheduled(const Object* owner, std::string_view name) const;
  size_t PendingCount() const;

  // Frame loop side.
  void Tick(double scaledNow, double unscaledNow, uint64_t frame);

 private:
  struct Timer {
    ObjectHandle owner;
    std::string name;
    std::function<void()> fn;
    double due;
    float repeat;
    bool unscaled;
    bool cancelled;     // a free slot is cancelled too
    uint64_t frame;     // scheduled in this frame
    uint64_t sequence;  // scheduling order
  };
  bool pending(const Timer& t) const { return !t.cancelled && Object::IsAlive(t.owner); }
  Timer* findSequence(uint64_t sequence);
  std::vector<Timer> m_Timers;
  std::vector<size_t> m_Free;                         // slots to reuse
  std::vector<std::pair<double, uint64_t>> m_Due;     // this tick's due timers, by (due, sequence)
  double m_ScaledNow = 0, m_UnscaledNow = 0;
  uint64_t m_Frame = 0, m_NextSequence = 1;
};

// Schedules `method` of `self` under its own name: TF_INVOKE(this, SetButtonsInteractivityOn, 3.0f).
#define TF_INVOKE(self, method, delay) \
  ::engine::Timers::Current()->Schedule((self), #method, (delay), [s = (self)] { s->method(); })
#define TF_CANCEL_INVOKE(self, method) ::engine::Timers::Current()->Cancel((self), #method)

}  // namespace engine
