// Ragdoll: an active ragdoll whose bone bodies follow an animated target pose.
// Rules:
//  - Build() makes one child node per bone (named after it) with a dynamic Rigidbody, a capsule
//    and a Joint to its parent bone. A bone node's origin is the bone's joint; its rotation is
//    the bone's rotation (identity at rest in the character frame).
//  - The target pose is the animator's pose placed at the target root's world pose (predicted to
//    the end of the coming physics step when the root is a dynamic body).
//  - Each FixedUpdate, before the physics step: pins change each bone's velocity toward its
//    target centre, muscles change each bone's angular velocity (relative to its parent) toward
//    its target rotation. Every change is a blend with a gain in [0, 1], so no step overshoots
//    whatever the weights (0..1) and spring; non-finite settings read as 0.
//  - Dead: no pins or muscles (limp). Disabled: bones are kinematic and follow the target.
//  - Visuals are written in LateUpdate while the puppet is active; a non-root visual sits on its
//    parent body's joint point (unless MapPosition), so limbs stay attached on screen.
//  - Nothing allocates per step after Build.
#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
class Joint;
class SceneNode;

enum class PuppetState { Alive, Dead };
TF_ENUM_NAMES(PuppetState, Alive, Dead)
enum class PuppetMode { Active, Disabled };
TF_ENUM_NAMES(PuppetMode, Active, Disabled)

struct Muscle {
  int Bone = 0;
  MuscleGroup Group = MuscleGroup::Spine;
  float PinWeight = 1, MuscleWeight = 1;  // per-muscle multipliers 0..1
  bool MapPosition = false;  // visual takes the body's position (else: parent body + joint offset)
  Ref<SceneNode> BodyNode;   // Rigidbody + CapsuleCollider (+ Joint to the parent bone)
  Ref<SceneNode> Visual;     // optional node that shows the bone
};

class Puppet : public Component {
 public:
  static constexpr int kExecutionOrder = 60;

  Puppet();
  ~Puppet() override;

  // Creates the bone nodes under this node, all on `layer`, in the rest pose at the target
  // root (or this node when none is set). Once only; later calls do nothing.
  void Build(const Skeleton& skeleton, int layer);
  bool IsBuilt() const { return m_Built; }
  const Skeleton& GetSkeleton() const { return m_Skeleton; }

  void SetTargetRoot(SceneNode* root);
  SceneNode* TargetRoot() const { return m_TargetRoot.Get(); }
  void SetAnimator(Animator* animator);  // missing or disabled animator: the last pose holds
  void SetVisual(int bone, SceneNode* visual);

  int MuscleCount() const { return static_cast<int>(m_Muscles.size()); }
  Muscle& GetMuscle(int i) { return m_Muscles[static_cast<size_t>(i)]; }
  const Muscle& GetMuscle(int i) const { return m_Muscles[static_cast<size_t>(i)]; }
  Rigidbody* BoneBody(int bone) const;
  Joint* BoneJoint(int bone) const;  // nullptr for the root

  float MuscleWeight = 1, PinWeight = 1;
  float MuscleSpring = 100, MuscleDamper = 0;
  float PinDistanceFalloff = 5;  // pin gain x 1 / (1 + falloff x distance^2)
  bool AngularPinning = false;   // also pin each bone's world rotation (scaled by the pin gain)
  bool UpdateJointAnchors = true;  // keep joint anchors on the skeleton's values
  bool SupportTranslationAnimation = false;  // poses carry no bone translation; kept for callers
  bool AngularLimits = false;      // cone-twist limits from the skeleton on every joint

  void SetInternalCollisions(bool on);
  bool InternalCollisions() const { return m_InternalCollisions; }

  PuppetState State() const { return m_State; }
  void SetState(PuppetState s);
  PuppetMode Mode() const { return m_Mode; }
  void SetMode(PuppetMode m);

  void Teleport(Vec3 position, Quat rotation, bool moveTarget = true);

  // The target pose of the last FixedUpdate (or Teleport).
  const BoneWorld& TargetOf(int bone) const { return m_Target[static_cast<size_t>(bone)]; }
  const Pose& TargetPose() const { return m_Pose; }

  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  float stepDt() const;
  void rootPose(float dt, Vec3& position, Quat& rotation) const;
  void pullPose();
  void applyIgnores();
  void syncJoints();
  void drive(float dt);
  void follow();

  Skeleton m_Skeleton;
  bool m_Built = false;
  std::vector<Muscle> m_Muscles;
  std::vector<Ref<Rigidbody>> m_Bodies;
  std::vector<Ref<Joint>> m_Joints;
  std::vector<float> m_Inertia;  // scalar stand-in per bone, for sharing muscle reactions
  Ref<SceneNode> m_TargetRoot;
  Ref<Rigidbody> m_TargetBody;
  Ref<Animator> m_Animator;
  Pose m_Pose;
  std::vector<BoneWorld> m_Target, m_PrevTarget;
  std::vector<Vec3> m_LinearDelta, m_AngularDelta;  // scratch
  std::vector<float> m_AngularLoad;                  // scratch: summed gains per bone
  bool m_HavePrev = false;
  bool m_InternalCollisions = false;
  bool m_AppliedLimits = false;
  PuppetState m_State = PuppetState::Alive;
  PuppetMode m_Mode = PuppetMode::Active;
};

}  // namespace engine
