// Anim: bone hierarchies, poses and procedural clips for physically driven characters.
// Rules:
//  - A Skeleton lists bones parents-first. The rest pose has every bone's rotation = identity in
//    the character frame (+Y up, +Z forward, +X right), so a bone's Joint offset reads the same
//    in its parent's frame and in the character's.
//  - A Pose holds one local rotation per bone, relative to the parent's rotation (the root's:
//    relative to the character root). Poses are sized once; evaluating into them never allocates.
//  - Everything here is plain data and math except Animator, a Component that runs in FixedUpdate.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/EnumNames.h"
#include "engine/base/Math.h"

namespace engine {

enum class MuscleGroup { Hips, Spine, Head, Arm, Hand, Leg, Foot, Tail, Prop };
TF_ENUM_NAMES(MuscleGroup, Hips, Spine, Head, Arm, Hand, Leg, Foot, Tail, Prop)

enum HumanoidBone : int {
  Hips = 0,
  Spine,
  Head,
  UpperArmL,
  LowerArmL,
  UpperArmR,
  LowerArmR,
  UpperLegL,
  LowerLegL,
  UpperLegR,
  LowerLegR,
  kHumanoidBoneCount
};

struct BoneDef {
  std::string Name;
  int Parent = -1;
  MuscleGroup Group = MuscleGroup::Spine;
  // Rest position of this bone's joint: the root's relative to the target root, the others'
  // relative to the parent's joint.
  Vec3 Joint{};
  Vec3 Direction{0, 1, 0};  // unit direction the bone extends from its joint at rest
  float Length = 0.3f, Radius = 0.08f, Mass = 1;  // capsule: full length including the caps
  float SwingLimit = 60, TwistLimit = 30;          // degrees
};

struct Skeleton {
  std::vector<BoneDef> Bones;
  // Clips are authored for a 1 m figure; Pose::RootOffset is scaled by this (Humanoid: its height).
  float PoseScale = 1;
  // 11 bones in HumanoidBone order; feet at y = 0 with the root at y = 0, facing +Z, arms hanging.
  static Skeleton Humanoid(float height = 1.0f);
  int Find(std::string_view name) const;  // -1 if absent
  int Count() const { return static_cast<int>(Bones.size()); }
};

struct Pose {
  Vec3 RootOffset{};        // added to the root bone's joint (bob, crouch, lying), character frame
  std::vector<Quat> Local;  // per bone, relative to rest
  void Resize(int bones) { Local.assign(static_cast<size_t>(bones < 0 ? 0 : bones), Quat::Identity()); }
  void SetIdentity();
};

struct BoneWorld {
  Vec3 Joint;
  Quat Rotation;
  Vec3 Center;  // Joint + Rotation * (Direction * Length / 2)
};

// World joints, rotations and centres; `out` has s.Bones.size() entries. Missing local
// rotations read as identity.
void ComputeWorld(const Skeleton& s, const Pose& p, Vec3 rootPosition, Quat rootRotation, BoneWorld* out);

// p = a blended towards b by t in [0, 1] (slerp per bone). `out` may alias a or b.
void BlendPose(const Pose& a, const Pose& b, float t, Pose& out);

}  // namespace engine
