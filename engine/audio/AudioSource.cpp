/*
 * Switches a source between stopped, playing and paused; the mixer acts on that state and advances
 * m_Frame.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetVolume(float v) { m_Volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : m_Volume; }

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  // Only a paused source keeps its position; Play() on one already playing starts it over.
  if (m_State != eState::Paused) m_Frame = 0;
  m_State = eState::Playing;
}

void AudioSource::Stop() { m_State = eState::Stopped; }

void AudioSource::Pause() {
  if (m_State == eState::Playing) m_State = eState::Paused;
}

void AudioSource::UnPause() {
  if (m_State == eState::Paused && IsActiveAndEnabled()) m_State = eState::Playing;
}

void AudioSource::OnEnable() {
  if (PlayOnAwake) Play();
}

void AudioSource::OnDisable() { m_State = eState::Stopped; }

}  // namespace engine
