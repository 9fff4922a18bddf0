// UiParticles: a burst of sprite quads drawn in the UI layer, in the canvas order of its node,
// so confetti, coin sprays and unlock sparkles show above the screens they belong to (world
// particles draw before every canvas).
// Rules:
//  - Particles live in the node's canvas-local space (canvas units, relative to its pivot) and
//    move on unscaled time, so a paused game (time scale 0) still finishes its burst.
//  - Emit(n) starts n particles at once, each with a start lifetime, size and speed drawn from
//    its range, a direction within ConeAngle of the node's up (+y), from a point within
//    ConeRadius of Offset. Draws come from the given source, on the main thread.
//  - The pool holds at most MaxParticles; a burst beyond it starts what fits. Its storage is
//    taken once, so bursts allocate nothing after the first.
//  - Colour over life: Tint, fading to transparent over the last FadeOut share of a life, and
//    shrinking to EndSizeFactor of the start size.
//  - Deactivating the node clears its particles.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Ui.h"

namespace engine {

class Random;

class UiParticles : public Graphic {
 public:
  UiParticles() : Graphic(Kind::Particles) {}
  struct Particle {
    Vec2 Position;
    Vec2 Velocity;
    float Age = 0;
    float Lifetime = 1;
    float Size = 10;
    float Rotation = 0;  // degrees
    float Spin = 0;      // degrees per second
  };

  std::string Sprite;  // empty: plain quads
  int MaxParticles = 64;
  Vec2 StartLifetime{0.6f, 1.0f};
  Vec2 StartSize{12, 20};  // canvas units
  Vec2 StartSpeed{200, 400};  // canvas units per second
  Vec2 Gravity{0, -600};
  float ConeAngle = 30;  // degrees either side of up; 180 is every way
  float ConeRadius = 0;
  Vec2 Offset{};
  float SpinMax = 0;  // degrees per second, drawn in [-SpinMax, SpinMax]
  float FadeOut = 0.3f;
  float EndSizeFactor = 1;

  // Starts `count` particles (at most what the pool still holds); returns how many started.
  int Emit(int count, Random& random);
  void Clear() { m_Live.clear(); }
  int LiveCount() const { return static_cast<int>(m_Live.size()); }
  const std::vector<Particle>& Particles() const { return m_Live; }
  // Size and alpha factor of a particle now.
  float SizeOf(const Particle& p) const;
  float AlphaOf(const Particle& p) const;
  // Advances every particle; the component's Update calls it with the unscaled delta.
  void Step(float dt);

  void Update() override;
  void OnDisable() override { Clear(); }

 private:
  std::vector<Particle> m_Live;
};

}  // namespace engine
