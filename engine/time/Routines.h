// Routines: multi-frame procedures written as C++20 coroutines and hosted by a component.
//   engine::Routine Countdown(Screen* s) { for (int i = 3; i > 0; --i) { s->Show(i); co_await engine::WaitSeconds(1); } }
//   m_Handle = engine::Routines::Current()->Start(this, Countdown(this));
// Rules:
//  - Start runs the routine at once up to its first wait.
//  - Waits: WaitSeconds (scaled game time), WaitUnscaled (real time), NextFrame. Every wait,
//    even of 0 seconds, resumes at the earliest in the next frame.
//  - A routine stops when stopped by handle, when its host is destroyed, or when the host's
//    node is deactivated (it does not come back on reactivation).
// Main thread only.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Component;

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, NextFrame, Scaled, Unscaled };
    Wait wait = Wait::None;
    double until = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_H(h) {}
  Routine(Routine&& o) noexcept : m_H(o.m_H) { o.m_H = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      m_H = o.m_H;
      o.m_H = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle Release() {
    Handle h = m_H;
    m_H = {};
    return h;
  }

 private:
  void reset() {
    if (m_H) m_H.destroy();
    m_H = {};
  }
  Handle m_H;
};

struct WaitAwaiter {
  Routine::promise_type::Wait kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
inline WaitAwaiter WaitSeconds(double s) { return {Routine::promise_type::Wait::Scaled, s}; }
inline WaitAwaiter WaitUnscaled(double s) { return {Routine::promise_type::Wait::Unscaled, s}; }
inline WaitAwaiter NextFrame() { return {Routine::promise_type::Wait::NextFrame, 0}; }

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Routines {
 public:
  Routines();
  ~Routines();
  static Routines* Current();

  RoutineHandle Start(Component* host, Routine routine);
  void Stop(RoutineHandle& h);  // clears the handle
  void StopAll(const Component* host);
  bool IsRunning(RoutineHandle h) const;
  size_t RunningCount() const;

  // Frame loop side: resume every routine whose wait is over.
  void Resume(double scaledNow, double unscaledNow, uint64_t frame);

 private:
  struct Entry {
    uint64_t id;
    ObjectHandle host;
    Component* hostPtr;
    unsigned deactivations;  // host's count at start; a change means it was deactivated
    Routine::Handle h;
    uint64_t frame;  // last resumed in this frame
    bool dead;
  };
  bool hostGone(const Entry& e) const;
  void step(Entry& e, uint64_t frame);
  std::vector<Entry> m_Entries;
  uint64_t m_NextId = 1;
};

}  // namespace engine
