/*
 * Builds the humanoid's bone table and turns a pose, given as one local rotation per bone, into
 * world joints, rotations and centres. World placement is a single forward pass in which each
 * child reads its parent's finished result, so parents must precede children in the table.
 * Blending works on local rotations, before any world placement. Missing bones read as identity in
 * both steps, so a short pose still gives a full result.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>

namespace engine {

namespace {

// One bad component would spread through the chain to every child bone, so ComputeWorld tests the
// whole rotation and falls back to identity.
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

}  // namespace

Skeleton Skeleton::Humanoid(float height) {
  const float h = std::isfinite(height) && height > 0.01f ? height : 1.0f;
  // Mass follows volume: at height 2 lengths double but masses grow eightfold, so the hips go from
  // 3 to 24.
  const float m = h * h * h;
  const Vec3 up{0, 1, 0}, down{0, -1, 0};
  auto bone = [&](const char* name, int parent, MuscleGroup group, Vec3 joint, Vec3 dir, float length, float radius,
                  float mass, float swing, float twist) {
    BoneDef b;
    b.Name = name;
    b.Parent = parent;
    b.Group = group;
    b.Joint = joint * h;
    b.Direction = dir;
    b.Length = length * h;
    b.Radius = radius * h;
    b.Mass = mass * m;
    b.SwingLimit = swing;
    b.TwistLimit = twist;
    return b;
  };
  // A chunky figure: big torso and head, short limbs. Heights at h = 1: hip joints 0.38, knees
  // 0.19, soles 0, shoulders 0.77, crown 1.0.
  Skeleton s;
  s.PoseScale = h;
  // Parents are named by their index in this list, so its order must match the bone constants,
  // with each parent ahead of its children. Joints are offsets from the parent's joint: the
  // shoulders sit at 0.4 + 0.18 + 0.19 = 0.77.
  s.Bones = {
      bone("Hips", -1, MuscleGroup::Hips, {0, 0.4f, 0}, up, 0.22f, 0.11f, 3.0f, 30, 20),
      bone("Spine", Hips, MuscleGroup::Spine, {0, 0.18f, 0}, up, 0.24f, 0.12f, 3.0f, 35, 25),
      bone("Head", Spine, MuscleGroup::Head, {0, 0.22f, 0}, up, 0.2f, 0.1f, 1.2f, 45, 45),
      bone("UpperArmL", Spine, MuscleGroup::Arm, {-0.19f, 0.19f, 0}, down, 0.19f, 0.05f, 0.5f, 120, 60),
      bone("LowerArmL", UpperArmL, MuscleGroup::Arm, {0, -0.17f, 0}, down, 0.18f, 0.045f, 0.4f, 100, 15),
      bone("UpperArmR", Spine, MuscleGroup::Arm, {0.19f, 0.19f, 0}, down, 0.19f, 0.05f, 0.5f, 120, 60),
      bone("LowerArmR", UpperArmR, MuscleGroup::Arm, {0, -0.17f, 0}, down, 0.18f, 0.045f, 0.4f, 100, 15),
      bone("UpperLegL", Hips, MuscleGroup::Leg, {-0.085f, -0.02f, 0}, down, 0.2f, 0.07f, 1.0f, 70, 20),
      bone("LowerLegL", UpperLegL, MuscleGroup::Leg, {0, -0.19f, 0}, down, 0.19f, 0.065f, 0.8f, 90, 10),
      bone("UpperLegR", Hips, MuscleGroup::Leg, {0.085f, -0.02f, 0}, down, 0.2f, 0.07f, 1.0f, 70, 20),
      bone("LowerLegR", UpperLegR, MuscleGroup::Leg, {0, -0.19f, 0}, down, 0.19f, 0.065f, 0.8f, 90, 10),
  };
  return s;
}

int Skeleton::Find(std::string_view name) const {
  for (size_t i = 0; i < Bones.size(); ++i)
    if (Bones[i].Name == name) return static_cast<int>(i);
  return -1;
}

void Pose::SetIdentity() {
  RootOffset = {};
  for (Quat& q : Local) q = Quat::Identity();
}

// The caller provides room in out for one entry per bone of the skeleton; the pose may hold fewer.
void ComputeWorld(const Skeleton& s, const Pose& p, Vec3 rootPosition, Quat rootRotation, BoneWorld* out) {
  if (!out) return;
  const Quat root = Finite(rootRotation) ? rootRotation.Normalized() : Quat::Identity();
  // Root offsets are authored for a 1 m figure, so a hop of 0.12 lifts a 2 m one by 0.24.
  const float scale = std::isfinite(s.PoseScale) ? s.PoseScale : 1.0f;
  const Vec3 offset = std::isfinite(p.RootOffset.x) && std::isfinite(p.RootOffset.y) && std::isfinite(p.RootOffset.z)
                          ? p.RootOffset * scale
                          : Vec3{};
  for (size_t i = 0; i < s.Bones.size(); ++i) {
    const BoneDef& b = s.Bones[i];
    Quat local = i < p.Local.size() && Finite(p.Local[i]) ? p.Local[i] : Quat::Identity();
    BoneWorld& w = out[i];
    // Parents come first; a bad parent index is treated as a root.
    if (b.Parent >= 0 && static_cast<size_t>(b.Parent) < i) {
      const BoneWorld& parent = out[b.Parent];
      w.Joint = parent.Joint + parent.Rotation * b.Joint;
      // Renormalized at each link so rounding errors do not build up along the chain.
      w.Rotation = (parent.Rotation * local).Normalized();
    } else {
      // Only the first bone takes the pose's offset; the rest of its chain inherits it through the
      // parent's joint.
      w.Joint = rootPosition + root * (b.Joint + (i == 0 ? offset : Vec3{}));
      w.Rotation = (root * local).Normalized();
    }
    // Halfway along the bone from its joint: at rest and height 1 the hips' joint is at 0.4 and
    // their centre at 0.4 + 0.11 = 0.51.
    w.Center = w.Joint + w.Rotation * (b.Direction * (b.Length * 0.5f));
  }
}

void BlendPose(const Pose& a, const Pose& b, float t, Pose& out) {
  t = Clamp01(t);
  out.RootOffset = Vec3::LerpUnclamped(a.RootOffset, b.RootOffset, t);
  // The output's own size decides how many bones are written, so out must be sized beforehand. It
  // may be the same pose as a or b, since each bone is read before it is overwritten.
  const size_t n = out.Local.size();
  for (size_t i = 0; i < n; ++i) {
    const Quat qa = i < a.Local.size() ? a.Local[i] : Quat::Identity();
    const Quat qb = i < b.Local.size() ? b.Local[i] : Quat::Identity();
    out.Local[i] = Quat::Slerp(qa, qb, t).Normalized();
  }
}

}  // namespace engine
