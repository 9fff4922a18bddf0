// The interface's shared look for the screens authored in code: the palette and the anchors.
#pragma once
#include "engine/base/Math.h"

namespace tilefall::look {

// One warm accent for the main action, a green for agreeing, ink for text on panels.
inline constexpr engine::Color kInk{0.18f, 0.14f, 0.3f, 1};
inline constexpr engine::Color kOrange{1.0f, 0.6f, 0.12f, 1};
inline constexpr engine::Color kGreen{0.3f, 0.78f, 0.3f, 1};
inline constexpr engine::Color kBlue{0.22f, 0.58f, 0.98f, 1};
inline constexpr engine::Color kPanel{1.0f, 0.98f, 0.95f, 1};
inline constexpr engine::Color kOutline{0.1f, 0.07f, 0.2f, 0.9f};

inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vec2 kTop{0.5f, 1};
inline constexpr engine::Vec2 kBottom{0.5f, 0};
inline constexpr engine::Vec2 kTopRight{1, 1};
inline constexpr engine::Vec2 kTopLeft{0, 1};
inline constexpr engine::Vec2 kLeft{0, 0.5f};
inline constexpr engine::Vec2 kRight{1, 0.5f};

}  // namespace tilefall::look
