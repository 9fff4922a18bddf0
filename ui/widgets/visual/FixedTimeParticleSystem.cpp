/*
 * Takes over the clock of a particle effect and its child effects: Awake claims them from the
 * renderer, Play restarts them, and FixedUpdate advances them while m_IsPlaying is set.
 */
#include "ui/widgets/visual/FixedTimeParticleSystem.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"

// Children are collected anew on each call; without a root effect nothing runs.
template <class Fn>
void FixedTimeParticleSystem::forEach(Fn fn) const {
  engine::ParticleSystem* root = ps.Get();
  if (!root) return;
  for (engine::ParticleSystem* p : root->Node()->GetComponentsInChildren<engine::ParticleSystem>(true)) fn(*p);
}

void FixedTimeParticleSystem::Awake() {
  if (!ps) ps = Node()->GetComponent<engine::ParticleSystem>();
  // Only this clock moves them; the renderer's would step them twice and never freeze them.
  forEach([](engine::ParticleSystem& p) { p.SimulatedByOwner = true; });
}

void FixedTimeParticleSystem::Play() {
  forEach([](engine::ParticleSystem& p) {
    p.Stop(true);
    p.Play();
  });
  // Stays false without an effect, so IsPlaying does not report playback that cannot happen.
  m_IsPlaying = ps.Get() != nullptr;
}

void FixedTimeParticleSystem::Stop() { m_IsPlaying = false; }

void FixedTimeParticleSystem::FixedUpdate() {
  const engine::Time* time = engine::Time::Current();
  if (!m_IsPlaying || !time) return;
  const float step = time->FixedDeltaTime();
  forEach([step](engine::ParticleSystem& p) { p.Simulate(step); });
}
