/*
 * Runs coroutines on behalf of host components. Start runs a routine up to its first wait, and
 * Resume continues those whose wait is over, at most once per frame number. Each wait leaves its
 * kind and end time in the promise, where Resume reads them. Stopping a routine or losing its host
 * only marks the entry dead; Resume destroys the frames after its pass, so a routine can stop
 * itself while it runs.
 */
#include "engine/time/Routines.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
Routines* s_Current = nullptr;
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = kind;
  const Time* t = Time::Current();
  double now = 0;
  if (t) now = kind == Routine::promise_type::Wait::Unscaled ? t->UnscaledTime() : t->TimeSinceStart();
  // The end is fixed at suspension: 2 seconds begun at 10 end at 12, on the clock this wait's kind
  // selects. Without a Time, it counts from zero.
  p.until = now + seconds;
}

Routines::Routines() { s_Current = this; }
Routines::~Routines() {
  for (Entry& e : m_Entries)
    if (e.h) e.h.destroy();
  if (s_Current == this) s_Current = nullptr;
}
Routines* Routines::Current() { return s_Current; }

bool Routines::hostGone(const Entry& e) const {
  // The handle is tested first because hostPtr may dangle once the host is dead. A changed
  // deactivation count ends the routine even if the host is active again by now.
  return !Object::IsAlive(e.host) || e.hostPtr->DeactivationCount() != e.deactivations || !e.hostPtr->Node() ||
         !e.hostPtr->Node()->ActiveInHierarchy();
}

void Routines::step(Entry& e, uint64_t frame) {
  e.frame = frame;
  Routine::Handle h = e.h;
  h.resume();
  if (h.done()) e.dead = true;
}

RoutineHandle Routines::Start(Component* host, Routine routine) {
  // Release hands over the frame, so from here it must be either destroyed or stored in an entry.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!host || !host->IsAlive() || !host->Node() || !host->Node()->ActiveInHierarchy()) {
    h.destroy();
    return {};
  }
  const Time* t = Time::Current();
  uint64_t frame = t ? t->FrameCount() : 0;
  uint64_t id = m_NextId++;
  // Stored before the first resume, so the routine can already be found by Stop and StopAll. The
  // frame number keeps Resume from stepping it again in the same frame.
  m_Entries.push_back(Entry{id, host->Handle(), host, host->DeactivationCount(), h, frame, false});
  // Run up to the first wait. Look the entry up again: the routine may start others.
  h.resume();
  for (Entry& e : m_Entries)
    if (e.id == id && h.done()) e.dead = true;
  return {id};
}

void Routines::Stop(RoutineHandle& handle) {
  for (Entry& e : m_Entries)
    if (e.id == handle.id) e.dead = true;
  handle.id = 0;
}

void Routines::StopAll(const Component* host) {
  if (!host) return;
  for (Entry& e : m_Entries)
    if (e.hostPtr == host) e.dead = true;
}

bool Routines::IsRunning(RoutineHandle handle) const {
  for (const Entry& e : m_Entries)
    if (e.id == handle.id) return !e.dead && !hostGone(e);
  return false;
}

size_t Routines::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(m_Entries.begin(), m_Entries.end(), [this](const Entry& e) { return !e.dead && !hostGone(e); }));
}

void Routines::Resume(double scaledNow, double unscaledNow, uint64_t frame) {
  using Wait = Routine::promise_type::Wait;
  // The list only grows during the pass and is trimmed at the end, so indices below n stay valid.
  const size_t n = m_Entries.size();  // routines started during this pass wait for the next
  for (size_t i = 0; i < n; ++i) {
    if (m_Entries[i].dead) continue;
    if (hostGone(m_Entries[i])) {
      m_Entries[i].dead = true;
      continue;
    }
    // A routine started in frame 7 that waits for the next frame first continues in frame 8.
    if (m_Entries[i].frame >= frame) continue;
    const auto& p = m_Entries[i].h.promise();
    bool ready = p.wait == Wait::None || p.wait == Wait::NextFrame ||
                 (p.wait == Wait::Scaled && scaledNow >= p.until) ||
                 (p.wait == Wait::Unscaled && unscaledNow >= p.until);
    if (!ready) continue;
    // Copy: resuming may start routines and grow the vector.
    Entry e = m_Entries[i];
    step(e, frame);
    m_Entries[i].frame = e.frame;
    // Only true is copied back: if the routine was stopped during its own step, the stored entry
    // is already dead while the copy is not.
    if (e.dead) m_Entries[i].dead = true;
  }
  // Free finished and stopped frames outside of any resume.
  for (Entry& e : m_Entries)
    if (!e.dead && hostGone(e)) e.dead = true;
  for (Entry& e : m_Entries)
    if (e.dead && e.h) {
      e.h.destroy();
      e.h = {};
    }
  // Keeps the remaining entries in order, so routines continue in the order they were started.
  std::erase_if(m_Entries, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
