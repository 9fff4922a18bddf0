// Main-thread dispatcher: any thread may queue an action; the main thread runs it during the
// next frame (actions queued while the queue runs wait for the following frame).
// Rules:
//  - A delayed action waits the given seconds on the clock Run is given (the frame loop passes its
//    unscaled clock: real time in the window, the virtual clock in headless runs), counted from
//    the first Run that sees it.
//  - Actions that fall due in the same Run run in the order they fell due, and equal due times
//    in enqueue order.
//  - A gated action (EnqueueGated) takes its place in that order when it is queued, while what it
//    reads is produced later, typically on a worker thread that opens the gate when done. When it
//    falls due, Run waits for the gate (at most GateWaitLimit seconds of real time, then drops it
//    with an error line), so the action lands in the same frame whatever the threads' timing.
//    Once every copy of its gate is gone unopened, the action is dropped.
//  - A gate shares nothing with the dispatcher's memory: opening or dropping one after the
//    dispatcher is gone is harmless.
//  - PendingCount: actions queued and neither run nor dropped yet.
// Enqueue, EnqueueGated, PendingCount and DispatchGate::Open are thread-safe; Run and
// SetGateWaitLimit belong to the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace detail {
struct GateState;
}

// The opening side of a gated action. Copies share one gate; an empty gate does nothing.
class DispatchGate {
 public:
  DispatchGate() = default;
  // Lets the action run when it falls due. Any thread; the first call counts.
  void Open() const;
  explicit operator bool() const { return m_Opener != nullptr; }

 private:
  friend class Dispatcher;
  struct Opener;
  std::shared_ptr<Opener> m_Opener;
};

class Dispatcher {
 public:
  static constexpr double kDefaultGateWaitLimit = 5.0;

  Dispatcher();
  ~Dispatcher();
  static Dispatcher* Current();

  void Enqueue(std::function<void()> action);
  void Enqueue(std::function<void()> action, double delaySeconds);
  // Queues `action` now; it runs only once the returned gate is open. A null action gives an empty gate.
  DispatchGate EnqueueGated(std::function<void()> action, double delaySeconds = 0);
  size_t PendingCount() const { return m_Pending.load(std::memory_order_acquire); }

  // How long Run waits for a gated action that is due but not open yet.
  void SetGateWaitLimit(double seconds) { m_GateWaitLimit = seconds > 0 ? seconds : 0; }

  // Main thread, once per frame, with the frame loop's unscaled clock.
  void Run(double unscaledNow);

 private:
  struct Item {
    std::function<void()> action;
    std::shared_ptr<detail::GateState> gate;  // null for plain actions
    double delay;                             // seconds, counted from the first Run that sees the item
    double due;                               // set when first seen
    bool seen;
    uint64_t sequence;
  };
  void push(Item item);
  // Waits for a due gated item; false when it is to be dropped.
  bool waitForGate(const Item& item) const;

  mutable std::mutex m_Mutex;
  std::vector<Item> m_Incoming;      // guarded by m_Mutex
  std::vector<Item> m_Waiting;       // main thread only
  uint64_t m_NextSequence = 1;       // guarded by m_Mutex
  std::atomic<size_t> m_Pending{0};  // incoming + waiting + due and not yet run
  double m_GateWaitLimit = kDefaultGateWaitLimit;
};

}  // namespace engine
