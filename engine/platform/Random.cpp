#include "engine/platform/Random.h"

#include <chrono>
#include <random>

// Keep a + (b - a) * t as two roundings everywhere; a fused multiply-add would change the
// sequence of floats on compilers that contract by default.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace engine {

namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

Random& Random::Global() {
  static Random s_Global;
  return s_Global;
}

uint64_t Random::EntropySeed() {
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 1;
  try {
    std::random_device device;
    seed ^= (static_cast<uint64_t>(device()) << 32) | device();
  } catch (...) {
    // No entropy source: the clocks alone will do.
  }
  return seed;
}

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  m_State.Words[0] = static_cast<uint32_t>(a);
  m_State.Words[1] = static_cast<uint32_t>(a >> 32);
  m_State.Words[2] = static_cast<uint32_t>(b);
  m_State.Words[3] = static_cast<uint32_t>(b >> 32);
  if ((m_State.Words[0] | m_State.Words[1] | m_State.Words[2] | m_State.Words[3]) == 0) m_State.Words[0] = 1;
}

void Random::SetState(const State& state) {
  m_State = state;
  // The all-zero state would repeat zero for ever.
  if ((m_State.Words[0] | m_State.Words[1] | m_State.Words[2] | m_State.Words[3]) == 0) m_State.Words[0] = 1;
}

uint32_t Random::NextUInt32() {
  uint32_t* s = m_State.Words;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

uint32_t Random::Below(uint32_t n) {
  if (n == 0) return 0;
  // Lemire's multiply-and-reject: unbiased without a division in the common case.
  uint64_t m = static_cast<uint64_t>(NextUInt32()) * n;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < n) {
    const uint32_t threshold = (0u - n) % n;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextUInt32()) * n;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32);
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + Below(span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable, exactly.
  return static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
}

float Random::Value01Exclusive() { return static_cast<float>(NextUInt32() >> 8) * 0x1.0p-24f; }

float Random::Range(float a, float b) {
  const float t = Value();
  if (t >= 1.0f) return b;
  const double r = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * static_cast<double>(t);
  float out = static_cast<float>(r);
  const float lo = a < b ? a : b, hi = a < b ? b : a;
  if (out < lo) out = lo;
  if (out > hi) out = hi;
  return out;
}

}  // namespace engine
