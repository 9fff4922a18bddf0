// Audio: sound sources as scene components.
// Rules:
//  - A source is data plus a play state (playing, paused, stopped); the mixer reads it. Until a
//    device backend exists nothing is heard, but the state behaves as it will then.
//  - Mute silences a source without touching its play state or volume.
//  - A source plays only while it is active and enabled: Play() on an inactive or disabled one
//    does nothing, and disabling a playing source stops it.
//  - Volume is kept in [0, 1].
// Main thread only.
#pragma once
#include <cstddef>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string Clip;  // clip asset name
  bool Mute = false;
  bool Loop = false;
  bool PlayOnAwake = false;

  float Volume() const { return m_Volume; }
  void SetVolume(float v);

  bool IsPlaying() const { return m_State == eState::Playing; }
  bool IsPaused() const { return m_State == eState::Paused; }

  // Starts from the beginning (or resumes a paused source).
  void Play();
  void Stop();
  void Pause();
  void UnPause();

  void OnEnable() override;
  void OnDisable() override;

  // Frames of the clip already played (the mixer advances it; Play() from stopped rewinds it).
  size_t PlayFrame() const { return m_Frame; }

 private:
  friend class AudioMixer;
  size_t m_Frame = 0;
  enum class eState { Stopped, Playing, Paused };
  float m_Volume = 1;
  eState m_State = eState::Stopped;
};

}  // namespace engine
