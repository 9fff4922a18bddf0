// Colour gradient: colour keys (rgb + time) and alpha keys (alpha + time), evaluated separately.
// Rules:
//  - At most kMaxKeys of each kind (extra keys are dropped); keys are kept sorted by time.
//  - Before the first key and after the last the end key holds (clamped).
//  - Blend mode Blend interpolates linearly between neighbouring keys; Fixed holds each key's
//    value over the interval that ends at the key (so a key marks the right edge of its band).
//  - No keys of a kind reads as white / opaque. A default gradient is plain white.
//  - Fixed-size storage: copying a gradient never allocates.
#pragma once
#include <array>
#include <span>

#include "engine/base/Math.h"

namespace engine {

struct GradientColorKey {
  Color color;  // alpha ignored
  float time = 0;
};
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  static constexpr int kMaxKeys = 8;

  Gradient() = default;
  Gradient(std::span<const GradientColorKey> colors, std::span<const GradientAlphaKey> alphas,
           GradientMode mode = GradientMode::Blend) {
    SetKeys(colors, alphas);
    m_Mode = mode;
  }

  Color Evaluate(float time) const;

  void SetKeys(std::span<const GradientColorKey> colors, std::span<const GradientAlphaKey> alphas);
  GradientMode Mode() const { return m_Mode; }
  void SetMode(GradientMode mode) { m_Mode = mode; }

  std::span<const GradientColorKey> ColorKeys() const { return {m_Colors.data(), static_cast<size_t>(m_ColorCount)}; }
  std::span<const GradientAlphaKey> AlphaKeys() const { return {m_Alphas.data(), static_cast<size_t>(m_AlphaCount)}; }

  // Two keys from `a` to `b` over [0, 1], alpha included.
  static Gradient TwoColors(Color a, Color b);

 private:
  std::array<GradientColorKey, kMaxKeys> m_Colors{};
  std::array<GradientAlphaKey, kMaxKeys> m_Alphas{};
  int m_ColorCount = 0;
  int m_AlphaCount = 0;
  GradientMode m_Mode = GradientMode::Blend;
};

}  // namespace engine
