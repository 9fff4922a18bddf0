/*
 * Turns WAV files into stereo float clips and sums the scene's playing sources into blocks for the
 * output device. Pump drives the work: it asks SDL how much sound is still queued, has Mix produce
 * the shortfall and queues the result. Mix finds clips by name in the AudioClips cache, which
 * reads the disk on a first request, and moves the play positions of the sources. The root must be
 * set before a file is first asked for, because a failed load is remembered.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// 48000 * 60 / 1000 = 2880 frames.
constexpr int kQueueFrames = AudioClipData::kSampleRate * 60 / 1000;

std::unique_ptr<AudioClipData> LoadWav(const std::filesystem::path& file) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) return nullptr;
  if (!data || length == 0) {
    SDL_FreeWAV(data);
    SDL_SetError("no samples");
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, AudioClipData::kSampleRate) < 0) {
    SDL_FreeWAV(data);
    return nullptr;
  }
  // SDL converts in place, so the buffer must hold the largest intermediate stage, len_mult times
  // the input.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  auto clip = std::make_unique<AudioClipData>();
  clip->Samples.resize(bytes / sizeof(float));
  std::memcpy(clip->Samples.data(), work.data(), clip->Samples.size() * sizeof(float));
  return clip;
}
}  // namespace

AudioClips& AudioClips::Instance() {
  static AudioClips clips;
  return clips;
}

const AudioClipData* AudioClips::Get(const std::string& name) {
  auto it = m_Clips.find(name);
  if (it != m_Clips.end()) return it->second.get();
  std::filesystem::path file = m_Root / "audio" / (name + ".wav");
  // Drops any older SDL error, so the reason logged below belongs to this load.
  SDL_ClearError();
  auto clip = LoadWav(file);
  if (clip && clip->Frames() == 0) {
    clip.reset();
    SDL_SetError("no whole frame");
  }
  // An Error, so the line shows even with the game's logging off: the game then runs silent.
  if (!clip) {
    const std::string why = SDL_GetError();
    Log::Error("audio: cannot read clip \"" + name + "\" from " + file.string() + (why.empty() ? "" : ": " + why) +
               "; it plays as silence");
  }
  const AudioClipData* raw = clip.get();
  // A null is stored too, which keeps a bad file from being read and logged again on every Mix.
  m_Clips[name] = std::move(clip);
  return raw;
}

void AudioClips::Add(const std::string& name, AudioClipData clip) {
  // Replaces an earlier clip or a remembered failure; pointers Get gave out for the old clip die
  // here.
  m_Clips[name] = std::make_unique<AudioClipData>(std::move(clip));
}

void AudioMixer::Mix(Scene& scene, float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  m_Sources.clear();
  for (int i = 0; i < scene.RootCount(); ++i) {
    auto part = scene.GetRoot(i)->GetComponentsInChildren<AudioSource>();
    m_Sources.insert(m_Sources.end(), part.begin(), part.end());
  }
  for (AudioSource* s : m_Sources) {
    if (!s->IsPlaying() || s->Clip.empty()) continue;
    const AudioClipData* clip = AudioClips::Instance().Get(s->Clip);
    if (!clip || clip->Frames() == 0) {
      s->Stop();
      continue;
    }
    const float gain = s->Mute ? 0.0f : s->Volume();
    for (int f = 0; f < frames; ++f) {
      // Tested before reading, so a clip that ends exactly with the block stops or wraps on the
      // next Mix. A looping 100-frame clip at frame 90 fills 20 frames with 90..99, then 0..9.
      if (s->m_Frame >= clip->Frames()) {
        if (!s->Loop) {
          s->Stop();
          break;
        }
        s->m_Frame = 0;
      }
      out[2 * f] += clip->Samples[2 * s->m_Frame] * gain;
      out[2 * f + 1] += clip->Samples[2 * s->m_Frame + 1] * gain;
      ++s->m_Frame;
    }
  }
}

AudioDevice::~AudioDevice() {
  if (m_Device) SDL_CloseAudioDevice(m_Device);
}

bool AudioDevice::Open(std::string* why) {
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioClipData::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // Allowing no changes makes SDL convert to the hardware's format itself. The callback stays
  // null, which SDL_QueueAudio requires.
  m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!m_Device) {
    if (why) *why = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(m_Device, 0);
  return true;
}

void AudioDevice::Pump(Scene& scene) {
  if (!m_Device) return;
  // SDL counts bytes, 8 per stereo frame: 15360 queued bytes are 1920 frames, so 960 more are
  // mixed.
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(m_Device) / (2 * sizeof(float)));
  const int frames = kQueueFrames - queued;
  if (frames <= 0) return;
  m_Buffer.resize(static_cast<size_t>(frames) * 2);
  m_Mixer.Mix(scene, m_Buffer.data(), frames);
  SDL_QueueAudio(m_Device, m_Buffer.data(), static_cast<Uint32>(m_Buffer.size() * sizeof(float)));
}

}  // namespace engine
