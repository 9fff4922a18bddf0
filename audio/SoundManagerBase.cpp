/*
 * Drives three audio sources from mute flags that are not cached here: reads and writes go to the
 * storage singleton, and the sources are then brought in line with it. Effects share one helper
 * that restarts their source at a volume derived from the level captured at wake-up, so waking has
 * to come before the first effect. Music keeps whatever volume its source has.
 */
#include "audio/SoundManagerBase.h"

#include <cmath>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "audio/SoundManager.h"

namespace VantrelSDKSlim::SoundManagerV1 {

using GameManagerV1::GameManagerBase;

// Without storage this reads as not muted, so sound stays on.
bool SoundManagerBase::IsMusicMuted() const {
  StorageManagerBase* storage = StorageManagerBase::Instance();
  return storage && storage->IsMusicMuted();
}
void SoundManagerBase::SetIsMusicMuted(bool v) {
  if (StorageManagerBase* storage = StorageManagerBase::Instance()) storage->SetIsMusicMuted(v);
}
bool SoundManagerBase::IsSFXMuted() const {
  StorageManagerBase* storage = StorageManagerBase::Instance();
  return storage && storage->IsSFXMuted();
}
void SoundManagerBase::SetIsSFXMuted(bool v) {
  if (StorageManagerBase* storage = StorageManagerBase::Instance()) storage->SetIsSFXMuted(v);
}

void SoundManagerBase::OnAwakeEvent() {
  Singleton<SoundManager>::OnAwakeEvent();
  // Read before any one-shot overwrites the source's volume; a later read would take a scaled
  // value as the base.
  if (SFXGameAudioSource) m_GameBaseVolume = SFXGameAudioSource->Volume();
  if (SFXUIAudioSource) m_UIBaseVolume = SFXUIAudioSource->Volume();
  UpdateAudioSourcesMuteState();  // the stored choice holds from the first frame
}

void SoundManagerBase::Start() {}

// Subscribed only while enabled. The handler is empty here but virtual, so a derived class can
// react to resets by overriding it.
void SoundManagerBase::OnEnable() { GameManagerBase::OnGameReset.Add(this, &SoundManagerBase::OnGameReset); }
void SoundManagerBase::OnDisable() { GameManagerBase::OnGameReset.Remove(this, &SoundManagerBase::OnGameReset); }

void SoundManagerBase::OnGameReset() {}

void SoundManagerBase::UpdateAudioSourcesMuteState() {
  const bool music = IsMusicMuted();
  const bool sfx = IsSFXMuted();
  if (MusicSource) MusicSource->Mute = music;
  if (SFXGameAudioSource) SFXGameAudioSource->Mute = sfx;
  if (SFXUIAudioSource) SFXUIAudioSource->Mute = sfx;
}

void SoundManagerBase::playOneShot(engine::AudioSource* source, const std::string& clip, float scale,
                                   float baseVolume) {
  if (!source || clip.empty()) return;
  source->Stop();  // Play() on a paused source would resume the old clip
  source->Clip = clip;
  source->Loop = false;
  // Scaling from the base keeps calls from compounding: base 0.8 at scale 0.5 gives 0.4 every
  // time, not 0.4 and then 0.2.
  source->SetVolume(baseVolume * scale);
  source->Play();
}

void SoundManagerBase::PlayUIClickSound() {
  if (SFXUIAudioSource) playOneShot(SFXUIAudioSource.Get(), UIClickSFX, 1.0f, m_UIBaseVolume);
}

void SoundManagerBase::PlaySFX(const std::string& i_AudioClip, float i_VolumeScale) {
  // NaN fails the comparison too.
  if (!(i_VolumeScale > 0.0f)) return;
  playOneShot(SFXGameAudioSource.Get(), i_AudioClip, i_VolumeScale, m_GameBaseVolume);
}

void SoundManagerBase::PlayMusic(const std::string& i_AudioClip) {
  if (MusicSource) MusicSource->Clip = i_AudioClip;
  PlayMusic();
}

void SoundManagerBase::PlayMusic() {
  if (MusicSource) MusicSource->Play();
}

void SoundManagerBase::ToggleMusicMute() { SetMusicMute(!IsMusicMuted()); }
void SoundManagerBase::SetMusicMute(bool i_IsMute) {
  // Storage is written first because the update below reads the flag back from it.
  SetIsMusicMuted(i_IsMute);
  UpdateAudioSourcesMuteState();
}
void SoundManagerBase::ToggleSFXMute() { SetSFXMute(!IsSFXMuted()); }
void SoundManagerBase::SetSFXMute(bool i_IsMute) {
  SetIsSFXMuted(i_IsMute);
  UpdateAudioSourcesMuteState();
}

}  // namespace VantrelSDKSlim::SoundManagerV1
