// Audio mixing and the output device.
// Rules:
//  - Clips are 48 kHz stereo float PCM. AudioClips loads "<root>/audio/<name>.wav" (any format
//    SDL reads, converted on load) or takes clips made in code; a missing, unreadable or empty
//    file is reported once as an error line naming it, and that clip plays as silence.
//  - AudioMixer::Mix adds every playing, unmuted source's clip at its volume into the buffer
//    and advances each playing source (muted ones too, so unmuting resumes in step); a source
//    that reaches its clip's end loops or stops.
//  - AudioDevice opens SDL's default output and keeps about 60 ms queued, mixing on the main
//    thread once per frame (no audio-thread callback touches the scene). Without a device the
//    game runs silent after one line saying so.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class AudioSource;

struct AudioClipData {
  static constexpr int kSampleRate = 48000;
  std::vector<float> Samples;  // interleaved left, right
  size_t Frames() const { return Samples.size() / 2; }
};

class AudioClips {
 public:
  static AudioClips& Instance();
  void SetRoot(std::filesystem::path root) { m_Root = std::move(root); }
  // The clip of that name, loaded on first use; nullptr when it cannot be read.
  const AudioClipData* Get(const std::string& name);
  void Add(const std::string& name, AudioClipData clip);
  void Clear() { m_Clips.clear(); }

 private:
  std::filesystem::path m_Root;
  std::map<std::string, std::unique_ptr<AudioClipData>> m_Clips;  // null: failed once, not retried
};

class AudioMixer {
 public:
  // Writes `frames` stereo frames into `out` (2 x frames floats).
  void Mix(Scene& scene, float* out, int frames);

 private:
  std::vector<AudioSource*> m_Sources;
};

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // False (and a reason) when no output is available; the game then runs silent.
  bool Open(std::string* why);
  bool IsOpen() const { return m_Device != 0; }
  // Once per frame: tops the device's queue up from the mixer.
  void Pump(Scene& scene);

 private:
  uint32_t m_Device = 0;
  AudioMixer m_Mixer;
  std::vector<float> m_Buffer;
};

}  // namespace engine
