// Plays an audio source each time a particle system on the same node starts a burst, so an
// effect's sound needs no call from the code that plays the particles.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/base/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

namespace tilefall {

class PlayAudioWithParticles : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> Particles;
  engine::Ref<engine::AudioSource> Audio;

  // Takes the node's own particle system and audio source where none is set.
  void SetRefs() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool m_WasPlaying = false;
};

}  // namespace tilefall
