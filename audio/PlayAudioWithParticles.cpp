#include "audio/PlayAudioWithParticles.h"

#include "engine/scene/SceneNode.h"

namespace tilefall {

void PlayAudioWithParticles::SetRefs() {
  if (!Particles) Particles = Node()->GetComponent<engine::ParticleSystem>();
  if (!Audio) Audio = Node()->GetComponent<engine::AudioSource>();
}

// A burst already running when the node comes back is not a new one.
void PlayAudioWithParticles::OnEnable() { m_WasPlaying = Particles && Particles->IsPlaying(); }

void PlayAudioWithParticles::Update() {
  const bool playing = Particles && Particles->IsPlaying();
  if (playing && !m_WasPlaying && Audio) Audio->Play();
  m_WasPlaying = playing;
}

}  // namespace tilefall
