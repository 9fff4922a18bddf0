/*
 * Runs pooled tweens from creation through delay, start, value updates and completion to the reuse
 * of their slots. Each slot has a small hot half, read every frame, and a cold half in pages for
 * callbacks, accessors and sequence steps; a separate order list keeps creation order. Update
 * walks that list and steps top-level tweens, while a sequence seeks its nested tweens itself.
 * Getters, setters and callbacks may kill tweens or grow the pool, so code that has run one checks
 * that the tween is alive and fetches hot references again. Killed slots are recycled only when
 * the outermost busy scope ends, which keeps their cold data valid until then.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/tween/TweenSlots.h"

namespace engine {
using namespace tween_detail;

namespace {

TweenManager* s_Current = nullptr;

// Live managers by serial, so that a handle that outlives its manager reads as inert.
struct Registry {
  std::vector<std::pair<uint32_t, TweenManager*>> live;
  // Starts at 1 because serial 0 marks a handle without a manager.
  uint32_t next = 1;
  // Remembers the last manager found, so a run of calls on handles of one manager skips the
  // search.
  uint32_t cacheSerial = 0;
  TweenManager* cachePtr = nullptr;
};
// A function-local static is built on first use, so a manager with static lifetime can register in
// any initialization order, and the registry outlives it.
Registry& Reg() {
  static Registry r;
  return r;
}

enum Match { kMatchAll, kMatchExcept, kMatchInt, kMatchString, kMatchTarget };

// NaN, infinity, zero and negative input become 0, so stored durations and delays are finite and
// never negative.
float SafeSeconds(float s) { return std::isfinite(s) && s > 0.0f ? s : 0.0f; }
// Exact at both ends, unlike a + (b - a) * f.
inline float Mix(float a, float b, float f) { return (1.0f - f) * a + f * b; }
// Quaternions share the four-float buffers of vectors and colors, so these two conversions must
// keep the same component order.
Quat ToQuat(const float* v) { return {v[0], v[1], v[2], v[3]}; }
void FromQuat(Quat q, float* v) { v[0] = q.x; v[1] = q.y; v[2] = q.z; v[3] = q.w; }

// Stretches progress over the curve's time axis: with the last key at 2, progress 0.25 samples the
// curve at 0.5. A curve that ends at 0 or earlier is sampled at the plain progress.
float CurveEase(const AnimationCurve& c, float t) {
  float end = c.EndTime();
  return c.Evaluate(end > 0.0f ? t * end : t);
}

// Decaying oscillation used by punch tweens; exactly zero at both ends.
Vec3 PunchOffset(const float* punch, float t, int vibrato, float elasticity) {
  // Returned explicitly because the sine of a float multiple of pi is not exactly zero, and a
  // punch must end on its start value.
  if (t <= 0.0f || t >= 1.0f) return {};
  // Vibrato counts half swings: with 10, the sign changes at each tenth of the progress. At 0.05
  // the sine is 1 and the decay leaves 0.95 of the punch.
  float s = std::sin(kPi * static_cast<float>(vibrato) * t);
  // Elasticity scales only the swings against the punch direction: 0 removes them, 1 keeps them at
  // full size.
  if (s < 0.0f) s *= elasticity;
  float k = s * (1.0f - t);
  return {punch[0] * k, punch[1] * k, punch[2] * k};
}

}  // namespace

// Callbacks run inside; released slots are recycled once the outermost scope ends.
class TweenManager::BusyScope {
 public:
  // Scopes nest, for example when a callback inside Update kills a handle, so a count is kept and
  // only the last scope to end flushes.
  explicit BusyScope(TweenManager& m) : m_Manager(m) { ++m_Manager.m_Busy; }
  ~BusyScope() {
    if (--m_Manager.m_Busy == 0) m_Manager.flush();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TweenManager& m_Manager;
};

// ---------------------------------------------------------------- lifetime and registry

TweenManager::TweenManager() : m_Serial(Reg().next++) {
  static_assert(sizeof(Hot) <= 64, "the per-frame half of a slot should fit one cache line");
  Reg().live.emplace_back(m_Serial, this);
}

TweenManager::~TweenManager() {
  Registry& r = Reg();
  std::erase_if(r.live, [this](const auto& e) { return e.second == this; });
  // The cache must go as well, or FromSerial would hand out a pointer to this destroyed manager.
  if (r.cacheSerial == m_Serial) {
    r.cacheSerial = 0;
    r.cachePtr = nullptr;
  }
  if (s_Current == this) s_Current = nullptr;
}

TweenManager* TweenManager::Current() { return s_Current; }
void TweenManager::SetCurrent(TweenManager* manager) { s_Current = manager; }

TweenManager* TweenManager::FromSerial(uint32_t serial) {
  // Zero is filtered out before the cache test, since a cache serial of 0 means the cache is
  // empty.
  if (serial == 0) return nullptr;
  Registry& r = Reg();
  if (serial == r.cacheSerial) return r.cachePtr;
  for (const auto& [s, m] : r.live)
    if (s == serial) {
      r.cacheSerial = s;
      r.cachePtr = m;
      return m;
    }
  return nullptr;
}

void TweenManager::Reserve(size_t n) {
  m_Hot.reserve(n);
  m_Order.reserve(2 * n);  // stale entries wait for compaction
  m_Free.reserve(n);
  m_PendingRelease.reserve(n);
  // Rounds up, so one slot more than a full page asks for two pages. The pages are really
  // allocated here, while the slots themselves are added later by acquire.
  size_t pages = (n + kColdPageSize - 1) / kColdPageSize;
  m_Pages.reserve(pages);
  while (m_Pages.size() < pages) m_Pages.push_back(std::make_unique<ColdPage>());
}

// ---------------------------------------------------------------- slots

TweenHandle TweenManager::Handle(uint32_t index) const { return TweenHandle(m_Serial, index, m_Hot[index].generation); }
Sequence TweenManager::SequenceHandle(uint32_t index) const { return Sequence(m_Serial, index, m_Hot[index].generation); }

// The returned pointer lasts only until a slot is added, because the array may move. Callers must
// resolve or index again after running user code.
TweenManager::Hot* TweenManager::Resolve(const TweenHandle& h) {
  if (h.m_Index >= m_Hot.size()) return nullptr;
  Hot& s = m_Hot[h.m_Index];
  return s.generation == h.m_Generation && (s.flags & kAlive) ? &s : nullptr;
}
const TweenManager::Hot* TweenManager::Resolve(const TweenHandle& h) const {
  return const_cast<TweenManager*>(this)->Resolve(h);
}

// The high bits of the index choose the page and the low bits the slot in it, so the page size
// must be the power of two given by the shift. Pages never move, so a reference to a cold half
// survives pool growth, unlike one to a hot half.
TweenManager::Cold& TweenManager::ColdOf(uint32_t index) {
  return m_Pages[index >> kColdPageShift]->slots[index & (kColdPageSize - 1)];
}
const TweenManager::Cold& TweenManager::ColdOf(uint32_t index) const {
  return m_Pages[index >> kColdPageShift]->slots[index & (kColdPageSize - 1)];
}

bool TweenManager::alive(uint32_t index) const { return (m_Hot[index].flags & kAlive) != 0; }

// An untagged tween counts as having a live target. Testing the flag first avoids touching the
// cold half for it.
bool TweenManager::targetAlive(uint32_t index) const {
  return !(m_Hot[index].flags & kHasTarget) || Object::IsAlive(ColdOf(index).target);
}

// A killed slot has a new generation, so a matching entry is a live tween.
bool TweenManager::liveTop(OrderEntry e) const {
  const Hot& h = m_Hot[e.index];
  // Nesting does not change the generation, so the flag is needed to rule out the old order entry
  // of a tween that moved into a sequence.
  return h.generation == e.generation && !(h.flags & kNested);
}

uint32_t TweenManager::acquire(Kind kind, float duration) {
  // Compaction moves entries, so it must wait until no loop is indexing the list. It starts once
  // more than half are stale: 5 of 9 triggers it, 4 of 9 does not.
  if (m_Busy == 0 && m_Stale * 2 > m_Order.size()) compactOrder();
  uint32_t index;
  if (!m_Free.empty()) {
    index = m_Free.back();
    m_Free.pop_back();
  } else {
    index = static_cast<uint32_t>(m_Hot.size());
    // Reserve may already have made this page, so one is added only when the index lies beyond the
    // existing pages.
    if ((index >> kColdPageShift) >= m_Pages.size()) m_Pages.push_back(std::make_unique<ColdPage>());
    m_Hot.emplace_back();
    // Every slot may be killed and freed at once (a game reset kills nearly all): the lists that
    // take them grow with the slots, not later at a kill.
    if (m_PendingRelease.capacity() < m_Hot.capacity()) m_PendingRelease.reserve(m_Hot.capacity());
    if (m_Free.capacity() < m_Hot.capacity()) m_Free.reserve(m_Hot.capacity());
  }
  Hot& h = m_Hot[index];
  // The generation must survive the reset. Otherwise an old handle to this slot would match the
  // new tween.
  const uint32_t generation = h.generation;
  h = Hot{};
  h.generation = generation;
  h.kind = kind;
  h.duration = SafeSeconds(duration);
  h.flags = kAlive;
  // A new tween goes to the end of the creation order and is counted under update type 0 until
  // setUpdate moves it.
  m_Order.push_back({index, generation});
  ++m_TypeCount[0];
  ++m_AliveTop;
  return index;
}

// Resets the cold half so that a reused slot starts clean; capacities are kept.
void TweenManager::release(uint32_t index) {
  // Curve and gradient keep their old contents: acquire clears the flag that selects the curve,
  // and ToGradient overwrites the gradient.
  Cold& c = ColdOf(index);
  c.onStart = nullptr;
  c.onUpdate = nullptr;
  c.onComplete = nullptr;
  c.onKill = nullptr;
  c.action = nullptr;
  c.access.emplace<std::monostate>();
  c.vibrato = 10;
  c.elasticity = 1;
  c.intId = 0;
  c.hasIntId = false;
  c.hasStringId = false;
  c.stringId.clear();
  c.target = {};
  c.steps.clear();
  c.lastTweenStart = 0;
  c.lockDepth = 0;
  // Freed last, because destroying the callbacks above can run code that creates a tween, and it
  // must not receive a half-reset slot.
  m_Free.push_back(index);
}

void TweenManager::flush() {
  ++m_Busy;  // destructors of released callbacks may call back in; their kills queue up here
  while (!m_PendingRelease.empty()) {
    // Taken off the list before the release, as destructors running there may append further slots
    // to it.
    uint32_t index = m_PendingRelease.back();
    m_PendingRelease.pop_back();
    release(index);
  }
  --m_Busy;
  if (!m_Updating && m_Stale * 2 > m_Order.size()) compactOrder();
}

// Packs live top-level entries to the front without changing their order, which later updates rely
// on. The write position never passes the read position, so no second buffer is needed.
void TweenManager::compactOrder() {
  size_t w = 0;
  for (size_t r = 0; r < m_Order.size(); ++r)
    if (liveTop(m_Order[r])) m_Order[w++] = m_Order[r];
  m_Order.resize(w);
  m_Stale = 0;
}

// Time the tween occupies in a sequence, with the delay counted once: delay 0.5, duration 2 and 3
// loops give 6.5. Looping forever is read as one loop.
float TweenManager::span(uint32_t index) const {
  const Hot& h = m_Hot[index];
  return h.delay + h.duration * static_cast<float>(std::max(h.loops, 1));
}

// ---------------------------------------------------------------- creation

TweenHandle TweenManager::To(float* value, float end, float duration) {
  if (!value) return {};
  // The pointer is kept in the hot half so that plain updates need not touch the cold one. The
  // float must outlive the tween, or the tween must be tagged with an object that dies no later
  // than the float.
  uint32_t i = acquire(Kind::FloatPtr, duration);
  m_Hot[i].ptr = value;
  m_Hot[i].end = end;
  return Handle(i);
}

TweenHandle TweenManager::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  // Refused up front, because calling an empty std::function throws, and here that would happen in
  // the middle of an update.
  if (!get || !set) return {};
  uint32_t i = acquire(Kind::Float, duration);
  m_Hot[i].end = end;
  ColdOf(i).access.emplace<FloatAccess>(FloatAccess{std::move(get), std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
  if (!get || !set) return {};
  uint32_t i = acquire(Kind::Vec2, duration);
  Cold& c = ColdOf(i);
  // Unused components are set to 0, since the cold half may hold values of an earlier tween and
  // the blend runs over all four.
  c.end = {end.x, end.y, 0, 0};
  c.access.emplace<Vec2Access>(Vec2Access{std::move(get), std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
  if (!get || !set) return {};
  uint32_t i = acquire(Kind::Vec3, duration);
  Cold& c = ColdOf(i);
  c.end = {end.x, end.y, end.z, 0};
  c.access.emplace<Vec3Access>(Vec3Access{std::move(get), std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  if (!get || !set) return {};
  uint32_t i = acquire(Kind::Color, duration);
  Cold& c = ColdOf(i);
  c.end = {end.r, end.g, end.b, end.a};
  c.access.emplace<ColorAccess>(ColorAccess{std::move(get), std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::ToRotation(std::function<Quat()> get, std::function<void(Quat)> set, Quat end,
                                     float duration) {
  if (!get || !set) return {};
  uint32_t i = acquire(Kind::Rotation, duration);
  Cold& c = ColdOf(i);
  // Normalized so that the interpolation starts from unit quaternions whatever the caller passed.
  FromQuat(end.Normalized(), c.end.data());
  c.access.emplace<QuatAccess>(QuatAccess{std::move(get), std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::ToRotationAdd(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 eulerDelta,
                                        float duration) {
  if (!get || !set) return {};
  uint32_t i = acquire(Kind::RotationAdd, duration);
  Cold& c = ColdOf(i);
  // Kept as angles, because a quaternion cannot tell a turn of 720 degrees from no turn. Scaling
  // the angles at each step keeps full turns and their direction.
  c.extra = {eulerDelta.x, eulerDelta.y, eulerDelta.z, 0};
  c.access.emplace<QuatAccess>(QuatAccess{std::move(get), std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::ToGradient(std::function<void(Color)> set, const Gradient& gradient, float duration) {
  if (!set) return {};
  uint32_t i = acquire(Kind::Gradient, duration);
  Cold& c = ColdOf(i);
  // A gradient left by an earlier tween in this slot is assigned over, which avoids allocating a
  // new object.
  if (c.gradient) *c.gradient = gradient;
  else c.gradient = std::make_unique<Gradient>(gradient);
  c.access.emplace<ColorSink>(ColorSink{std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::Punch(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, float duration,
                                int vibrato, float elasticity) {
  if (!get || !set) return {};
  uint32_t i = acquire(Kind::Punch, duration);
  Cold& c = ColdOf(i);
  c.extra = {punch.x, punch.y, punch.z, 0};
  // At least one half swing is needed, since 0 would make the sine, and so the whole punch, zero.
  // Elasticity is limited to 0 to 1, with 1 for a non-finite value.
  c.vibrato = std::max(vibrato, 1);
  c.elasticity = std::isfinite(elasticity) ? Clamp01(elasticity) : 1.0f;
  c.access.emplace<Vec3Access>(Vec3Access{std::move(get), std::move(set)});
  return Handle(i);
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  // The wait is stored as the duration, not as a delay, so the tween starts at the first update
  // and the action runs when it finishes. An empty function just completes.
  uint32_t i = acquire(Kind::Call, delay);
  if (ignoreTimeScale) m_Hot[i].flags |= kUnscaled;
  ColdOf(i).action = std::move(fn);
  return Handle(i);
}

// Starts with length 0; the functions that add steps extend it.
Sequence TweenManager::CreateSequence() { return SequenceHandle(acquire(Kind::Sequence, 0.0f)); }

// ---------------------------------------------------------------- values

int TweenManager::readValue(uint32_t index, float* out) {
  // The target is tested before the getter runs, as the getter may use that object. A result of 0
  // means the tween was dropped or its kind has no value to read. A getter can also kill the
  // tween, so callers test that it is alive as well.
  if (!targetAlive(index)) {
    kill(index, false);
    return 0;
  }
  Hot& h = m_Hot[index];
  if (h.kind == Kind::FloatPtr) {
    out[0] = *h.ptr;
    return 1;
  }
  Access& a = ColdOf(index).access;
  switch (h.kind) {
    case Kind::Float: out[0] = std::get<FloatAccess>(a).get(); return 1;
    case Kind::Vec2: { Vec2 v = std::get<Vec2Access>(a).get(); out[0] = v.x; out[1] = v.y; return 2; }
    case Kind::Vec3:
    case Kind::Punch: { Vec3 v = std::get<Vec3Access>(a).get(); out[0] = v.x; out[1] = v.y; out[2] = v.z; return 3; }
    case Kind::Color: { Color v = std::get<ColorAccess>(a).get(); out[0] = v.r; out[1] = v.g; out[2] = v.b; out[3] = v.a; return 4; }
    case Kind::Rotation:
    case Kind::RotationAdd: FromQuat(std::get<QuatAccess>(a).get().Normalized(), out); return 4;
    default: return 0;
  }
}

void TweenManager::writeValue(uint32_t index, const float* v) {
  if (!targetAlive(index)) {
    kill(index, false);
    return;
  }
  Hot& h = m_Hot[index];
  if (h.kind == Kind::FloatPtr) {
    *h.ptr = v[0];
    return;
  }
  Access& a = ColdOf(index).access;
  switch (h.kind) {
    // The setter runs in place. Should it kill its own tween, the function object still exists,
    // because the slot is released only when the busy scope ends.
    case Kind::Float: std::get<FloatAccess>(a).set(v[0]); break;
    case Kind::Vec2: std::get<Vec2Access>(a).set(Vec2{v[0], v[1]}); break;
    case Kind::Vec3:
    case Kind::Punch: std::get<Vec3Access>(a).set(Vec3{v[0], v[1], v[2]}); break;
    case Kind::Color: std::get<ColorAccess>(a).set(Color{v[0], v[1], v[2], v[3]}); break;
    case Kind::Rotation:
    case Kind::RotationAdd: std::get<QuatAccess>(a).set(ToQuat(v)); break;
    case Kind::Gradient: std::get<ColorSink>(a).set(Color{v[0], v[1], v[2], v[3]}); break;
    default: break;
  }
}

void TweenManager::captureStart(uint32_t index) {
  float cur[4] = {0, 0, 0, 0};
  const int n = readValue(index, cur);
  // Gradient, call and sequence tweens also stop here, since they have no start value.
  if (n == 0 || !alive(index)) return;
  Hot& h = m_Hot[index];
  Cold& c = ColdOf(index);
  const bool relative = (h.flags & kRelative) != 0;
  switch (h.kind) {
    case Kind::FloatPtr:
    case Kind::Float:
      h.start = cur[0];
      // A relative end becomes absolute once, at the start: current value 3 and offset 2 give an
      // end of 5.
      if (relative) h.end += cur[0];
      break;
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Color:
      for (int i = 0; i < n; ++i) {
        c.start[static_cast<size_t>(i)] = cur[i];
        if (relative) c.end[static_cast<size_t>(i)] += cur[i];
      }
      break;
    case Kind::Rotation:
      std::copy(cur, cur + 4, c.start.begin());
      // The offset multiplies the start from the right, the same order that from uses for relative
      // rotations.
      if (relative) FromQuat((ToQuat(cur) * ToQuat(c.end.data())).Normalized(), c.end.data());
      break;
    case Kind::RotationAdd:
    case Kind::Punch: std::copy(cur, cur + 4, c.start.begin()); break;
    default: break;
  }
}

void TweenManager::applyValue(uint32_t index, int loop, float t) {
  const Hot& h = m_Hot[index];
  // These kinds write no value: a call acts in finish, and a sequence works through its steps.
  if (h.kind == Kind::Call || h.kind == Kind::Sequence) return;
  const Cold& c = ColdOf(index);
  const LoopType loopType = static_cast<LoopType>(h.loopType);
  // Odd Yoyo loops mirror the time before the ease, so the way back retraces the way out: progress
  // 0.25 of loop 1 samples 0.75.
  const float tt = (loopType == LoopType::Yoyo && (loop & 1)) ? 1.0f - t : t;
  float e;
  if (h.flags & kCurveEase) e = CurveEase(c.curve, tt);
  else e = tt <= 0.0f ? 0.0f : (tt >= 1.0f ? 1.0f : EvaluateEase(static_cast<Ease>(h.ease), tt));
  // Incremental loops add whole distances: loop 2 at eased progress 0.5 gives 2.5, so a tween from
  // 0 to 10 writes 25.
  const float f = (loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f) + e;

  float v[4] = {0, 0, 0, 0};
  switch (h.kind) {
    case Kind::FloatPtr:
    case Kind::Float: v[0] = Mix(h.start, h.end, f); break;
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Color:
      for (size_t i = 0; i < 4; ++i) v[i] = Mix(c.start[i], c.end[i], f);
      break;
    // Takes e and not f, so the loop number plays no part here. The unclamped form lets an ease
    // that overshoots turn past the end.
    case Kind::Rotation: FromQuat(Quat::SlerpUnclamped(ToQuat(c.start.data()), ToQuat(c.end.data()), e), v); break;
    case Kind::RotationAdd: {
      // Scales the angles before building the quaternion: 720 degrees at 0.5 is one full turn of
      // 360.
      Vec3 delta{c.extra[0] * f, c.extra[1] * f, c.extra[2] * f};
      FromQuat((ToQuat(c.start.data()) * Quat::Euler(delta)).Normalized(), v);
      break;
    }
    case Kind::Gradient: {
      Color col = c.gradient ? c.gradient->Evaluate(e) : Color::White();
      v[0] = col.r; v[1] = col.g; v[2] = col.b; v[3] = col.a;
      break;
    }
    case Kind::Punch: {
      // Clamped because eases can leave 0 to 1, while the oscillation is defined only inside that
      // range.
      Vec3 o = PunchOffset(c.extra.data(), Clamp01(e), c.vibrato, c.elasticity);
      v[0] = c.start[0] + o.x; v[1] = c.start[1] + o.y; v[2] = c.start[2] + o.z;
      break;
    }
    default: break;
  }
  writeValue(index, v);
}

// ---------------------------------------------------------------- callbacks and lifecycle

// Runs a callback moved out of its slot, so the callback may replace itself, grow the pool or
// kill its own tween. False when the tween died.
bool TweenManager::invoke(uint32_t index, std::function<void()> Cold::*which) {
  Cold& c = ColdOf(index);
  // Nothing to run counts as success; false is kept for a tween that died.
  if (!(c.*which)) return true;
  if (!targetAlive(index)) {
    kill(index, false);
    return false;
  }
  std::function<void()> fn = std::move(c.*which);
  // A moved-from std::function has an unspecified state, so it is cleared explicitly. This also
  // keeps nested calls from running the callback again while it is active.
  c.*which = nullptr;
  fn();
  if (!alive(index)) return false;
  Cold& after = ColdOf(index);
  // Put back for the next update or loop unless the callback installed a replacement meanwhile.
  if (!(after.*which)) after.*which = std::move(fn);
  return true;
}

bool TweenManager::startTween(uint32_t index) {
  // Set before any user code runs, so a Goto or Complete from the getter or OnStart does not start
  // the tween a second time.
  m_Hot[index].flags |= kStarted;
  // After from the start and end values are final. Capturing again would overwrite the start and
  // add a relative offset twice.
  if (!(m_Hot[index].flags & kFromSet)) captureStart(index);
  if (!alive(index)) return false;
  return invoke(index, &Cold::onStart);
}

void TweenManager::finish(uint32_t index) {
  // Marks the tween as ending, so its own callbacks cannot complete it again.
  m_Hot[index].flags |= kCompleting;
  if (m_Hot[index].kind == Kind::Call && !invoke(index, &Cold::action)) return;
  if (!invoke(index, &Cold::onComplete)) return;
  Hot& h = m_Hot[index];
  if (h.flags & kNested) {
    // A nested tween stays alive when done, because a loop or a backward seek of its sequence may
    // play it again.
    h.flags = (h.flags | kDone) & ~kCompleting;  // the sequence kills it when it dies
    return;
  }
  kill(index, true);
}

void TweenManager::kill(uint32_t index, bool callbacks) {
  Hot& h = m_Hot[index];
  // A second kill stops here, which is what limits OnKill to one call.
  if (!(h.flags & kAlive)) return;
  h.flags &= ~kAlive;
  // The new generation makes existing handles and the order entry stale at once. 0 is skipped on
  // wraparound, as it is the generation of a default handle.
  if (++h.generation == 0) h.generation = 1;
  // A nested tween already left these counts when it was added to its sequence.
  if (!(h.flags & kNested)) {
    --m_TypeCount[h.updateType];
    --m_AliveTop;
    ++m_Stale;
  }
  m_PendingRelease.push_back(index);  // every caller holds a BusyScope
  if (h.kind == Kind::Sequence) {
    // Children die first, so their OnKill precedes the sequence's own. Slots are indexed again on
    // each round because those callbacks may create tweens and move the array.
    for (size_t i = 0; i < ColdOf(index).steps.size(); ++i) {
      const Step& s = ColdOf(index).steps[i];
      if (s.index != kNone && m_Hot[s.index].generation == s.generation) kill(s.index, callbacks);
    }
  }
  if (!callbacks || !targetAlive(index)) return;
  Cold& c = ColdOf(index);
  if (!c.onKill) return;
  // Moved out so that nothing the callback does to the pool can disturb the function while it
  // runs.
  std::function<void()> fn = std::move(c.onKill);
  c.onKill = nullptr;
  fn();
}

void TweenManager::completeNow(uint32_t index) {
  Hot& h = m_Hot[index];
  if (!(h.flags & kAlive) || (h.flags & kCompleting)) return;
  if (!targetAlive(index)) {
    kill(index, false);
    return;
  }
  // Set before startTween, so a Complete call from OnStart returns instead of recursing.
  h.flags |= kCompleting;
  if (!(h.flags & kStarted) && !startTween(index)) return;
  Hot& s = m_Hot[index];
  // Jumps straight to the last loop: 3 loops give index 2. A tween that loops forever ends with
  // the loop it is in.
  const int last = s.loops >= 0 ? std::max(s.loops - 1, 0) : s.loopsDone;
  s.loopsDone = last;
  s.position = s.duration;
  if (s.kind == Kind::Sequence) {
    // Running the steps to the full length fires the callbacks not yet reached in this loop. Loops
    // skipped by the jump are not replayed.
    if (!runSteps(index, s.duration)) return;
  } else {
    applyValue(index, last, 1.0f);
    if (!alive(index)) return;
  }
  if ((m_Hot[index].flags & kHasOnUpdate) && !invoke(index, &Cold::onUpdate)) return;
  finish(index);
}

// ---------------------------------------------------------------- stepping

void TweenManager::Update(UpdateType type, float scaledDt, float unscaledDt) {
  const int ti = static_cast<int>(type);
  // An Update called from a callback is ignored, since the outer one is still walking the list.
  if (m_Updating || ti < 0 || ti > 2) return;
  BusyScope busy(*this);
  // Declared after the busy scope, so it is destroyed first and the flag is already down when the
  // final flush decides on compaction.
  struct Updating {
    bool& flag;
    explicit Updating(bool& f) : flag(f) { flag = true; }
    ~Updating() { flag = false; }
  } updating(m_Updating);
  // A count of 1 means only this call's scope is open. If a callback of a bulk kill called Update,
  // that loop still indexes the list and its entries must stay in place.
  if (m_Stale > 0 && m_Busy == 1) compactOrder();
  if (m_TypeCount[ti] == 0) return;
  const float scaled = SafeSeconds(scaledDt), unscaled = SafeSeconds(unscaledDt);
  const uint8_t t8 = static_cast<uint8_t>(ti);

  // Tweens created by callbacks sit past n and wait for the next update.
  const size_t n = m_Order.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied, because a callback that creates a tween can reallocate the list.
    const OrderEntry e = m_Order[i];
    Hot& h = m_Hot[e.index];
    // Checked at each entry and not once up front, since earlier callbacks in this pass may have
    // killed, nested or retyped the tween.
    if (h.generation != e.generation || h.updateType != t8 || (h.flags & kNested)) continue;
    const float dt = (h.flags & kUnscaled) ? unscaled : scaled;
    if ((h.flags & kSlowMask) == kFastValue && h.kind == Kind::FloatPtr) {
      // Plain float tween inside a loop: no callbacks, no user code.
      const float p = h.position + dt;
      // Only a step that stays inside the loop is handled here, which also rules out a zero
      // duration before the division. Otherwise the position is left untouched and stepTop adds
      // the same dt.
      if (p < h.duration) {
        h.position = p;
        const float t = p / h.duration;
        const Ease ease = static_cast<Ease>(h.ease);
        float f;
        // Must give the same values as applyValue does for the float kinds, because a tween can
        // switch between both paths from one update to the next.
        switch (static_cast<LoopType>(h.loopType)) {
          case LoopType::Restart: f = EvaluateEase(ease, t); break;
          case LoopType::Yoyo: f = EvaluateEase(ease, (h.loopsDone & 1) ? 1.0f - t : t); break;
          default: f = static_cast<float>(h.loopsDone) + EvaluateEase(ease, t); break;
        }
        *h.ptr = Mix(h.start, h.end, f);
        continue;
      }
    }
    stepTop(e.index, dt);
  }
}

void TweenManager::stepTop(uint32_t index, float dt) {
  Hot& h = m_Hot[index];
  if (h.flags & (kPaused | kCompleting)) return;
  if (!targetAlive(index)) {
    kill(index, false);
    return;
  }
  if (!(h.flags & kStarted)) {
    h.delayElapsed += dt;
    if (h.delayElapsed < h.delay) return;
    // Time beyond the delay is played at once: with a delay of 0.5 and 0.625 elapsed, the tween
    // starts 0.125 seconds in.
    dt = h.delayElapsed - h.delay;
    if (!startTween(index)) return;
    // OnStart may have paused the tween. Then no value is written until it plays again.
    if (m_Hot[index].flags & kPaused) return;
  }
  if (m_Hot[index].kind == Kind::Sequence) advanceSequence(index, dt);
  else advance(index, dt);
}

void TweenManager::advance(uint32_t index, float dt) {
  Hot& h = m_Hot[index];
  bool finished = false;
  const float d = h.duration;
  float t = 1.0f;
  // At duration 0 progress stays 1, so the end value is written and a finite tween finishes in
  // this update. One that loops forever stays active and writes again each update.
  if (d <= 0.0f) {
    if (h.loops >= 0) {
      h.loopsDone = std::max(h.loops - 1, 0);
      finished = true;
    }
  } else {
    const float p = h.position + dt;
    if (p < d) {
      h.position = p;
    } else {
      // A long step can cross several loops. With 2-second loops at position 1.5, a step of 5
      // gives 6.5 and 3 passed loops: a 3-loop tween finishes, a 4-loop one is 0.5 seconds into
      // its last loop.
      const double passed = std::floor(static_cast<double>(p) / d);
      if (h.loops >= 0 && h.loopsDone + passed >= h.loops) {
        h.loopsDone = h.loops - 1;
        h.position = d;
        finished = true;
      } else {
        // Capped below INT_MAX so that an endless tween cannot overflow its loop counter.
        h.loopsDone = static_cast<int32_t>(std::min<double>(h.loopsDone + passed, INT_MAX - 1));
        h.position = std::fmod(p, d);
      }
    }
    t = h.position / d;
  }
  applyValue(index, h.loopsDone, t);
  if (!alive(index)) return;
  if ((m_Hot[index].flags & kHasOnUpdate) && !invoke(index, &Cold::onUpdate)) return;
  if (finished) finish(index);
}

void TweenManager::advanceSequence(uint32_t index, float dt) {
  Hot& h = m_Hot[index];
  const float d = h.duration;
  bool finished = false;
  // A sequence of length 0 runs its steps at time 0 and then finishes. If it loops forever, the
  // steps are reset and run again at the next update.
  if (d <= 0.0f) {
    finished = h.loops >= 0;
    h.position = 0;
    if (!runSteps(index, 0.0f)) return;
    if (!finished) resetSteps(index);
  } else {
    const float p = h.position + dt;
    if (p < d) {
      h.position = p;
      if (!runSteps(index, p)) return;
    } else {
      const double passed = std::floor(static_cast<double>(p) / d);
      finished = h.loops >= 0 && h.loopsDone + passed >= h.loops;
      // The current loop is first played to its end so that its remaining callbacks fire. Loops
      // skipped entirely are not replayed: with length 1, reaching 3.25 runs to 1, resets, then
      // runs to 0.25 with 3 more loops counted.
      h.position = d;
      if (finished) h.loopsDone = h.loops - 1;
      if (!runSteps(index, d)) return;
      if (!finished) {
        // Loops restart: the steps of the new loop run again (start values stay captured).
        resetSteps(index);
        // Fetched again, because the steps may have grown the pool and moved the slots.
        Hot& g = m_Hot[index];
        g.loopsDone = static_cast<int32_t>(std::min<double>(g.loopsDone + passed, INT_MAX - 1));
        g.position = std::fmod(p, d);
        if (!runSteps(index, g.position)) return;
      }
    }
  }
  if ((m_Hot[index].flags & kHasOnUpdate) && !invoke(index, &Cold::onUpdate)) return;
  if (finished) finish(index);
}

// Brings every step to `time` (seconds into the current loop): callbacks at or before it fire
// once, nested tweens seek to their local time. Works backwards too. False once the sequence died.
bool TweenManager::runSteps(uint32_t seq, float time) {
  if (!targetAlive(seq)) {
    kill(seq, false);
    return false;
  }
  // While this is above 0, adding steps is refused, so references into the step list stay valid.
  // It is a counter because a step callback may seek the same sequence again.
  ++ColdOf(seq).lockDepth;
  for (size_t i = 0;; ++i) {
    Cold& c = ColdOf(seq);
    if (i >= c.steps.size()) break;
    Step& s = c.steps[i];
    if (s.index == kNone) {
      if (s.time > time) {
        // A callback still ahead is armed again, so it can fire once more after a backward seek.
        s.fired = false;
        continue;
      }
      if (s.fired) continue;
      // Set before the call, so a nested seek from the callback does not fire it twice.
      s.fired = true;
      if (s.callback) s.callback();  // in place: steps cannot change while locked
    } else {
      const uint32_t child = s.index;
      const float local = time - s.time;
      Hot& ch = m_Hot[child];
      if (ch.generation != s.generation) continue;  // dropped with its target
      if (local < 0.0f) {
        ch.flags &= ~kDone;
        continue;
      }
      if (ch.flags & kDone) {
        // Still past its end, so the finished tween is left alone. When time has moved back inside
        // its span it is opened again and sought.
        if (local >= span(child)) continue;
        ch.flags &= ~kDone;
      }
      seekChild(child, local);
    }
    // Breaks rather than returns so that the lock below is always undone. The cold half is still
    // valid after a kill, as release waits for the busy scope.
    if (!alive(seq)) break;
  }
  --ColdOf(seq).lockDepth;
  return alive(seq);
}

void TweenManager::resetSteps(uint32_t seq) {
  for (Step& s : ColdOf(seq).steps) {
    s.fired = false;
    if (s.index == kNone || m_Hot[s.index].generation != s.generation) continue;
    Hot& ch = m_Hot[s.index];
    // Only playback progress is cleared. The started flag stays, so later loops neither capture
    // start values nor fire OnStart again.
    ch.flags &= ~kDone;
    ch.loopsDone = 0;
    ch.position = 0;
    if (ch.kind == Kind::Sequence) resetSteps(s.index);
  }
}

// A nested tween at `local` seconds after its step began (its own delay included).
void TweenManager::seekChild(uint32_t index, float local) {
  if (!targetAlive(index)) {
    kill(index, false);
    return;
  }
  if (!(m_Hot[index].flags & kStarted)) {
    // Not started until its own delay has passed. A tween that started earlier skips this and is
    // held at position 0 if time falls back into the delay.
    if (local < m_Hot[index].delay) return;
    if (!startTween(index)) return;
  }
  Hot& h = m_Hot[index];
  const float p = std::max(local - h.delay, 0.0f);
  const float d = h.duration;
  const int loops = std::max(h.loops, 1);
  // Written as a negated comparison so that a zero duration counts as finished. With delay 0.5,
  // duration 1 and 2 loops, local time 2 gives 1.5 played: loop 1 at position 0.5.
  const bool finished = !(p < d * static_cast<float>(loops));
  int loop = loops - 1;
  float pos = d;
  if (!finished) {
    loop = std::min(static_cast<int>(p / d), loops - 1);
    pos = std::clamp(p - static_cast<float>(loop) * d, 0.0f, d);
  }
  if (h.kind == Kind::Sequence) {
    if (loop != h.loopsDone) {
      // Moving forward, the old loop is played to its end first so its pending callbacks fire.
      // Moving backward, the steps are only reset.
      if (loop > h.loopsDone) {
        h.position = d;
        if (!runSteps(index, d)) return;
      }
      resetSteps(index);
    }
    Hot& s = m_Hot[index];
    s.loopsDone = loop;
    s.position = pos;
    if (!runSteps(index, pos)) return;
  } else {
    h.loopsDone = loop;
    h.position = pos;
    applyValue(index, loop, d > 0.0f ? pos / d : 1.0f);
    if (!alive(index)) return;
  }
  if ((m_Hot[index].flags & kHasOnUpdate) && !invoke(index, &Cold::onUpdate)) return;
  if (finished) {
    // Set before finish, so a seek made from OnComplete already sees this tween as done.
    m_Hot[index].flags |= kDone;
    finish(index);
  }
}

// ---------------------------------------------------------------- bulk control

bool TweenManager::matches(uint32_t index, int what, int id, std::string_view text, ObjectHandle target,
                           std::span<const int> keep) const {
  const Cold& c = ColdOf(index);
  switch (what) {
    case kMatchAll: return true;
    // Only integer ids protect a tween; one without such an id is killed along with the rest.
    case kMatchExcept: return !(c.hasIntId && std::find(keep.begin(), keep.end(), c.intId) != keep.end());
    case kMatchInt: return c.hasIntId && c.intId == id;
    case kMatchString: return c.hasStringId && c.stringId == text;
    case kMatchTarget: return (m_Hot[index].flags & kHasTarget) && c.target == target;
    default: return false;
  }
}

int TweenManager::forEachTop(int what, int id, std::string_view text, const Object* target, std::span<const int> keep,
                             bool complete) {
  // A null or destroyed target matches nothing, so the walk is skipped.
  if (what == kMatchTarget && !IsAlive(target)) return 0;
  const ObjectHandle handle = target ? target->Handle() : ObjectHandle{};
  BusyScope busy(*this);
  int count = 0;
  const size_t n = m_Order.size();  // tweens created by the callbacks below are left alone
  for (size_t i = 0; i < n; ++i) {
    const OrderEntry e = m_Order[i];
    // Tested per entry, because callbacks of earlier kills may have ended or nested this tween.
    if (!liveTop(e) || !matches(e.index, what, id, text, handle, keep)) continue;
    // Dropped without callbacks and not counted in the result.
    if (!targetAlive(e.index)) {
      kill(e.index, false);
      continue;
    }
    ++count;
    if (complete) completeNow(e.index);
    else kill(e.index, true);
  }
  return count;
}

int TweenManager::KillAll(bool complete) { return forEachTop(kMatchAll, 0, {}, nullptr, {}, complete); }
int TweenManager::KillAllExcept(std::span<const int> idsToKeep) {
  return forEachTop(kMatchExcept, 0, {}, nullptr, idsToKeep, false);
}
int TweenManager::Kill(int id, bool complete) { return forEachTop(kMatchInt, id, {}, nullptr, {}, complete); }
int TweenManager::Kill(std::string_view id, bool complete) { return forEachTop(kMatchString, 0, id, nullptr, {}, complete); }
int TweenManager::Kill(const Object* target, bool complete) {
  return forEachTop(kMatchTarget, 0, {}, target, {}, complete);
}
int TweenManager::Complete(int id) { return Kill(id, true); }
int TweenManager::Complete(std::string_view id) { return Kill(id, true); }
int TweenManager::Complete(const Object* target) { return Kill(target, true); }

bool TweenManager::IsTweening(int id) const {
  for (const OrderEntry& e : m_Order)
    if (liveTop(e) && targetAlive(e.index) && matches(e.index, kMatchInt, id, {}, {}, {})) return true;
  return false;
}
bool TweenManager::IsTweening(std::string_view id) const {
  for (const OrderEntry& e : m_Order)
    if (liveTop(e) && targetAlive(e.index) && matches(e.index, kMatchString, 0, id, {}, {})) return true;
  return false;
}
bool TweenManager::IsTweening(const Object* target) const {
  // One check suffices here: an entry that matches this handle has the same live target, so the
  // loop needs no test per tween.
  if (!IsAlive(target)) return false;
  const ObjectHandle handle = target->Handle();
  for (const OrderEntry& e : m_Order)
    if (liveTop(e) && matches(e.index, kMatchTarget, 0, {}, handle, {})) return true;
  return false;
}

// ---------------------------------------------------------------- handle operations

void TweenManager::setEase(const TweenHandle& h, Ease e) {
  Hot* s = Resolve(h);
  if (!s) return;
  int v = static_cast<int>(e);
  // Unset and out-of-range values fall back to the default ease, so the update code can use the
  // stored number directly.
  s->ease = static_cast<uint8_t>(e == Ease::Unset || v < 0 || v >= kEaseCount ? kDefaultEase : e);
  s->flags &= ~kCurveEase;
}

void TweenManager::setEase(const TweenHandle& h, const AnimationCurve& curve) {
  Hot* s = Resolve(h);
  if (!s) return;
  // The curve is copied, so the caller's object may change or go away afterwards.
  ColdOf(h.m_Index).curve = curve;
  s->flags |= kCurveEase;
}

void TweenManager::setDelay(const TweenHandle& h, float seconds) {
  Hot* s = Resolve(h);
  // Once nested, the delay is part of the length the sequence has already counted, so changing it
  // would put the two out of step.
  if (s && !(s->flags & (kStarted | kNested))) s->delay = SafeSeconds(seconds);
}

void TweenManager::setLoops(const TweenHandle& h, int count, LoopType type) {
  Hot* s = Resolve(h);
  if (!s || (s->flags & (kStarted | kNested))) return;
  s->loops = count < 0 ? -1 : std::max(count, 1);
  int lt = static_cast<int>(type);
  s->loopType = static_cast<uint8_t>(lt >= 0 && lt <= 2 ? lt : 0);
}

void TweenManager::setRelative(const TweenHandle& h, bool relative) {
  Hot* s = Resolve(h);
  // Allowed while nested, unlike delay and loops, because it does not affect the tween's length.
  if (!s || (s->flags & kStarted)) return;
  if (relative) s->flags |= kRelative;
  else s->flags &= ~kRelative;
}

void TweenManager::setUpdate(const TweenHandle& h, int type, int ignoreTimeScale) {
  Hot* s = Resolve(h);
  if (!s || (s->flags & kNested)) return;
  if (type >= 0 && type <= 2 && type != s->updateType) {
    // The counts per type must follow each change, because Update returns early for a type whose
    // count is 0.
    --m_TypeCount[s->updateType];
    ++m_TypeCount[type];
    s->updateType = static_cast<uint8_t>(type);
  }
  if (ignoreTimeScale > 0) s->flags |= kUnscaled;
  else if (ignoreTimeScale == 0) s->flags &= ~kUnscaled;
}

void TweenManager::setId(const TweenHandle& h, int id) {
  if (!Resolve(h)) return;
  Cold& c = ColdOf(h.m_Index);
  c.intId = id;
  c.hasIntId = true;
}

void TweenManager::setId(const TweenHandle& h, std::string_view id) {
  if (!Resolve(h)) return;
  Cold& c = ColdOf(h.m_Index);
  c.stringId.assign(id);
  c.hasStringId = true;
}

void TweenManager::setTarget(const TweenHandle& h, const Object* target) {
  Hot* s = Resolve(h);
  if (!s) return;
  if (target) {
    ColdOf(h.m_Index).target = target->Handle();  // a dead object's handle never resolves
    s->flags |= kHasTarget;
  } else {
    ColdOf(h.m_Index).target = {};
    s->flags &= ~kHasTarget;
  }
}

void TweenManager::from(const TweenHandle& h, const float* value, int count) {
  Hot* s = Resolve(h);
  // These two kinds store a delta or a punch and have no end value that could be swapped.
  if (!s || (s->flags & kStarted) || s->kind == Kind::RotationAdd || s->kind == Kind::Punch) return;
  int n = 0;
  switch (s->kind) {
    case Kind::FloatPtr: case Kind::Float: n = 1; break;
    case Kind::Vec2: n = 2; break;
    case Kind::Vec3: n = 3; break;
    case Kind::Color: case Kind::Rotation: n = 4; break;
    default: return;
  }
  const bool rotation = s->kind == Kind::Rotation;
  // Rotations are stored as four numbers but given as three Euler angles.
  if (value && count != (rotation ? 3 : n)) return;
  BusyScope busy(*this);
  const uint32_t index = h.m_Index;
  float cur[4] = {0, 0, 0, 0};
  if (readValue(index, cur) == 0 || !alive(index)) return;
  Hot& t = m_Hot[index];
  Cold& c = ColdOf(index);
  const bool relative = (t.flags & kRelative) != 0;
  const bool isFloat = t.kind == Kind::FloatPtr || t.kind == Kind::Float;
  // With a current value of 10 and an end of 2, a plain From(5) runs from 5 to 2. When relative,
  // From(5) runs from 15 to 12, and From() from 12 to 10.
  float rawEnd[4] = {0, 0, 0, 0};
  if (isFloat) rawEnd[0] = t.end;
  else std::copy(c.end.begin(), c.end.end(), rawEnd);
  float start[4] = {0, 0, 0, 0}, end[4] = {0, 0, 0, 0};
  if (rotation) {
    Quat q0 = ToQuat(cur);
    Quat qEnd = relative ? q0 * ToQuat(rawEnd) : ToQuat(rawEnd);
    if (value) {
      Quat qv = Quat::Euler(value[0], value[1], value[2]);
      FromQuat((relative ? q0 * qv : qv).Normalized(), start);
      FromQuat(qEnd.Normalized(), end);
    } else {
      FromQuat(qEnd.Normalized(), start);
      std::copy(cur, cur + 4, end);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      float e = relative ? cur[i] + rawEnd[i] : rawEnd[i];
      if (value) {
        start[i] = relative ? cur[i] + value[i] : value[i];
        end[i] = e;
      } else {
        start[i] = e;
        end[i] = cur[i];
      }
    }
  }
  if (isFloat) {
    t.start = start[0];
    t.end = end[0];
  } else {
    std::copy(start, start + 4, c.start.begin());
    std::copy(end, end + 4, c.end.begin());
  }
  // Marks both ends as resolved, so startTween skips the capture. It precedes the write, whose
  // setter may run user code.
  t.flags |= kFromSet;
  writeValue(index, start);
}

void TweenManager::setCallback(const TweenHandle& h, std::function<void()> Cold::*which, std::function<void()> fn) {
  Hot* s = Resolve(h);
  if (!s) return;
  if (which == &Cold::onUpdate) {
    // The flag mirrors whether a callback is set, so an update without one never reads the cold
    // half.
    if (fn) s->flags |= kHasOnUpdate;
    else s->flags &= ~kHasOnUpdate;
  }
  ColdOf(h.m_Index).*which = std::move(fn);
}

void TweenManager::killHandle(const TweenHandle& h, bool complete) {
  Hot* s = Resolve(h);
  if (!s || (s->flags & kNested)) return;
  BusyScope busy(*this);
  if (complete) completeNow(h.m_Index);
  else kill(h.m_Index, true);
}

void TweenManager::setPaused(const TweenHandle& h, bool paused) {
  Hot* s = Resolve(h);
  if (!s || (s->flags & kNested)) return;
  // Only a flag changes. stepTop returns before adding time, so a pause during the delay holds the
  // delay as well.
  if (paused) s->flags |= kPaused;
  else s->flags &= ~kPaused;
}

void TweenManager::gotoTime(const TweenHandle& h, float time, bool andPlay) {
  Hot* s = Resolve(h);
  if (!s || (s->flags & (kNested | kCompleting))) return;
  BusyScope busy(*this);
  const uint32_t index = h.m_Index;
  if (!targetAlive(index)) {
    kill(index, false);
    return;
  }
  if (std::isnan(time) || time < 0.0f) time = 0.0f;
  // A tween still waiting is started now and the rest of its delay is dropped, because the time
  // given does not include it.
  if (!(s->flags & kStarted)) {
    s->delayElapsed = s->delay;
    if (!startTween(index)) return;
  }
  Hot& t = m_Hot[index];
  const float d = t.duration;
  // An endless tween has no end to reach, unless its loops have length 0.
  if (d <= 0.0f || (t.loops >= 0 && time >= d * static_cast<float>(t.loops))) {
    completeNow(index);
    return;
  }
  // With 2-second loops, time 5 lands in loop 2 at position 1.
  const int loop = static_cast<int>(std::min<double>(std::floor(static_cast<double>(time) / d), INT_MAX - 1));
  const float pos = std::clamp(time - static_cast<float>(loop) * d, 0.0f, d);
  if (t.kind == Kind::Sequence) {
    // A jump into another loop resets the steps without playing the old loop to its end. Only
    // steps up to the new position then fire.
    if (loop != t.loopsDone) resetSteps(index);
    t.loopsDone = loop;
    t.position = pos;
    if (!runSteps(index, pos)) return;
  } else {
    t.loopsDone = loop;
    t.position = pos;
    applyValue(index, loop, pos / d);
    if (!alive(index)) return;
  }
  if ((m_Hot[index].flags & kHasOnUpdate) && !invoke(index, &Cold::onUpdate)) return;
  // Applied last, so it overrides any pause or play call made by the callbacks above.
  if (andPlay) m_Hot[index].flags &= ~kPaused;
  else m_Hot[index].flags |= kPaused;
}

// ---------------------------------------------------------------- sequences

void TweenManager::insertStep(uint32_t seq, Step step) {
  std::vector<Step>& steps = ColdOf(seq).steps;
  // Keeps the steps sorted by time. A new step goes after those with an equal time, so they run in
  // the order they were added.
  auto at = std::upper_bound(steps.begin(), steps.end(), step.time,
                             [](float t, const Step& s) { return t < s.time; });
  steps.insert(at, std::move(step));
}

void TweenManager::seqAddTween(const TweenHandle& seq, Place place, float atTime, const TweenHandle& tween) {
  Hot* s = Resolve(seq);
  if (!s || s->kind != Kind::Sequence || (s->flags & kNested) || ColdOf(seq.m_Index).lockDepth > 0) return;
  // An index from another manager would point at an unrelated slot here, and a sequence cannot
  // contain itself.
  if (tween.m_Manager != m_Serial || tween.m_Index == seq.m_Index) return;
  Hot* t = Resolve(tween);
  if (!t || (t->flags & (kNested | kStarted | kCompleting))) return;
  // A sequence cannot hold one of its own ancestors.
  for (uint32_t p = s->parent; p != kNone; p = m_Hot[p].parent)
    if (p == tween.m_Index) return;

  const uint32_t si = seq.m_Index, ti = tween.m_Index;
  // The tween leaves the top-level counts, and its order entry becomes stale until compaction.
  // From now on only the sequence drives it.
  --m_TypeCount[t->updateType];
  --m_AliveTop;
  ++m_Stale;
  t->flags |= kNested;
  t->parent = si;
  // An endless tween would give the sequence no end, so it plays one loop.
  if (t->loops < 0) t->loops = 1;

  Cold& c = ColdOf(si);
  // In a sequence 3 seconds long, appending a 2-second tween places it at 3 and moves the end to
  // 5. Joining a 4-second tween then also starts at 3 and moves the end to 7.
  float at = place == Place::Append ? s->duration : (place == Place::Join ? c.lastTweenStart : SafeSeconds(atTime));
  c.lastTweenStart = at;
  s->duration = std::max(s->duration, at + span(ti));
  Step step;
  step.time = at;
  step.index = ti;
  // Lets runSteps notice that the child was dropped, even if its slot is later reused.
  step.generation = t->generation;
  insertStep(si, std::move(step));
}

void TweenManager::seqAddCallback(const TweenHandle& seq, bool append, float atTime, std::function<void()> fn) {
  Hot* s = Resolve(seq);
  if (!s || s->kind != Kind::Sequence || (s->flags & kNested) || ColdOf(seq.m_Index).lockDepth > 0) return;
  const float at = append ? s->duration : SafeSeconds(atTime);
  s->duration = std::max(s->duration, at);
  // Callbacks move the join point too: a tween joined next starts at this callback's time.
  ColdOf(seq.m_Index).lastTweenStart = at;
  Step step;
  step.time = at;
  step.callback = std::move(fn);
  insertStep(seq.m_Index, std::move(step));
}

void TweenManager::seqAddInterval(const TweenHandle& seq, float seconds) {
  Hot* s = Resolve(seq);
  if (!s || s->kind != Kind::Sequence || (s->flags & kNested) || ColdOf(seq.m_Index).lockDepth > 0) return;
  // A wait only extends the length, with no step stored. The join point stays where it was.
  s->duration += SafeSeconds(seconds);
}

}  // namespace engine
