/*
 * Plays one state's clip at a time and keeps the resulting pose, cross-fading when the state
 * changes. Each step first takes at most one triggered transition, then moves the clip and blend
 * clocks, then evaluates the pose from them. A state index of -1 means nothing is playing, and
 * stepping then does nothing. Triggers and integers live in small lists searched by name, and they
 * outlast a change of controller.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/time/Time.h"

namespace engine {

// Sized up front because BlendPose writes only as many bones as its output already holds.
Animator::Animator() {
  m_Pose.Resize(kHumanoidBoneCount);
  m_From.Resize(kHumanoidBoneCount);
  m_Clip.Resize(kHumanoidBoneCount);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  m_Controller = std::move(c);
  // With no current state, enter() sees no earlier pose and starts the default state without a
  // blend.
  m_State = -1;
  m_Blending = false;
  m_Time = 0;
  m_Variant = 0;
  m_Pose.SetIdentity();
  if (!m_Controller || m_Controller->States.empty()) return;
  // Every parameter the controller names exists from the start (unset, 0), so setting them in
  // play allocates nothing.
  for (const AnimatorTransition& t : m_Controller->Transitions)
    if (!t.Trigger.empty() && !GetTrigger(t.Trigger)) {
      // ResetTrigger only touches entries that exist, so the entry is made by setting it first. A
      // trigger that was already set before this call is skipped and stays set.
      SetTrigger(t.Trigger);
      ResetTrigger(t.Trigger);
    }
  for (const AnimatorState& st : m_Controller->States)
    if (!st.VariantParameter.empty()) SetInteger(st.VariantParameter, GetInteger(st.VariantParameter));
  int state = findState(m_Controller->DefaultState);
  if (state < 0) state = 0;
  enter(state, variantFor(state), 0);
}

void Animator::Rebind() {
  // Entries are cleared in place, not removed, so later sets by the same names need no new
  // storage.
  for (Trigger& t : m_Triggers) t.set = false;
  for (Integer& i : m_Integers) i.value = 0;
  m_Speed = 1;
  m_State = -1;
  m_Blending = false;
  m_BlendTime = m_BlendDuration = 0;
  m_Time = 0;
  m_Variant = 0;
  m_Pose.SetIdentity();
  if (!m_Controller || m_Controller->States.empty()) return;
  int state = findState(m_Controller->DefaultState);
  if (state < 0) state = 0;
  enter(state, variantFor(state), 0);
}

void Animator::SetTrigger(std::string_view name) {
  for (Trigger& t : m_Triggers)
    if (t.name == name) {
      t.set = true;
      return;
    }
  m_Triggers.push_back({std::string(name), true});
}

void Animator::ResetTrigger(std::string_view name) {
  for (Trigger& t : m_Triggers)
    if (t.name == name) t.set = false;
}

bool Animator::GetTrigger(std::string_view name) const {
  for (const Trigger& t : m_Triggers)
    if (t.name == name) return t.set;
  return false;
}

void Animator::SetInteger(std::string_view name, int v) {
  for (Integer& i : m_Integers)
    if (i.name == name) {
      i.value = v;
      return;
    }
  m_Integers.push_back({std::string(name), v});
}

int Animator::GetInteger(std::string_view name) const {
  for (const Integer& i : m_Integers)
    if (i.name == name) return i.value;
  return 0;
}

void Animator::SetSpeed(float s) {
  if (std::isfinite(s) && s >= 0) m_Speed = s;
}

const std::string& Animator::CurrentStateName() const {
  // Static, so the returned reference stays valid when no state is playing.
  static const std::string kNone;
  return m_Controller && m_State >= 0 ? m_Controller->States[static_cast<size_t>(m_State)].Name : kNone;
}

int Animator::findState(std::string_view name) const {
  if (!m_Controller) return -1;
  for (size_t i = 0; i < m_Controller->States.size(); ++i)
    if (m_Controller->States[i].Name == name) return static_cast<int>(i);
  return -1;
}

int Animator::variantFor(int state) const {
  const AnimatorState& s = m_Controller->States[static_cast<size_t>(state)];
  if (s.VariantParameter.empty()) return 0;
  const int count = ClipVariantCount(s.Clip);
  // The remainder keeps the sign of the integer: with 3 variants, -1 gives -1 and is lifted to 2,
  // while 4 gives 1.
  int v = GetInteger(s.VariantParameter) % count;
  return v < 0 ? v + count : v;
}

void Animator::enter(int state, int variant, float blend) {
  const bool hadPose = m_State >= 0;
  m_State = state;
  m_Variant = variant;
  m_Time = 0;
  m_Blending = hadPose && std::isfinite(blend) && blend > 0;
  if (m_Blending) {
    // The source is the pose as last shown, even halfway through another blend, so an interrupted
    // fade goes on from there without a jump.
    m_From.RootOffset = m_Pose.RootOffset;
    m_From.Local = m_Pose.Local;  // same size: reuses the storage
    m_BlendTime = 0;
    m_BlendDuration = blend;
  }
  evaluate();
}

void Animator::evaluate() {
  if (!m_Controller || m_State < 0) return;
  const AnimatorState& s = m_Controller->States[static_cast<size_t>(m_State)];
  if (!m_Blending) {
    EvaluateClip(s.Clip, m_Variant, m_Time, m_Pose);
    return;
  }
  EvaluateClip(s.Clip, m_Variant, m_Time, m_Clip);
  // Eased so the fade starts and ends gently: a quarter of the way through, x = 0.25 gives a
  // weight of about 0.16. enter() allows only durations above 0, so the division is sound.
  const float x = Clamp01(m_BlendTime / m_BlendDuration);
  BlendPose(m_From, m_Clip, x * x * (3 - 2 * x), m_Pose);
  if (x >= 1) m_Blending = false;
}

void Animator::Advance(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  if (!m_Controller || m_State < 0) return;
  for (const AnimatorTransition& tr : m_Controller->Transitions) {
    if (!GetTrigger(tr.Trigger)) continue;
    const int to = findState(tr.ToState);
    // A missing target leaves its trigger set and lets a later transition in the list have this
    // step.
    if (to < 0) continue;
    ResetTrigger(tr.Trigger);
    const int variant = variantFor(to);
    if (to != m_State || variant != m_Variant) enter(to, variant, tr.BlendDuration);
    break;
  }
  const AnimatorState& s = m_Controller->States[static_cast<size_t>(m_State)];
  const float stateSpeed = std::isfinite(s.Speed) ? s.Speed : 1.0f;
  const float scaled = dt * m_Speed;
  // Wrapping at the clip period keeps the time small: 19.99 + 0.02 becomes 0.01. A negative state
  // speed plays backward, and the next line brings its time back into range.
  m_Time = std::fmod(m_Time + scaled * stateSpeed, kClipPeriod);
  if (m_Time < 0) m_Time += kClipPeriod;
  // The fade ignores the state's own speed, so it takes the same time into a slow clip as into a
  // fast one.
  if (m_Blending) m_BlendTime += scaled;
  evaluate();
}

void Animator::FixedUpdate() {
  const Time* time = Time::Current();
  Advance(time ? time->FixedDeltaTime() : 0.02f);
}

}  // namespace engine
