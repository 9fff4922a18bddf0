/*
 * Steps a pooled label through three eased phases from Update. ShowMessage writes the start values
 * afresh, since the instance may have been shown before, and enters phase 0; Update then eases
 * scale, alpha and rise from the values at the phase's start towards those of the record, and
 * queues the node back after phase 2. m_Phase is also the on/off switch: at -1 Update does
 * nothing. The record is looked up again on use, so only its type is stored.
 */
#include "currency/CollectableEarnMessage.h"

#include <algorithm>
#include <cmath>

#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/HUDVariablesEditor.h"
#include "core/pools/PoolManager.h"
#include "currency/CollectableSender.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/Random.h"
#include "engine/platform/TextFormat.h"
#include "engine/time/Time.h"

namespace VantrelSDKSlim::Collectable {
namespace {

// One phase in a common shape, so Update can run the same steps for all three. Scale and Fade are
// the values to end on, while Offset is added to the rise reached so far.
struct Phase {
  float Duration, Scale, Fade, Offset;
  engine::Ease Ease;
};
Phase PhaseOf(const SimpleTextAnimData& d, int i) {
  switch (i) {
    case 0: return {d.AppearDuration, d.AppearScale, d.AppearFade, d.AppearOffset, d.AppearEase};
    case 1: return {d.MoveDuration, d.MoveScale, d.MoveFade, d.MoveOffset, d.MoveEase};
    default: return {d.DisappearDuration, d.DisappearScale, d.DisappearFade, d.DisappearOffset, d.DisappearEase};
  }
}

}  // namespace

// With a MaxAmount of 10, 250 at an ItemCost of 100 gives 2, 30 gives 0 and is raised to 1, and
// 5000 is cut to 10. An amount of 0 at cost 0 is NaN, which clamp cannot order, so it is caught
// separately and gives 1.
int CollectableEarnMessage::ParticleCount(float amount, const ParticlesData& d) {
  // Clamped while still a float: amount / 0 is infinite, and infinity to int is undefined.
  const float q = std::floor(amount / d.ItemCost);
  // A MaxAmount below 1 would put the upper bound under the lower one, which std::clamp does not
  // allow.
  const float hi = std::max(1.0f, d.MaxAmount);
  return static_cast<int>(std::isnan(q) ? 1.0f : std::clamp(q, 1.0f, hi));
}

void CollectableEarnMessage::SetRefs() {
  engine::SceneNode* self = Node();
  // Cleared first because the loop runs only while it is null; otherwise a second SetRefs would
  // keep the old group. Only direct children are searched.
  m_CanvasGroup = nullptr;
  for (int i = 0; i < self->ChildCount() && !m_CanvasGroup; ++i)
    if (auto* g = self->GetChild(i)->GetComponent<engine::CanvasGroup>()) m_CanvasGroup = g;
  m_Panel = ExtensionMethods::FindDeepChild<engine::Image>(self, "Background");
  m_Text = ExtensionMethods::FindDeepChild<engine::Text>(self, "Text");
  m_Icon = ExtensionMethods::FindDeepChild<engine::Image>(self, "Icon");
  m_EarnParticles = ExtensionMethods::FindDeepChild<engine::UiParticles>(self, "Earn Particles");
}

const EarnMessageAnimData& CollectableEarnMessage::record() const {
  // Without a HUD section LookUp is given an empty map, so the choice of a fallback record stays
  // in one place.
  static const std::map<eCollectableEarnMessageAnimType, EarnMessageAnimData> kNone;
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  return LookUp(hud ? hud->AnimationData.EarnMessageAnim : kNone, m_AnimType);
}

void CollectableEarnMessage::ShowMessage(eCollectableType type, int amount, eCollectableEarnMessageAnimType animType,
                                         engine::Vec3 position) {
  m_AnimType = animType;
  const EarnMessageAnimData& r = record();
  // The size multiplier goes on the group's node, not on the root, because the phases rewrite the
  // root's scale on each step; with the group below the root, the two scales multiply.
  if (engine::CanvasGroup* g = m_CanvasGroup.Get()) g->Node()->SetLocalScale({r.SizeMultiplier, r.SizeMultiplier, r.SizeMultiplier});
  m_CollectableType = type;
  m_EarnAmount = static_cast<float>(amount);
  m_SpawnPosition = position;
  Node()->SetPosition(position);
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  if (engine::Image* icon = m_Icon.Get(); icon && hud)
    if (auto it = hud->CollectableData.find(type); it != hud->CollectableData.end()) icon->Sprite = it->second.CollectableSprite;
  if (engine::Text* text = m_Text.Get()) {
    if (m_IsUseTextFormat) {
      // The label's first text is kept as the format, because Value is overwritten below: on the
      // next showing it would hold a finished number and no placeholder.
      if (!m_FormatCaptured) {
        m_FormatCaptured = true;
        m_TextFormat = engine::HasPlaceholder(text->Value) ? text->Value : "+{0}";
      }
      const std::string shown = m_IsHideBigNumbers ? ShortNumber(amount) : engine::FormatInt(amount);
      text->Value = engine::FormatComposite(m_TextFormat, {shown});
    } else {
      text->Value = engine::FormatComposite("+{0}", {engine::FormatInt(amount)});
    }
  }
  const SimpleTextAnimData& d = r.SimpleTextAnimMode;
  if (engine::Image* panel = m_Panel.Get()) {
    panel->SetEnabled(d.IsShowPanel);
    if (d.IsShowPanel) panel->Tint = d.PanelColor;
  }
  if (!d.IsShowPanel) {
    if (m_Text) m_Text->SetEnabled(d.IsShowText);
    if (m_Icon) m_Icon->SetEnabled(d.IsShowText);
  }
  if (engine::CanvasGroup* g = m_CanvasGroup.Get()) g->Alpha = d.StartFade;
  // Alpha, scale and rise must be in place before enterPhase, which reads them as the starting
  // point of phase 0.
  Node()->SetLocalScale({d.StartScale, d.StartScale, d.StartScale});
  m_Rise = d.StartOffset;
  Node()->SetPosition(position + engine::Vec3{0, m_Rise, 0});
  // Below 0 means that no burst is due. A delay of 0 still counts as pending and fires in the
  // first Update with a positive time step.
  m_ParticlesIn = r.IsSpawnParticles ? r.Particles.SpawnDelay : -1;
  enterPhase(0);
}

void CollectableEarnMessage::enterPhase(int phase) {
  m_Phase = phase;
  m_Time = 0;
  // Starting from the values actually reached lets one phase run into the next without a jump.
  // Without a group the alpha counts as 1.
  m_ScaleFrom = Node()->LocalScale().x;
  m_FadeFrom = m_CanvasGroup ? m_CanvasGroup->Alpha : 1.0f;
  m_RiseFrom = m_Rise;
}

void CollectableEarnMessage::spawnParticles() {
  engine::UiParticles* ps = m_EarnParticles.Get();
  if (!ps) return;
  const ParticlesData& p = record().Particles;
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  float axis = 1;
  if (hud)
    if (auto it = hud->CollectableData.find(m_CollectableType); it != hud->CollectableData.end()) {
      axis = it->second.ParticlesSize.x;
      if (!it->second.ParticlesMaterial.empty()) ps->Sprite = it->second.ParticlesMaterial;
    }
  engine::Random& random = engine::Random::Global();
  // min and max let the two bounds be configured in either order.
  const float s = random.Range(std::min(p.ParticlesSize.x, p.ParticlesSize.y), std::max(p.ParticlesSize.x, p.ParticlesSize.y));
  ps->StartLifetime = p.ParticlesLifetime;
  ps->StartSize = {s * axis * ps->StartSize.x, s * axis * ps->StartSize.x};
  ps->StartSpeed = p.Speed;
  ps->ConeAngle = p.SpawnConeAngle;
  ps->ConeRadius = p.SpawnConeRadius;
  ps->Offset = {p.SpawnParticlesOffset.x, p.SpawnParticlesOffset.y};
  ps->Emit(ParticleCount(m_EarnAmount, p), random);
}

void CollectableEarnMessage::Update() {
  if (m_Phase < 0) return;
  const engine::Time* time = engine::Time::Current();
  const float dt = time ? time->UnscaledDeltaTime() : 0.0f;
  if (m_ParticlesIn >= 0) {
    m_ParticlesIn -= dt;
    // The countdown stays below 0 after this, so the burst happens once per showing.
    if (m_ParticlesIn < 0) spawnParticles();
  }
  m_Time += dt;
  const SimpleTextAnimData& d = record().SimpleTextAnimMode;
  // A long frame may finish several phases, hence a loop. With durations of 0.2, 0.5 and 0.3
  // seconds, a first step of 0.8 completes phases 0 and 1 and leaves phase 2 at 0.1.
  while (m_Phase >= 0) {
    const Phase p = PhaseOf(d, m_Phase);
    // A duration of 0 or less counts as finished, which avoids the division and still applies the
    // phase's end values.
    const float t = p.Duration > 0 ? std::clamp(m_Time / p.Duration, 0.0f, 1.0f) : 1.0f;
    const float e = engine::EvaluateEase(p.Ease, t);
    const float k = m_ScaleFrom + (p.Scale - m_ScaleFrom) * e;
    Node()->SetLocalScale({k, k, k});
    if (engine::CanvasGroup* g = m_CanvasGroup.Get()) g->Alpha = m_FadeFrom + (p.Fade - m_FadeFrom) * e;
    m_Rise = m_RiseFrom + p.Offset * e;
    Node()->SetPosition(m_SpawnPosition + engine::Vec3{0, m_Rise, 0});
    if (t < 1.0f) return;
    // Taken before enterPhase sets m_Time to 0. Carrying the excess over keeps the total length
    // independent of the frame rate.
    const float over = m_Time - p.Duration;
    if (m_Phase == 2) {
      // Idle is set before the node is handed back; after Queue the node belongs to the pool and
      // is not touched again.
      m_Phase = -1;
      if (PoolManager* pool = PoolManager::Instance()) pool->Queue(ePoolType::CollectableEarnMessage, Node());
      return;
    }
    enterPhase(m_Phase + 1);
    m_Time = over;
  }
}

}  // namespace VantrelSDKSlim::Collectable
