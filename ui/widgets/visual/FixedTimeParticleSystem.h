// Steps a particle effect (and the effects below it) by the physics step while playing, so it
// runs the same at any frame rate; stopping freezes it where it is.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

class FixedTimeParticleSystem : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> ps;  // this node's effect when unset

  void Awake() override;
  void FixedUpdate() override;
  void Play();
  void Stop();
  bool IsPlaying() const { return m_IsPlaying; }

 private:
  template <class Fn>
  void forEach(Fn fn) const;
  bool m_IsPlaying = false;
};
