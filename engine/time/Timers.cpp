#include "engine/time/Timers.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {
namespace {
Timers* s_Current = nullptr;
}

Timers::Timers() { s_Current = this; }
Timers::~Timers() {
  if (s_Current == this) s_Current = nullptr;
}
Timers* Timers::Current() { return s_Current; }

void Timers::Schedule(const Object* owner, std::string name, float delay, std::function<void()> fn, bool unscaled,
                      float repeatInterval) {
  if (!owner || !owner->IsAlive() || !fn) return;
  // Read the clock of this frame, not of the last tick, so a delay counts from now.
  const Time* time = Time::Current();
  double now = time ? (unscaled ? time->UnscaledTime() : time->TimeSinceStart())
                    : (unscaled ? m_UnscaledNow : m_ScaledNow);
  uint64_t frame = time ? time->FrameCount() : m_Frame;
  m_Timers.push_back(Timer{owner->Handle(), std::move(name), std::move(fn), now + std::max(0.0f, delay),
                           repeatInterval, unscaled, false, frame, m_NextSequence++});
}

int Timers::Cancel(const Object* owner, std::string_view name) {
  if (!owner) return 0;
  int n = 0;
  for (Timer& t : m_Timers)
    if (!t.cancelled && t.owner == owner->Handle() && t.name == name) {
      t.cancelled = true;
      ++n;
    }
  return n;
}

int Timers::CancelAll(const Object* owner) {
  if (!owner) return 0;
  int n = 0;
  for (Timer& t : m_Timers)
    if (!t.cancelled && t.owner == owner->Handle()) {
      t.cancelled = true;
      ++n;
    }
  return n;
}

bool Timers::IsScheduled(const Object* owner, std::string_view name) const {
  if (!owner) return false;
  for (const Timer& t : m_Timers)
    if (!t.cancelled && t.owner == owner->Handle() && t.name == name && Object::IsAlive(t.owner)) return true;
  return false;
}

size_t Timers::PendingCount() const {
  return static_cast<size_t>(std::count_if(m_Timers.begin(), m_Timers.end(), [](const Timer& t) {
    return !t.cancelled && Object::IsAlive(t.owner);
  }));
}

void Timers::Tick(double scaledNow, double unscaledNow, uint64_t frame) {
  m_ScaledNow = scaledNow;
  m_UnscaledNow = unscaledNow;
  m_Frame = frame;
  // Collect due timers first; callbacks may schedule or cancel freely.
  std::vector<uint64_t> due;
  for (const Timer& t : m_Timers) {
    if (t.cancelled || t.frame >= frame || !Object::IsAlive(t.owner)) continue;
    if ((t.unscaled ? unscaledNow : scaledNow) >= t.due) due.push_back(t.sequence);
  }
  if (!due.empty()) {
    std::vector<std::pair<double, uint64_t>> order;
    for (uint64_t seq : due)
      for (const Timer& t : m_Timers)
        if (t.sequence == seq) order.emplace_back(t.due, seq);
    std::sort(order.begin(), order.end());
    for (const auto& [when, seq] : order) {
      auto it = std::find_if(m_Timers.begin(), m_Timers.end(), [s = seq](const Timer& t) { return t.sequence == s; });
      if (it == m_Timers.end() || it->cancelled || !Object::IsAlive(it->owner)) continue;
      std::function<void()> fn = it->fn;  // the vector may grow during the call
      if (it->repeat > 0) {
        it->due += it->repeat;
        it->frame = frame;
      } else {
        it->cancelled = true;
      }
      fn();
    }
  }
  std::erase_if(m_Timers, [](const Timer& t) { return t.cancelled || !Object::IsAlive(t.owner); });
}

}  // namespace engine
