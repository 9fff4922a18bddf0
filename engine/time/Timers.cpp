#include "engine/time/Timers.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {
namespace {
Timers* s_Current = nullptr;

// Free slots made up front, each with room for a method's name: the first time a game has this
// many timers at once (a burst of deaths in a level) schedules without allocating.
constexpr size_t kInitialSlots = 64;
constexpr size_t kNameRoom = 40;
}  // namespace

Timers::Timers() {
  s_Current = this;
  m_Timers.resize(kInitialSlots);
  m_Free.reserve(kInitialSlots);
  m_Due.reserve(kInitialSlots);
  for (size_t i = kInitialSlots; i-- > 0;) {
    m_Timers[i].cancelled = true;
    m_Timers[i].sequence = 0;
    m_Timers[i].name.reserve(kNameRoom);
    m_Free.push_back(i);  // the lowest slot is taken first
  }
}
Timers::~Timers() {
  if (s_Current == this) s_Current = nullptr;
}
Timers* Timers::Current() { return s_Current; }

void Timers::Schedule(const Object* owner, std::string_view name, float delay, std::function<void()> fn,
                      bool unscaled, float repeatInterval) {
  if (!owner || !owner->IsAlive() || !fn) return;
  // Read the clock of this frame, not of the last tick, so a delay counts from now.
  const Time* time = Time::Current();
  double now = time ? (unscaled ? time->UnscaledTime() : time->TimeSinceStart())
                    : (unscaled ? m_UnscaledNow : m_ScaledNow);
  uint64_t frame = time ? time->FrameCount() : m_Frame;
  Timer* t;
  if (!m_Free.empty()) {
    t = &m_Timers[m_Free.back()];
    m_Free.pop_back();
  } else {
    t = &m_Timers.emplace_back();
  }
  t->owner = owner->Handle();
  t->name.assign(name);  // a reused slot keeps its capacity
  t->fn = std::move(fn);
  t->due = now + std::max(0.0f, delay);
  t->repeat = repeatInterval;
  t->unscaled = unscaled;
  t->cancelled = false;
  t->frame = frame;
  t->sequence = m_NextSequence++;
}

Timers::Timer* Timers::findSequence(uint64_t sequence) {
  for (Timer& t : m_Timers)
    if (t.sequence == sequence) return &t;
  return nullptr;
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
    if (pending(t) && t.owner == owner->Handle() && t.name == name) return true;
  return false;
}

size_t Timers::PendingCount() const {
  return static_cast<size_t>(
      std::count_if(m_Timers.begin(), m_Timers.end(), [this](const Timer& t) { return pending(t); }));
}

void Timers::Tick(double scaledNow, double unscaledNow, uint64_t frame) {
  m_ScaledNow = scaledNow;
  m_UnscaledNow = unscaledNow;
  m_Frame = frame;
  // Collect due timers first; callbacks may schedule or cancel freely.
  m_Due.clear();
  for (const Timer& t : m_Timers) {
    if (!pending(t) || t.frame >= frame) continue;
    if ((t.unscaled ? unscaledNow : scaledNow) >= t.due) m_Due.emplace_back(t.due, t.sequence);
  }
  if (!m_Due.empty()) {
    std::sort(m_Due.begin(), m_Due.end());
    // A callback may schedule (and so reuse a slot or grow the list) or tick nothing; read the
    // due list by index and find each timer again by its sequence.
    for (size_t i = 0; i < m_Due.size(); ++i) {
      const uint64_t seq = m_Due[i].second;
      Timer* t = findSequence(seq);
      if (!t || !pending(*t)) continue;
      // Moved out for the call (no copy of its captures); a repeating one gets it back after.
      std::function<void()> fn = std::move(t->fn);
      const bool repeats = t->repeat > 0;
      if (repeats) {
        t->due += t->repeat;
        t->frame = frame;
      } else {
        t->cancelled = true;
      }
      fn();
      if (repeats) {
        if (Timer* again = findSequence(seq); again && pending(*again)) again->fn = std::move(fn);
      }
    }
  }
  // Free what is spent; the slot and its name's storage wait for the next schedule.
  for (size_t i = 0; i < m_Timers.size(); ++i) {
    Timer& t = m_Timers[i];
    if (t.sequence != 0 && !pending(t)) {
      t.cancelled = true;
      t.sequence = 0;
      t.fn = nullptr;
      t.owner = {};
      m_Free.push_back(i);
    }
  }
}

}  // namespace engine
