/*
 * Starts, moves and fades short-lived particles held in one vector. Emit appends new ones at the
 * back, Update passes the unscaled delta to Step, and Step ages them and drops the expired. SizeOf
 * and AlphaOf derive the current look from age on request, so the stored start size stays
 * unchanged.
 */
#include "engine/ui/UiParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Random.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Accepts a range written either way round, so {20, 12} draws the same as {12, 20}.
float Between(Random& r, Vec2 range) { return range.x <= range.y ? r.Range(range.x, range.y) : r.Range(range.y, range.x); }

}  // namespace

int UiParticles::Emit(int count, Random& random) {
  const int cap = std::max(0, MaxParticles);
  if (m_Live.capacity() < static_cast<size_t>(cap)) m_Live.reserve(static_cast<size_t>(cap));
  const int n = std::clamp(count, 0, cap - LiveCount());
  constexpr float kDeg = 3.14159265358979f / 180.0f;
  for (int i = 0; i < n; ++i) {
    Particle p;
    const float spread = std::clamp(ConeAngle, 0.0f, 180.0f);
    // 90 degrees is straight up: a ConeAngle of 30 gives headings from 60 to 120.
    const float a = (90.0f + random.Range(-spread, spread)) * kDeg;
    const Vec2 dir{std::cos(a), std::sin(a)};
    const float r = ConeRadius > 0 ? random.Range(0.0f, ConeRadius) : 0.0f;
    const float ra = random.Range(0.0f, 360.0f) * kDeg;
    p.Position = Offset + Vec2{std::cos(ra) * r, std::sin(ra) * r};
    p.Velocity = dir * Between(random, StartSpeed);
    // The floor keeps the lifetime above zero, because SizeOf and AlphaOf divide by it.
    p.Lifetime = std::max(Between(random, StartLifetime), 1e-3f);
    p.Size = std::max(Between(random, StartSize), 0.0f);
    p.Rotation = random.Range(0.0f, 360.0f);
    p.Spin = SpinMax > 0 ? random.Range(-SpinMax, SpinMax) : 0.0f;
    m_Live.push_back(p);
  }
  return n;
}

float UiParticles::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
  // Size 20 with EndSizeFactor 0.5 is 15 at half life.
  return p.Size * (1.0f + (EndSizeFactor - 1.0f) * t);
}

float UiParticles::AlphaOf(const Particle& p) const {
  const float t = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
  // With FadeOut 0.3 a particle is opaque until 70% of its life, and at 85% its alpha is 0.15 /
  // 0.3 = 0.5.
  if (FadeOut <= 0 || t < 1.0f - FadeOut) return 1;
  return std::clamp((1.0f - t) / FadeOut, 0.0f, 1.0f);
}

void UiParticles::Step(float dt) {
  if (dt <= 0) return;
  // Mark-then-sweep: the order of the live ones stays as emitted.
  for (Particle& p : m_Live) {
    p.Age += dt;
    // Velocity changes before position, so the move already uses this step's gravity.
    p.Velocity = p.Velocity + Gravity * dt;
    p.Position = p.Position + p.Velocity * dt;
    p.Rotation += p.Spin * dt;
  }
  m_Live.erase(std::remove_if(m_Live.begin(), m_Live.end(), [](const Particle& p) { return p.Age >= p.Lifetime; }),
               m_Live.end());
}

void UiParticles::Update() {
  if (m_Live.empty()) return;
  const Time* t = Time::Current();
  Step(t ? t->UnscaledDeltaTime() : 0.0f);
}

}  // namespace engine
