#include "engine/time/Dispatcher.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<Dispatcher*> s_Current{nullptr};
}

Dispatcher::Dispatcher() { s_Current = this; }
Dispatcher::~Dispatcher() {
  Dispatcher* self = this;
  s_Current.compare_exchange_strong(self, nullptr);
}
Dispatcher* Dispatcher::Current() { return s_Current.load(); }

void Dispatcher::Enqueue(std::function<void()> action) { Enqueue(std::move(action), 0.0); }

void Dispatcher::Enqueue(std::function<void()> action, double delaySeconds) {
  if (!action) return;
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Incoming.push_back(Item{std::move(action), std::max(0.0, delaySeconds), 0, false, m_NextSequence++});
}

size_t Dispatcher::PendingCount() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Incoming.size() + m_Waiting.size();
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
    if (!it.seen) {
      it.seen = true;
      it.due = unscaledNow + it.delay;
    }
    (unscaledNow >= it.due ? due : later).push_back(std::move(it));
  }
  m_Waiting.swap(later);
  std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (Item& it : due) it.action();
}

}  // namespace engine
