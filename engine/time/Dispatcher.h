// Main-thread dispatcher: any thread may queue an action; the main thread runs it during the
// next frame (actions queued while the queue runs wait for the following frame). The delayed
// variant waits the given number of real seconds first. Thread-safe enqueue; Run on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Dispatcher {
 public:
  Dispatcher();
  ~Dispatcher();
  static Dispatcher* Current();

  void Enqueue(std::function<void()> action);
  void Enqueue(std::function<void()> action, double delaySeconds);
  size_t PendingCount() const;

  // Main thread, once per frame, with the real-time clock.
  void Run(double unscaledNow);

 private:
  struct Item {
    std::function<void()> action;
    double delay;     // seconds, counted from the first Run that sees the item
    double due;       // set when first seen
    bool seen;
    uint64_t sequence;
  };
  mutable std::mutex m_Mutex;
  std::vector<Item> m_Incoming;  // guarded by m_Mutex
  std::vector<Item> m_Waiting;   // main thread only
  uint64_t m_NextSequence = 1;   // guarded by m_Mutex
};

}  // namespace engine
