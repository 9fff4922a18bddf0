// ParticleSystem: a small world-space emitter, simulated in fixed steps and drawn by the
// renderer as instanced meshes.
// Rules:
//  - Simulate(dt) advances in fixed steps of kStep; what is left over waits for the next call,
//    so one long call and many short ones give the same particles.
//  - Play() starts a cycle: Burst particles at once, then EmissionRate per second for Duration
//    (forever while Loop). Stop() ends emission; live particles finish unless cleared.
//  - Particles leave the node's position in a cone of SpreadAngle degrees around its up axis,
//    at StartSpeed less up to SpeedVariation of it, fall with Gravity (world units/s^2,
//    downwards), lose Drag of their speed per second and fade from StartColor to EndColor.
//    With a Palette each particle takes one of its colours instead of StartColor and fades
//    to that colour at EndColor's alpha.
//  - A particle is its mesh scaled by its size times Shape; its size goes from StartSize to
//    StartSize * EndSizeScale over its life. Spin (degrees/s) turns each particle about an
//    axis of its own.
//  - Blended effects are drawn over the scene without writing depth, so their fade shows;
//    the others are drawn opaque.
//  - The renderer advances every active, enabled system once per rendered frame.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 Position;
    Vec3 Velocity;
    float Age = 0;
    float Lifetime = 1;
    float Size = 0.2f;
    Vec3 SpinAxis{0, 1, 0};
    float Angle = 0;  // degrees about SpinAxis
    int Tint = -1;    // index into Palette; -1: StartColor
  };
  static constexpr float kStep = 1.0f / 60;

  bool PlayOnAwake = false;
  bool Loop = false;
  float Duration = 1;
  float EmissionRate = 20;
  int Burst = 0;
  int MaxParticles = 200;
  float StartLifetime = 1;
  float StartSpeed = 3;
  float StartSize = 0.2f;
  float EndSizeScale = 1;
  Vec3 Shape{1, 1, 1};
  float SpreadAngle = 30;
  float SpeedVariation = 0;  // 0..1
  float Gravity = 9.81f;
  float Drag = 0;
  float Spin = 0;
  Color StartColor = Color::White();
  Color EndColor{1, 1, 1, 0};
  std::vector<Color> Palette;
  bool Blended = false;
  std::string Mesh = "Sphere";
  uint32_t Seed = 1;
  // The renderer advances every effect by the time between rendered frames, unless the effect's
  // owner steps it itself (on a fixed clock, or frozen while stopped).
  bool SimulatedByOwner = false;

  ParticleSystem();
  void Awake() override;
  void Play();
  void Stop(bool clear = false);
  bool IsPlaying() const { return m_Playing; }
  // Playing or still showing particles.
  bool IsAliveNow() const { return m_Playing || !m_Particles.empty(); }
  void Simulate(float dt);

  const std::vector<Particle>& Particles() const { return m_Particles; }
  int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  Quat RotationOf(const Particle& p) const;

 private:
  void step();
  void emit(int count);
  float random01();

  std::vector<Particle> m_Particles;
  bool m_Playing = false;
  float m_CycleTime = 0;
  float m_EmitCarry = 0;
  float m_Accumulator = 0;
  uint32_t m_Rng = 1;
};

}  // namespace engine
