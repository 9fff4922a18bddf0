/*
 * Moves one icon through a short list of timed steps, either a send that ends on a target and pays
 * its value, or a receive spray that only decorates. Initialize has to come first, since it clears
 * the mode and the spray record left by the last use; Send or Receive then fills the steps, and
 * Update plays them until finish picks the closing hook for the mode. The mode and the credited
 * flag together decide whether value is still owed, so landing, LandNow, reuse and OnDisable all
 * pay through credit.
 */
#include "currency/CollectableUI.h"

#include <algorithm>
#include <cmath>

#include "core/ConfigSections.h"
#include "core/HUDVariablesEditor.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "currency/CollectableManager.h"
#include "currency/CollectableSender.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"

namespace VantrelSDKSlim::Collectable {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

// With no current clock the step is 0, so timed steps hold still instead of jumping.
float DeltaTime() {
  const engine::Time* t = engine::Time::Current();
  return t ? t->DeltaTime() : 0.0f;
}

// Picks a point in a ring, with angles in degrees. Thickness is the share of the radius that is
// filled: radius 200 and thickness 0.25 give distances from 150 to 200, while 1 fills the disc
// down to its centre. The offset is added last, so it shifts the whole ring.
engine::Vec2 Throw(float radius, float thickness, bool limit, float minAngle, float maxAngle, engine::Vec2 offset) {
  engine::Random& r = engine::Random::Global();
  const float a = (limit ? r.Range(minAngle, maxAngle) : r.Range(0.0f, 360.0f)) * kDeg;
  const float inner = radius * (1.0f - std::clamp(thickness, 0.0f, 1.0f));
  const float d = r.Range(inner, radius);
  return engine::Vec2{std::cos(a) * d, std::sin(a) * d} + offset;
}

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) { return a + (b - a) * t; }
engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

// Averages two opposite corners, which gives the middle whatever the pivot or rotation. Without
// corners it falls back to the node's position, and a null rectangle gives the zero vector.
engine::Vec3 CollectableUI::CentreOf(const engine::UiRect* rect) {
  engine::Vec3 c[4];
  if (!rect || !rect->WorldCorners(c)) return rect && rect->Node() ? rect->Node()->Position() : engine::Vec3{};
  return (c[0] + c[2]) * 0.5f;
}

void CollectableUI::SetRefs() {
  m_RectTransform = Node()->GetComponent<engine::UiRect>();
  m_Image = Node()->GetComponent<engine::Image>();
}

float CollectableUI::canvasScale() const {
  const engine::UiRect* r = m_RectTransform.Get();
  const engine::Canvas* c = r ? r->RootCanvas() : nullptr;
  return c ? c->ScaleFactor() : 1.0f;
}

// A null source still gives a usable icon, 80 by 80 at the world origin.
void CollectableUI::Initialize(const engine::UiRect* i_Source, eCollectableType i_Type) {
  Initialize(CentreOf(i_Source), i_Source ? i_Source->Size() : engine::Vec2{80, 80}, i_Type);
}

void CollectableUI::Initialize(engine::Vec3 i_WorldCentre, engine::Vec2 i_Size, eCollectableType i_Type) {
  if (!m_RectTransform) SetRefs();
  // Must run before m_CollectableType is overwritten below, because credit pays under the type the
  // icon still holds.
  if (IsFlying()) credit();  // a reused icon never drops what it still carried
  m_Mode = eFlight::Idle;
  m_Spray = nullptr;
  engine::UiRect* rect = m_RectTransform.Get();
  // A finished spray leaves its last rotation, scale and alpha on the icon, so all three are reset
  // here for the next use.
  Node()->SetLocalRotation(engine::Quat::Identity());
  Node()->SetLocalScale({1, 1, 1});
  if (rect) {
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0.5f, 0.5f};
    rect->SizeDelta = i_Size;
    rect->SetWorldPosition(i_WorldCentre);
  }
  m_CollectableType = i_Type;
  if (engine::Image* image = m_Image.Get()) {
    image->SetAlpha(1);
    const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
    if (hud) {
      // A type with no entry, or with an empty sprite, leaves the sprite from the previous use in
      // place.
      if (auto it = hud->CollectableData.find(i_Type); it != hud->CollectableData.end() && !it->second.CollectableSprite.empty())
        image->Sprite = it->second.CollectableSprite;
    }
  }
}

// The record's real type must match the mode: the casts below are unchecked, and any mode but
// Linear is read as BurstAnimData. Both modes become three steps: move by an offset while
// resizing, resize on the spot, then fly to the target while taking its size.
void CollectableUI::Send(const engine::UiRect* i_Target, SendAnimData::eAnimMode i_AnimMode,
                         const SendAnimData::BaseAnimData& i_AnimData, CollectableSenderBase* i_Sender) {
  m_Target = const_cast<engine::UiRect*>(i_Target);
  m_Sender = i_Sender;
  m_Step = 0;
  m_StepCount = 0;
  if (i_AnimMode == SendAnimData::eAnimMode::Linear) {
    const auto& d = static_cast<const SendAnimData::LinearAnimData&>(i_AnimData);
    m_Steps[0] = {d.InitialSizeDeltaDuration, 0, {d.InitialMoveOffset.x, d.InitialMoveOffset.y}, d.InitialMoveEase, false,
                  true, {d.InitialSizeDeltaAmount, d.InitialSizeDeltaAmount}, d.InitialSizeDeltaDuration,
                  d.InitialSizeDeltaEase};
    m_Steps[1] = {d.FinalSizeDeltaDuration, 0, {}, engine::Ease::Linear, false, true,
                  {d.FinalSizeDeltaAmount, d.FinalSizeDeltaAmount}, d.FinalSizeDeltaDuration, d.FinalSizeDeltaEase};
    m_Steps[2] = {d.FinalAnimData.Duration, d.FinalAnimData.Delay, {}, d.FinalAnimData.Ease, true, true, {}, d.FinalAnimData.Duration,
                  d.FinalAnimData.Ease};
  } else {
    const auto& d = static_cast<const SendAnimData::BurstAnimData&>(i_AnimData);
    m_Steps[0] = {d.BurstDuration, 0, Throw(d.BurstRadius, d.RadiusThickness, d.IsLimitAngle, d.AngleLimitMin, d.AngleLimitMax, d.BurstOffset),
                  d.BurstMoveEase, false, true, {d.BurstSizeDeltaAmount, d.BurstSizeDeltaAmount}, d.BurstDuration,
                  d.BurstSizeDeltaEase};
    m_Steps[1] = {d.WaitSizeDeltaDuration, 0, {}, engine::Ease::Linear, false, true,
                  {d.WaitSizeDeltaAmount, d.WaitSizeDeltaAmount}, d.WaitSizeDeltaDuration, d.WaitSizeDeltaEase};
    m_Steps[2] = {d.FinalAnimData.Duration, d.FinalAnimData.Delay, {}, d.FinalAnimData.Ease, true, true, {}, d.FinalAnimData.Duration,
                  d.FinalAnimData.Ease};
  }
  m_StepCount = 3;
  m_Mode = eFlight::Sending;
  // Arms credit for one payment. The flag starts out true, so an icon that was never sent pays
  // nothing.
  m_Credited = false;
  beginStep();
}

void CollectableUI::Receive(ReceiveAnimData::eAnimMode, const ReceiveAnimData::BurstAnimData& d) {
  m_Sender = nullptr;
  m_Target = nullptr;
  // Only the address is kept and Update reads it every frame, so the record must outlive the
  // spray.
  m_Spray = &d;
  m_Steps[0] = {d.MoveDuration, 0, Throw(d.BurstRadius, d.RadiusThickness, d.IsLimitAngle, d.AngleLimitMin, d.AngleLimitMax, d.BurstOffset),
                d.MoveEase, false, false, {}, 0, engine::Ease::Linear};
  m_SpinTo = d.IsRotate ? engine::Random::Global().Range(-d.RotateOffsetMax, d.RotateOffsetMax) : 0.0f;
  m_StepCount = 1;
  m_Step = 0;
  m_Mode = eFlight::Receiving;
  beginStep();
}

// Takes the icon's present place as the start, so each step continues from where the last one
// ended.
void CollectableUI::beginStep() {
  m_Time = 0;
  const Step& s = m_Steps[m_Step];
  m_From = CentreOf(m_RectTransform.Get());
  const float scale = canvasScale();
  if (s.ToTarget) {
    m_To = m_Target ? CentreOf(m_Target.Get()) : m_From;
    m_SizeTo = m_Target ? m_Target->Size() : m_SizeFrom;
  } else {
    // Offsets are authored in canvas units but positions are in world units: a move of 100 at a
    // scale factor of 1.5 travels 150.
    m_To = m_From + engine::Vec3{s.Move.x * scale, s.Move.y * scale, 0};
    m_SizeTo = s.Size;
  }
  m_SizeFrom = m_RectTransform ? m_RectTransform->SizeDelta : engine::Vec2{};
}

void CollectableUI::Update() {
  if (m_Mode == eFlight::Idle) return;
  engine::UiRect* rect = m_RectTransform.Get();
  m_Time += DeltaTime();
  // Steps of 0 s finish in the same frame, so a flight of all-zero steps lands at once.
  while (m_Mode != eFlight::Idle) {
    const Step& s = m_Steps[m_Step];
    // Progress stays at 0 during the delay. With a delay of 0.2 and a duration of 0.5, a time of
    // 0.45 gives 0.5. A step without duration jumps from 0 to 1 once its delay is over, which also
    // avoids dividing by zero.
    const float t = s.Duration > 0 ? std::clamp((m_Time - s.Delay) / s.Duration, 0.0f, 1.0f) : (m_Time >= s.Delay ? 1.0f : 0.0f);
    if (s.ToTarget && m_Target) m_To = CentreOf(m_Target.Get());  // the counter may move
    if (rect) {
      rect->SetWorldPosition(Lerp(m_From, m_To, engine::EvaluateEase(s.MoveEase, t)));
      if (s.Resize) {
        const float st = s.SizeDuration > 0 ? std::clamp((m_Time - s.Delay) / s.SizeDuration, 0.0f, 1.0f) : t;
        rect->SizeDelta = Lerp(m_SizeFrom, m_SizeTo, engine::EvaluateEase(s.SizeEase, st));
      }
    }
    if (m_Spray) {
      const ReceiveAnimData::BurstAnimData& d = *m_Spray;
      if (d.IsScale) {
        // Blends from 1 to the final value: a FinalScale of 0.5 at eased progress 0.5 gives 0.75.
        // The fade below works the same way.
        const float k = 1 + (d.FinalScale - 1) * engine::EvaluateEase(d.ScaleEase, t);
        Node()->SetLocalScale({k, k, 1});
      }
      if (d.IsFade && m_Image) m_Image->SetAlpha(1 + (d.FinalFadeValue - 1) * engine::EvaluateEase(d.FadeEase, t));
      if (d.IsRotate)
        Node()->SetLocalRotation(engine::Quat::Euler(0, 0, m_SpinTo * engine::EvaluateEase(d.RotateEase, t)));
    }
    if (t < 1.0f) return;
    if (++m_Step >= m_StepCount) {
      finish();
      // Leave without touching the icon again: finish may have put it back in the pool, and a
      // completion may already have launched it anew, which this loop would then advance.
      return;
    }
    m_Time -= s.Delay + s.Duration;
    beginStep();
  }
}

void CollectableUI::finish() {
  if (m_Mode == eFlight::Sending)
    OnSendComplete();
  else
    OnReceiveComplete();
}

void CollectableUI::credit() {
  if (m_Credited) return;
  // Set before any outside call, so that a landing which leads back here cannot pay a second time.
  m_Credited = true;
  // Read before the landing: the counter's spray may take this very icon from the pool.
  const int value = Value;
  const eCollectableType type = m_CollectableType;
  CollectableSenderBase* sender = m_Sender.Get();
  m_Sender = nullptr;
  // The store is updated before the sender is told, so whatever the sender does next already sees
  // the new amount.
  CreditValue(type, value);
  if (sender) sender->OnIconLanded(this, value);
}

void CollectableUI::CreditValue(eCollectableType type, int value) {
  if (StorageManager* storage = StorageManager::Instance()) storage->LandCollectable(type, value);
}

void CollectableUI::LandNow() {
  // Receiving and idle icons are left alone, as they have no value to land.
  if (m_Mode != eFlight::Sending) return;
  OnSendComplete();
}

void CollectableUI::OnSendComplete() {
  // Cleared before queueing, so that an OnDisable caused by the return finds an idle icon and
  // neither credits it nor returns it again.
  m_Mode = eFlight::Idle;
  // Back to the pool first, so a completion that sends again can reuse this icon.
  engine::Ref<CollectableUI> self = this;
  if (PoolManager* pool = PoolManager::Instance()) pool->Queue(PoolKind(), Node());
  if (self) credit();
}

void CollectableUI::OnReceiveComplete() {
  m_Mode = eFlight::Idle;
  m_Spray = nullptr;
  if (PoolManager* pool = PoolManager::Instance()) pool->Queue(PoolKind(), Node());
}

void CollectableUI::OnDisable() {
  // Taken back before landing (a game reset, its layer switched off): the coins still count.
  if (m_Mode != eFlight::Idle) CollectableManager::ReturnLater(Node(), PoolKind());
  if (m_Mode == eFlight::Sending) {
    // Idle before credit, so a sender that calls LandNow on this icon in response does nothing.
    m_Mode = eFlight::Idle;
    credit();
  }
  m_Mode = eFlight::Idle;
  m_Spray = nullptr;
}

}  // namespace VantrelSDKSlim::Collectable
