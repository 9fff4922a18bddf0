// Slot layout of TweenManager, shared by its implementation files only.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine {

enum class TweenManager::Kind : uint8_t {
  FloatPtr, Float, Vec2, Vec3, Color, Rotation, RotationAdd, Gradient, Punch, Call, Sequence
};

namespace tween_detail {
constexpr uint32_t kNone = 0xFFFFFFFFu;

enum Flag : uint32_t {
  kAlive = 1u << 0,
  kStarted = 1u << 1,
  kPaused = 1u << 2,
  kNested = 1u << 3,      // driven by its sequence
  kHasTarget = 1u << 4,
  kHasOnUpdate = 1u << 5,
  kUnscaled = 1u << 6,
  kCompleting = 1u << 7,
  kFromSet = 1u << 8,     // start and end fixed by From(); nothing to capture at start
  kRelative = 1u << 9,
  kCurveEase = 1u << 10,
  kDone = 1u << 11,       // nested: reached its end in the current loop of its sequence
};
// Any of these sends a tween down the general path.
constexpr uint32_t kSlowMask = kAlive | kStarted | kPaused | kNested | kHasTarget | kHasOnUpdate | kCompleting | kCurveEase;
constexpr uint32_t kFastValue = kAlive | kStarted;

struct FloatAccess { std::function<float()> get; std::function<void(float)> set; };
struct Vec2Access { std::function<Vec2()> get; std::function<void(Vec2)> set; };
struct Vec3Access { std::function<Vec3()> get; std::function<void(Vec3)> set; };
struct ColorAccess { std::function<Color()> get; std::function<void(Color)> set; };
struct QuatAccess { std::function<Quat()> get; std::function<void(Quat)> set; };
struct ColorSink { std::function<void(Color)> set; };
using Access = std::variant<std::monostate, FloatAccess, Vec2Access, Vec3Access, ColorAccess, QuatAccess, ColorSink>;
}  // namespace tween_detail

// Touched by every update: one cache line.
struct TweenManager::Hot {
  float* ptr = nullptr;     // FloatPtr target
  float position = 0;       // seconds into the current loop
  float duration = 0;       // one loop; a sequence: its length
  float delay = 0;
  float delayElapsed = 0;
  float start = 0;          // float kinds
  float end = 0;            // float kinds; the raw end value until the start is captured
  int32_t loops = 1;        // -1: forever
  int32_t loopsDone = 0;
  uint32_t generation = 1;
  uint32_t flags = 0;
  uint32_t parent = tween_detail::kNone;
  Kind kind{};
  uint8_t ease = static_cast<uint8_t>(kDefaultEase);        // Ease
  uint8_t loopType = static_cast<uint8_t>(LoopType::Restart);  // LoopType
  uint8_t updateType = static_cast<uint8_t>(UpdateType::Normal);  // UpdateType
};

struct TweenManager::Step {
  float time = 0;
  uint32_t index = tween_detail::kNone;  // nested tween, or kNone for a callback
  uint32_t generation = 0;               // of the nested tween; a dropped one's slot may be reused
  std::function<void()> callback;
  bool fired = false;
};

// Everything else; lives in pages so that a running callback never moves.
struct TweenManager::Cold {
  std::function<void()> onStart, onUpdate, onComplete, onKill;
  std::function<void()> action;        // delayed call
  tween_detail::Access access;
  std::array<float, 4> start{};        // vector, colour and rotation kinds
  std::array<float, 4> end{};          // the raw end value until the start is captured
  std::array<float, 4> extra{};        // punch vector; added Euler rotation
  int vibrato = 10;
  float elasticity = 1;
  int intId = 0;
  bool hasIntId = false;
  bool hasStringId = false;
  std::string stringId;
  ObjectHandle target;
  AnimationCurve curve;
  std::unique_ptr<Gradient> gradient;  // kept across reuse
  std::vector<Step> steps;             // sequence, sorted by time (stable)
  float lastTweenStart = 0;            // where Join places the next tween
  int lockDepth = 0;                   // >0 while the sequence runs its steps: no new steps
};

constexpr uint32_t kColdPageShift = 8;
constexpr uint32_t kColdPageSize = 1u << kColdPageShift;

struct TweenManager::ColdPage {
  std::array<Cold, kColdPageSize> slots;
};

}  // namespace engine
