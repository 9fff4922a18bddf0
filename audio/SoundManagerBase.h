// Sound manager: the scene's three audio sources (music, game effects, interface effects) and
// the player's two mute choices, which live in storage and so survive restarts.
// Rules:
//  - The music source follows IsMusicMuted; both effect sources follow IsSFXMuted. The flags are
//    applied at wake-up and on every change; a missing source is skipped.
//  - Clips are asset names (engine::AudioClips); an unreadable clip plays as silence.
//  - One-shots restart their source: effects do not overlap on one source.
// Main thread only.
#pragma once
#include <string>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Object.h"

namespace VantrelSDKSlim {

class SoundManager;

namespace SoundManagerV1 {

class SoundManagerBase : public Singleton<SoundManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::SoundManager);

  engine::Ref<engine::AudioSource> MusicSource;
  engine::Ref<engine::AudioSource> SFXGameAudioSource;
  engine::Ref<engine::AudioSource> SFXUIAudioSource;
  std::string UIClickSFX;

  // The stored flags of the same names.
  bool IsMusicMuted() const;
  void SetIsMusicMuted(bool v);
  bool IsSFXMuted() const;
  void SetIsSFXMuted(bool v);

  void OnAwakeEvent() override;
  void Start() override;
  void OnDisable() override;
  void OnEnable() override;
  virtual void OnGameReset();
  virtual void PlayUIClickSound();
  virtual void PlaySFX(const std::string& i_AudioClip, float i_VolumeScale);
  virtual void PlayMusic(const std::string& i_AudioClip);
  virtual void PlayMusic();
  virtual void ToggleMusicMute();
  virtual void SetMusicMute(bool i_IsMute);
  virtual void ToggleSFXMute();
  virtual void SetSFXMute(bool i_IsMute);

 protected:
  void UpdateAudioSourcesMuteState();

 private:
  // Plays `clip` once on `source` at its authored volume times `scale`.
  void playOneShot(engine::AudioSource* source, const std::string& clip, float scale, float baseVolume);

  // Authored volumes of the effect sources, read at wake-up; one-shots scale from these.
  float m_GameBaseVolume = 1;
  float m_UIBaseVolume = 1;
};

}  // namespace SoundManagerV1
}  // namespace VantrelSDKSlim
