/*
 * Carries actions from any thread to the one that calls Run. An item goes from the locked incoming
 * list to the waiting list, which Run alone touches, and then into a sorted batch of due items. A
 * gate lets an item hold its place while its data is produced elsewhere; the gate's state is a
 * separate shared object with its own lock. m_Pending rises on push and falls when an item is
 * about to run or is dropped.
 */
#include "engine/time/Dispatcher.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace detail {

struct GateState {
  enum class eState { Closed, Open, Abandoned };
  std::mutex mutex;
  std::condition_variable changed;
  eState state = eState::Closed;

  // Only the first move out of Closed counts, so the Abandoned that follows when the last copy of
  // an opened gate goes away changes nothing.
  void Settle(eState to) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (state != eState::Closed) return;
      state = to;
    }
    changed.notify_all();
  }
  eState Peek() {
    std::lock_guard<std::mutex> lock(mutex);
    return state;
  }
};

}  // namespace detail

// The last copy of a gate going away unopened gives the action up, so a worker that is stopped
// with jobs still queued never leaves Run waiting.
struct DispatchGate::Opener {
  explicit Opener(std::shared_ptr<detail::GateState> s) : state(std::move(s)) {}
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;
  ~Opener() { state->Settle(detail::GateState::eState::Abandoned); }
  std::shared_ptr<detail::GateState> state;
};

void DispatchGate::Open() const {
  if (m_Opener) m_Opener->state->Settle(detail::GateState::eState::Open);
}

namespace {
std::atomic<Dispatcher*> s_Current{nullptr};
}

Dispatcher::Dispatcher() { s_Current = this; }
Dispatcher::~Dispatcher() {
  // A failed exchange writes into its first argument, hence the local copy. The pointer is cleared
  // only if it still names this object, so a dispatcher created later stays current.
  Dispatcher* self = this;
  s_Current.compare_exchange_strong(self, nullptr);
}
Dispatcher* Dispatcher::Current() { return s_Current.load(); }

void Dispatcher::Enqueue(std::function<void()> action) { Enqueue(std::move(action), 0.0); }

void Dispatcher::Enqueue(std::function<void()> action, double delaySeconds) {
  if (!action) return;
  push(Item{std::move(action), nullptr, std::max(0.0, delaySeconds), 0, false, 0});
}

DispatchGate Dispatcher::EnqueueGated(std::function<void()> action, double delaySeconds) {
  DispatchGate gate;
  if (!action) return gate;
  auto state = std::make_shared<detail::GateState>();
  // The queued item holds only the state, never the Opener. If it held the Opener too, dropping
  // the caller's copies could not abandon the gate.
  gate.m_Opener = std::make_shared<DispatchGate::Opener>(state);
  push(Item{std::move(action), std::move(state), std::max(0.0, delaySeconds), 0, false, 0});
  return gate;
}

void Dispatcher::push(Item item) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Numbered under the same lock as the append, so sequence matches list order.
  item.sequence = m_NextSequence++;
  m_Incoming.push_back(std::move(item));
  m_Pending.fetch_add(1, std::memory_order_acq_rel);
}

bool Dispatcher::waitForGate(const Item& item) const {
  using eState = detail::GateState::eState;
  detail::GateState& gate = *item.gate;
  std::unique_lock<std::mutex> lock(gate.mutex);
  // A gate already settled returns at once. The limit applies per item: with 5 seconds, two gates
  // that stay closed can hold Run for about 10.
  const bool settled = gate.changed.wait_for(lock, std::chrono::duration<double>(m_GateWaitLimit),
                                             [&] { return gate.state != eState::Closed; });
  if (!settled) {
    Log::Error("dispatcher: a gated action was not ready " + std::to_string(m_GateWaitLimit) +
               " s after it fell due and was dropped");
    return false;
  }
  return gate.state == eState::Open;
}

void Dispatcher::Run(double unscaledNow) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (Item& it : m_Incoming) m_Waiting.push_back(std::move(it));
    m_Incoming.clear();
  }
  // Take what is due out of the waiting list before running anything: actions may enqueue.
  std::vector<Item> due, later;
  for (Item& it : m_Waiting) {
    // An abandoned item leaves here even if its delay has not passed yet.
    if (it.gate && it.gate->Peek() == detail::GateState::eState::Abandoned) {
      m_Pending.fetch_sub(1, std::memory_order_acq_rel);
      continue;
    }
    if (!it.seen) {
      it.seen = true;
      // The delay starts now, not at Enqueue: an item with delay 2 first seen at 10 falls due at
      // 12.
      it.due = unscaledNow + it.delay;
    }
    (unscaledNow >= it.due ? due : later).push_back(std::move(it));
  }
  m_Waiting.swap(later);
  // If Run comes late, at 15, items due at 12 and 14 still run in that order.
  std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (Item& it : due) {
    const bool run = !it.gate || waitForGate(it);
    // Counted out before it runs, so an action that reads the count does not see itself.
    m_Pending.fetch_sub(1, std::memory_order_acq_rel);
    if (run) it.action();
  }
}

}  // namespace engine
