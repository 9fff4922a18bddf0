/*
 * Runs a particle emitter on a fixed clock. Simulate turns elapsed time into whole steps; a step
 * moves, ages and removes the live particles, then emits new ones from the node's current position
 * and rotation. Play restarts the cycle, the emission carry and the random sequence, but leaves
 * live particles and the time left over in place. Colour, size and rotation are worked out from a
 * particle's state when asked for.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneNode.h"

namespace engine {

// Room for the default most particles is taken when the system is built, not when it first
// wakes: a pooled effect is built inactive and wakes in play (a splash at a first death).
ParticleSystem::ParticleSystem() { m_Particles.reserve(static_cast<size_t>(MaxParticles)); }

void ParticleSystem::Awake() {
  // A larger MaxParticles set at authoring takes its room here; emitting allocates nothing.
  m_Particles.reserve(static_cast<size_t>(std::max(MaxParticles, 0)));
  if (PlayOnAwake) Play();
}

void ParticleSystem::Play() {
  m_Playing = true;
  m_CycleTime = 0;
  m_EmitCarry = 0;
  // Xorshift stays at zero for ever once its state is zero, so a Seed of 0 is replaced by 1.
  m_Rng = Seed ? Seed : 1;
  emit(Burst);
}

void ParticleSystem::Stop(bool clear) {
  m_Playing = false;
  if (clear) m_Particles.clear();
}

float ParticleSystem::random01() {
  // xorshift32: cheap, seedable, the same sequence on every platform.
  m_Rng ^= m_Rng << 13;
  m_Rng ^= m_Rng >> 17;
  m_Rng ^= m_Rng << 5;
  // The top 24 bits fit a float exactly, so the result lies in 0 up to but not including 1;
  // converting all 32 bits could round up to 1.
  return static_cast<float>(m_Rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int count) {
  if (m_Particles.capacity() < static_cast<size_t>(std::max(MaxParticles, 0))) m_Particles.reserve(static_cast<size_t>(std::max(MaxParticles, 0)));
  const SceneNode* node = Node();
  const Vec3 origin = node ? node->Position() : Vec3{};
  const Quat rotation = node ? node->Rotation() : Quat::Identity();
  for (int i = 0; i < count && ParticleCount() < MaxParticles; ++i) {
    const float spread = std::clamp(SpreadAngle, 0.0f, 180.0f) * kDeg2Rad;
    // The square root evens out the density over the cone; a plain random tilt would crowd
    // particles near the axis.
    const float tilt = spread * std::sqrt(random01()), around = 2 * 3.14159265f * random01();
    const Vec3 local{std::sin(tilt) * std::cos(around), std::cos(tilt), std::sin(tilt) * std::sin(around)};
    // Draws that plain effects never make, so their particles stay as they were.
    const float speed = SpeedVariation > 0 ? StartSpeed * (1 - std::min(SpeedVariation, 1.0f) * random01()) : StartSpeed;
    Particle p{origin, rotation * local * speed, 0, std::max(StartLifetime, kStep), StartSize};
    if (Spin != 0) {
      const float a = 2 * 3.14159265f * random01(), z = 2 * random01() - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
      p.SpinAxis = {r * std::cos(a), z, r * std::sin(a)};
      p.Angle = 360 * random01();
    }
    if (!Palette.empty())
      p.Tint = std::min(static_cast<int>(random01() * static_cast<float>(Palette.size())), static_cast<int>(Palette.size()) - 1);
    m_Particles.push_back(p);
  }
}

void ParticleSystem::step() {
  // The share of speed kept per step: Drag 6 gives 1 - 6/60 = 0.9. The clamp makes a very large
  // Drag stop particles instead of reversing them.
  const float keep = std::clamp(1 - Drag * kStep, 0.0f, 1.0f);
  for (Particle& p : m_Particles) {
    p.Velocity.y -= Gravity * kStep;
    p.Velocity = p.Velocity * keep;
    p.Position += p.Velocity * kStep;
    p.Angle += Spin * kStep;
    p.Age += kStep;
  }
  // Removing the dead before emitting frees their places under MaxParticles within the same step.
  std::erase_if(m_Particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
  if (!m_Playing) return;
  // Fractions carry over between steps: at 20 per second a step adds 1/3, so about every third
  // step emits one particle.
  m_EmitCarry += std::max(EmissionRate, 0.0f) * kStep;
  const int n = static_cast<int>(m_EmitCarry);
  m_EmitCarry -= static_cast<float>(n);
  emit(n);
  m_CycleTime += kStep;
  if (m_CycleTime + 1e-6f >= Duration) {
    if (Loop) {
      m_CycleTime = 0;
      emit(Burst);
    } else {
      m_Playing = false;
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) return;
  m_Accumulator += dt;
  // The tolerance lets a sum that rounding left just short of a step still count as one. The
  // remainder may then dip below zero, which is corrected after the loop.
  while (m_Accumulator + 1e-6f >= kStep) {
    m_Accumulator -= kStep;
    step();
  }
  if (m_Accumulator < 0) m_Accumulator = 0;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float t = p.Lifetime > 0 ? p.Age / p.Lifetime : 1;
  if (p.Tint < 0 || p.Tint >= static_cast<int>(Palette.size())) return Color::Lerp(StartColor, EndColor, t);
  const Color c = Palette[static_cast<size_t>(p.Tint)];
  return Color::Lerp(c, {c.r, c.g, c.b, EndColor.a}, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return LerpUnclamped(p.Size, p.Size * EndSizeScale, Clamp01(p.Lifetime > 0 ? p.Age / p.Lifetime : 1));
}

Quat ParticleSystem::RotationOf(const Particle& p) const {
  return p.Angle != 0 ? Quat::AngleAxis(p.Angle, p.SpinAxis) : Quat::Identity();
}

}  // namespace engine
