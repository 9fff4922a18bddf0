// Random: the one seedable source every draw goes through.
// Rules:
//  - The same seed gives the same sequence on every platform and compiler: the generator
//    (xoshiro128**, seeded through SplitMix64) and every conversion are written out here; no
//    standard distribution is used.
//  - Range(int a, int b) is in [a, b) and unbiased; it returns a when b <= a.
//  - Range(float a, float b) and Value() include both ends; Value01Exclusive() is in [0, 1).
//  - Shuffle is Fisher-Yates: every order equally likely.
// An instance is not thread-safe; Global() belongs to the main thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class Random {
 public:
  struct State {
    uint32_t Words[4];
    bool operator==(const State&) const = default;
  };

  static constexpr uint64_t kDefaultSeed = 0;

  Random() { Seed(kDefaultSeed); }
  explicit Random(uint64_t seed) { Seed(seed); }

  // The game-wide source; starts at kDefaultSeed until the app seeds it.
  static Random& Global();
  // A seed from the clock and the system's entropy, for runs without a fixed seed.
  static uint64_t EntropySeed();

  void Seed(uint64_t seed);
  State GetState() const { return m_State; }
  void SetState(const State& state);

  // Next raw 32-bit output.
  uint32_t NextUInt32();
  // Uniform in [0, n); 0 when n == 0.
  uint32_t Below(uint32_t n);

  int Range(int a, int b);
  float Range(float a, float b);
  float Value();
  float Value01Exclusive();
  bool Bool() { return (NextUInt32() >> 31) != 0; }

  template <class T>
  void Shuffle(std::span<T> items) {
    for (std::size_t i = items.size(); i > 1; --i) {
      std::size_t j = Below(static_cast<uint32_t>(i));
      using std::swap;
      swap(items[i - 1], items[j]);
    }
  }
  template <class T, class A>
  void Shuffle(std::vector<T, A>& items) {
    Shuffle(std::span<T>(items));
  }

 private:
  State m_State{};
};

}  // namespace engine
