/*
 * Turns calls on a small handle into operations on the pooled slot it names. Each call first finds
 * the manager by its serial, then the manager checks slot index and generation, so a handle that
 * outlived either one reads as false or zero and its setters do nothing. Queries read the slot
 * directly, while setters and controls leave checks such as "already started" or "nested" to the
 * manager. No slot pointer is kept between calls, because the slot array may move when it grows.
 */
#include "engine/tween/TweenHandle.h"

#include <limits>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSlots.h"

namespace engine {
using namespace tween_detail;

// Looked up anew on each call instead of storing a pointer, so a destroyed manager gives null. A
// default handle has serial 0, which also gives null.
TweenManager* TweenHandle::Manager() const { return TweenManager::FromSerial(m_Manager); }

bool TweenHandle::IsActive() const {
  const TweenManager* m = Manager();
  return m && m->Resolve(*this);
}

// Reads the slot's own pause flag only, so pausing a sequence does not change what its nested
// tweens report.
bool TweenHandle::IsPlaying() const {
  const TweenManager* m = Manager();
  const auto* s = m ? m->Resolve(*this) : nullptr;
  return s && !(s->flags & kPaused);
}

bool TweenHandle::IsSequence() const {
  const TweenManager* m = Manager();
  const auto* s = m ? m->Resolve(*this) : nullptr;
  return s && s->kind == TweenManager::Kind::Sequence;
}

float TweenHandle::Duration(bool includeLoops) const {
  const TweenManager* m = Manager();
  const auto* s = m ? m->Resolve(*this) : nullptr;
  if (!s) return 0.0f;
  if (!includeLoops) return s->duration;
  // A zero-length loop repeated forever still takes no time, so it reports 0 rather than infinity.
  if (s->loops < 0) return s->duration > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
  return s->duration * static_cast<float>(s->loops);
}

float TweenHandle::Elapsed(bool includeLoops) const {
  const TweenManager* m = Manager();
  const auto* s = m ? m->Resolve(*this) : nullptr;
  if (!s) return 0.0f;
  // With 2-second loops, two of them done and 0.5 seconds into the third, this gives 4.5 with
  // loops included and 0.5 without.
  return includeLoops ? static_cast<float>(s->loopsDone) * s->duration + s->position : s->position;
}

int TweenHandle::CompletedLoops() const {
  const TweenManager* m = Manager();
  const auto* s = m ? m->Resolve(*this) : nullptr;
  return s ? s->loopsDone : 0;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenManager* m = Manager()) m->setEase(*this, ease);
  return *this;
}
TweenHandle& TweenHandle::SetEase(const AnimationCurve& curve) {
  if (TweenManager* m = Manager()) m->setEase(*this, curve);
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenManager* m = Manager()) m->setDelay(*this, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (TweenManager* m = Manager()) m->setLoops(*this, count, type);
  return *this;
}
TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (TweenManager* m = Manager()) m->setRelative(*this, relative);
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(UpdateType type) {
  // The manager reads -1 as "leave this setting as it is", which lets the three overloads share
  // one function. The overload below passes -1 for the type instead.
  if (TweenManager* m = Manager()) m->setUpdate(*this, static_cast<int>(type), -1);
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
  if (TweenManager* m = Manager()) m->setUpdate(*this, -1, ignoreTimeScale ? 1 : 0);
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(UpdateType type, bool ignoreTimeScale) {
  if (TweenManager* m = Manager()) m->setUpdate(*this, static_cast<int>(type), ignoreTimeScale ? 1 : 0);
  return *this;
}
TweenHandle& TweenHandle::SetId(int id) {
  if (TweenManager* m = Manager()) m->setId(*this, id);
  return *this;
}
TweenHandle& TweenHandle::SetId(std::string_view id) {
  if (TweenManager* m = Manager()) m->setId(*this, id);
  return *this;
}
TweenHandle& TweenHandle::SetTarget(const Object* target) {
  if (TweenManager* m = Manager()) m->setTarget(*this, target);
  return *this;
}

TweenHandle& TweenHandle::From() {
  // A null value with count 0 selects the form that swaps the current and end values.
  if (TweenManager* m = Manager()) m->from(*this, nullptr, 0);
  return *this;
}
TweenHandle& TweenHandle::From(float value) {
  if (TweenManager* m = Manager()) m->from(*this, &value, 1);
  return *this;
}
TweenHandle& TweenHandle::From(Vec2 value) {
  // The count travels with the values: the manager ignores the call when it does not fit the
  // tween's kind, so a Vec2 has no effect on a color tween.
  const float v[2] = {value.x, value.y};
  if (TweenManager* m = Manager()) m->from(*this, v, 2);
  return *this;
}
TweenHandle& TweenHandle::From(Vec3 value) {
  const float v[3] = {value.x, value.y, value.z};
  if (TweenManager* m = Manager()) m->from(*this, v, 3);
  return *this;
}
TweenHandle& TweenHandle::From(Color value) {
  const float v[4] = {value.r, value.g, value.b, value.a};
  if (TweenManager* m = Manager()) m->from(*this, v, 4);
  return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
  // The member pointer names the callback slot to fill, so the four callback setters share one
  // manager function. Without a manager the function is simply destroyed here.
  if (TweenManager* m = Manager()) m->setCallback(*this, &TweenManager::Cold::onStart, std::move(fn));
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->setCallback(*this, &TweenManager::Cold::onUpdate, std::move(fn));
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->setCallback(*this, &TweenManager::Cold::onComplete, std::move(fn));
  return *this;
}
TweenHandle& TweenHandle::OnKill(std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->setCallback(*this, &TweenManager::Cold::onKill, std::move(fn));
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (TweenManager* m = Manager()) m->killHandle(*this, complete);
}
// Takes the same path as a kill with completion, so a nested tween ignores it too.
void TweenHandle::Complete() { Kill(true); }
void TweenHandle::Pause() {
  if (TweenManager* m = Manager()) m->setPaused(*this, true);
}
void TweenHandle::Play() {
  if (TweenManager* m = Manager()) m->setPaused(*this, false);
}
void TweenHandle::Goto(float time, bool andPlay) {
  if (TweenManager* m = Manager()) m->gotoTime(*this, time, andPlay);
}

Sequence& Sequence::Append(TweenHandle tween) {
  // The time argument counts only for Insert; Append and Join work out their own start. The
  // tween's handle stays valid once nested, but its pause, kill and goto calls then do nothing.
  if (TweenManager* m = Manager()) m->seqAddTween(*this, TweenManager::Place::Append, 0.0f, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager* m = Manager()) m->seqAddInterval(*this, seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // True places the callback at the current end of the sequence, and the time is ignored.
  if (TweenManager* m = Manager()) m->seqAddCallback(*this, true, 0.0f, std::move(fn));
  return *this;
}
Sequence& Sequence::Insert(float atTime, TweenHandle tween) {
  if (TweenManager* m = Manager()) m->seqAddTween(*this, TweenManager::Place::Insert, atTime, tween);
  return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->seqAddCallback(*this, false, atTime, std::move(fn));
  return *this;
}
Sequence& Sequence::Join(TweenHandle tween) {
  if (TweenManager* m = Manager()) m->seqAddTween(*this, TweenManager::Place::Join, 0.0f, tween);
  return *this;
}

}  // namespace engine
