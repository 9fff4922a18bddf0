// A 16-bit mono 24 kHz WAV file in memory, for tests that feed the audio loader.
#pragma once
#include <cstdint>
#include <string>

namespace tilefall::testing {

// The header declares `declaredFrames`; the data holds `frames` samples of `sample`.
inline std::string WavBytes(uint32_t declaredFrames, uint32_t frames, uint16_t sample) {
  std::string out;
  auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = declaredFrames * 2;
  out += "RIFF";
  u32(36 + bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);      // PCM
  u16(1);      // mono
  u32(24000);  // frames per second
  u32(48000);  // bytes per second
  u16(2);      // bytes per frame
  u16(16);     // bits per sample
  out += "data";
  u32(bytes);
  for (uint32_t i = 0; i < frames; ++i) u16(sample);
  return out;
}

}  // namespace tilefall::testing
