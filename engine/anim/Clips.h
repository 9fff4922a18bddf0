// Procedural clips for the humanoid skeleton (Skeleton::Humanoid bone order).
// Clips loop; every clip repeats after kClipPeriod seconds, so time may be wrapped by it.
// RootOffset is authored for a 1 m figure (see Skeleton::PoseScale).
#pragma once
#include "engine/anim/Skeleton.h"
#include "engine/assets/EnumNames.h"

namespace engine {

enum class ClipKind { Stand, StandPose, Run, Dance, Finish, Win, Lie };
TF_ENUM_NAMES(ClipKind, Stand, StandPose, Run, Dance, Finish, Win, Lie)

inline constexpr float kClipPeriod = 20.0f;

int ClipVariantCount(ClipKind kind);
// Writes every humanoid bone of `out` (resized once if it is too small); variant wraps modulo
// the count, negative ones included. Non-finite time reads as 0.
void EvaluateClip(ClipKind kind, int variant, float time, Pose& out);

}  // namespace engine
