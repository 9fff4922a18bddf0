/*
 * Moves a jointed set of rigid bodies toward an animated pose and shows the result on visual
 * nodes. Build creates the bodies, capsules and joints, and all per-bone arrays share one index in
 * which a parent comes before its children. Each FixedUpdate pulls the animator's pose, turns it
 * into world targets under the target root, then moves kinematic bodies there or adds velocity
 * changes to simulated ones. The previous targets are kept for the target's speed, so whatever
 * makes the target jump must reset them. LateUpdate then places the visuals from the bodies, or
 * from the targets when the mode is Disabled.
 */
#include "engine/ragdoll/Puppet.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Muscle spring in 1/s^2 per radian is scaled so that the default spring (100) closes about a
// fifth of a joint's error per 0.02 s step: the small bones of a chunky figure need that.
constexpr float kMuscleGain = 6.0f;
// Target speeds above this come from a jump of the target, not from motion.
constexpr float kMaxTargetSpeed = 30.0f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// NaN and infinity both give 0, so a bad setting switches its effect off instead of spreading into
// body velocities.
float Weight(float w) { return std::isfinite(w) ? Clamp01(w) : 0.0f; }
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// Rotation vector (axis x angle in radians) of the shortest path of q.
Vec3 RotationVector(Quat q) {
  q = q.Normalized();
  // q and -q are the same rotation; w >= 0 picks the one of at most 180 degrees, so a 270 degree
  // turn becomes 90 the other way.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  const Vec3 v{q.x, q.y, q.z};
  const float s = v.Length();
  // For a tiny angle sin(a/2) is about a/2, so 2v is already the rotation vector, and the division
  // by s below is avoided at zero.
  if (s < 1e-6f) return v * 2.0f;
  // v has length sin(a/2) and w is cos(a/2). For 90 degrees both are 0.7071, atan2 gives 0.7854
  // and the result has length 1.5708.
  return v * (2.0f * std::atan2(s, q.w) / s);
}

Quat FromYTo(Vec3 dir) {
  const Vec3 y{0, 1, 0};
  const Vec3 d = dir.Normalized();
  const float c = Vec3::Dot(y, d);
  if (c > 0.99999f) return Quat::Identity();
  // Near the opposite direction the cross product and 1 + c both go to zero and leave no axis, so
  // a fixed half turn about X is used.
  if (c < -0.99999f) return Quat::AngleAxis(180.0f, {1, 0, 0});
  const Vec3 a = Vec3::Cross(y, d);
  // Adding 1 to the cosine yields the half-angle quaternion once normalized: for +X, a is (0,0,-1)
  // and c is 0, which is -90 degrees about Z.
  return Quat{a.x, a.y, a.z, 1.0f + c}.Normalized();
}

}  // namespace

Puppet::Puppet() = default;
Puppet::~Puppet() = default;

// --- building ---

void Puppet::Build(const Skeleton& skeleton, int layer) {
  SceneNode* node = Node();
  Scene* scene = GetScene();
  // Only the first successful call builds. A call without node, scene or bones leaves m_Built
  // false, so it can be repeated later.
  if (m_Built || !node || !scene || skeleton.Bones.empty()) return;
  m_Built = true;
  m_Skeleton = skeleton;
  for (size_t i = 0; i < m_Skeleton.Bones.size(); ++i) {
    BoneDef& b = m_Skeleton.Bones[i];
    // The loop below connects each joint to a parent body made earlier, so a bone whose parent
    // index is not lower than its own becomes a root.
    if (b.Parent >= static_cast<int>(i)) b.Parent = -1;  // parents come first
    b.Direction = b.Direction.Normalized();
    if (b.Direction.SqrLength() < 0.5f) b.Direction = {0, 1, 0};
    b.Radius = std::max(NonNegative(b.Radius), 0.005f);
    // The height includes both round ends, so it is at least two radii: a bone with zero sizes
    // gets radius 0.005 and length 0.01.
    b.Length = std::max(NonNegative(b.Length), 2 * b.Radius);
    // drive() divides by the sum of two inertias, which are proportional to mass, so mass must
    // stay above zero.
    if (!(std::isfinite(b.Mass) && b.Mass > 0)) b.Mass = 1;
  }
  const size_t n = m_Skeleton.Bones.size();
  m_Pose.Resize(static_cast<int>(n));
  m_Target.assign(n, BoneWorld{});
  m_PrevTarget.assign(n, BoneWorld{});
  m_LinearDelta.assign(n, Vec3{});
  m_AngularDelta.assign(n, Vec3{});
  m_AngularLoad.assign(n, 0.0f);
  m_Inertia.assign(n, 1.0f);
  m_Muscles.assign(n, Muscle{});
  m_Bodies.assign(n, Ref<Rigidbody>{});
  m_Joints.assign(n, Ref<Joint>{});

  Vec3 rootPosition;
  Quat rootRotation;
  // A dt of 0 asks for the root as it is now, without looking ahead, so the bodies start exactly
  // on the target.
  rootPose(0, rootPosition, rootRotation);
  ComputeWorld(m_Skeleton, m_Pose, rootPosition, rootRotation, m_Target.data());
  m_PrevTarget = m_Target;
  m_HavePrev = true;

  m_AppliedLimits = AngularLimits;
  for (size_t i = 0; i < n; ++i) {
    const BoneDef& b = m_Skeleton.Bones[i];
    // Every bone node hangs directly under the puppet's node, not under its parent bone; the
    // joints alone hold the figure together.
    SceneNode* bone = scene->CreateNode(b.Name, node);
    bone->SetLayer(layer);
    bone->SetPosition(m_Target[i].Joint);
    bone->SetRotation(m_Target[i].Rotation);
    auto* body = bone->AddComponent<Rigidbody>();
    body->SetMass(b.Mass);
    // A capsule on the bone's own node when it runs along an axis; else on a turned child.
    int axis = -1;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(b.Direction[k]) > 0.9999f) axis = k;
    CapsuleCollider* capsule = nullptr;
    if (axis >= 0) {
      capsule = bone->AddComponent<CapsuleCollider>();
      capsule->SetDirection(axis);
      // The axis test ignores the sign, but the centre keeps it: direction (0,-1,0) with length
      // 0.4 gives axis 1 and centre (0,-0.2,0).
      capsule->SetCenter(b.Direction * (b.Length * 0.5f));
    } else {
      SceneNode* holder = scene->CreateNode("collider", bone);
      holder->SetLayer(layer);
      holder->SetLocalPosition(b.Direction * (b.Length * 0.5f));
      holder->SetLocalRotation(FromYTo(b.Direction));
      capsule = holder->AddComponent<CapsuleCollider>();
      capsule->SetDirection(1);
    }
    capsule->SetRadius(b.Radius);
    capsule->SetHeight(b.Length);
    // Inertia of a solid cylinder about a crosswise axis; 2 kg, 0.4 long and 0.05 in radius give
    // about 0.028. drive() uses only the ratio between two bones.
    m_Inertia[i] = b.Mass * (b.Length * b.Length / 12.0f + b.Radius * b.Radius / 4.0f);

    if (b.Parent >= 0) {
      auto* joint = bone->AddComponent<Joint>();
      joint->SetConnectedBody(m_Bodies[static_cast<size_t>(b.Parent)].Get());
      joint->Anchor = {};
      // The joint sits at the bone's own origin, and b.Joint is that same point in the parent's
      // space.
      joint->ConnectedAnchor = b.Joint;
      joint->Axis = b.Direction;
      joint->UseLimits = m_AppliedLimits;
      joint->SwingLimit = b.SwingLimit;
      joint->TwistLimit = b.TwistLimit;
      joint->SetRestRotation(Quat::Identity());
      m_Joints[i] = joint;
    }
    Muscle& m = m_Muscles[i];
    m.Bone = static_cast<int>(i);
    m.Group = b.Group;
    m.BodyNode = bone;
    m_Bodies[i] = body;
  }
  applyIgnores();
}

void Puppet::applyIgnores() {
  const size_t n = m_Bodies.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      Rigidbody* a = m_Bodies[i].Get();
      Rigidbody* b = m_Bodies[j].Get();
      if (!a || !b) continue;
      // Testing one direction is enough, since j > i and parents come first. Neighbours stay
      // ignored even with internal collisions on, because their capsules meet at the joint.
      const bool adjacent = m_Skeleton.Bones[j].Parent == static_cast<int>(i);
      a->SetIgnoreCollision(b, adjacent || !m_InternalCollisions);
    }
}

void Puppet::SetInternalCollisions(bool on) {
  if (on == m_InternalCollisions) return;
  m_InternalCollisions = on;
  // Before Build there are no bodies, so this does nothing then and Build applies the stored flag.
  applyIgnores();
}

// --- references ---

void Puppet::SetTargetRoot(SceneNode* root) {
  m_TargetRoot = root;
  m_TargetBody = root ? root->GetComponent<Rigidbody>() : nullptr;
  // The next FixedUpdate then starts from a target at rest instead of reading the change of root
  // as motion.
  m_HavePrev = false;
}

void Puppet::SetAnimator(Animator* animator) { m_Animator = animator; }

void Puppet::SetVisual(int bone, SceneNode* visual) {
  if (bone >= 0 && bone < MuscleCount()) m_Muscles[static_cast<size_t>(bone)].Visual = visual;
}

Rigidbody* Puppet::BoneBody(int bone) const {
  return bone >= 0 && bone < static_cast<int>(m_Bodies.size()) ? m_Bodies[static_cast<size_t>(bone)].Get() : nullptr;
}

// Null for an index out of range and also for a root bone, which gets no joint.
Joint* Puppet::BoneJoint(int bone) const {
  return bone >= 0 && bone < static_cast<int>(m_Joints.size()) ? m_Joints[static_cast<size_t>(bone)].Get() : nullptr;
}

// --- state ---

void Puppet::SetState(PuppetState s) { m_State = s; }

void Puppet::SetMode(PuppetMode m) {
  if (m == m_Mode) return;
  m_Mode = m;
  const bool kinematic = m == PuppetMode::Disabled;
  for (auto& ref : m_Bodies)
    if (Rigidbody* body = ref.Get()) body->SetKinematic(kinematic);
  // Back to physics: leave the target's motion in the bodies so they do not stall for a step.
  if (!kinematic && m_HavePrev) {
    const float dt = stepDt();
    for (size_t i = 0; i < m_Bodies.size(); ++i)
      if (Rigidbody* body = m_Bodies[i].Get()) {
        const Vec3 v = (m_Target[i].Center - m_PrevTarget[i].Center) / dt;
        if (v.Length() < kMaxTargetSpeed) body->SetVelocity(v);
      }
  }
}

void Puppet::Teleport(Vec3 position, Quat rotation, bool moveTarget) {
  if (!Finite(position) || !Finite(rotation)) return;
  rotation = rotation.Normalized();
  if (moveTarget) {
    // When the body sits on the root node itself the move goes through the body, which also clears
    // its speed; otherwise the node is moved.
    if (Rigidbody* rb = m_TargetBody.Get(); rb && rb->Node() == m_TargetRoot.Get()) {
      rb->SetPosition(position);
      rb->SetRotation(rotation);
      rb->SetVelocity({});
      rb->SetAngularVelocity({});
    } else if (SceneNode* root = m_TargetRoot.Get()) {
      root->SetPosition(position);
      root->SetRotation(rotation);
    }
  }
  if (!m_Built) return;
  // Uses the last pulled pose, not a fresh one. With moveTarget false the next FixedUpdate aims at
  // the target root again.
  ComputeWorld(m_Skeleton, m_Pose, position, rotation, m_Target.data());
  for (size_t i = 0; i < m_Bodies.size(); ++i) {
    Rigidbody* body = m_Bodies[i].Get();
    if (!body) continue;
    body->SetPosition(m_Target[i].Joint);
    body->SetRotation(m_Target[i].Rotation);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  // Without this the next step would take the jump for target speed.
  m_PrevTarget = m_Target;
  m_HavePrev = true;
}

// --- stepping ---

float Puppet::stepDt() const {
  const Time* time = Time::Current();
  const float dt = time ? time->FixedDeltaTime() : 0.02f;
  // Callers divide by this value, so it must be finite and above zero.
  return std::isfinite(dt) && dt > 0 ? dt : 0.02f;
}

void Puppet::rootPose(float dt, Vec3& position, Quat& rotation) const {
  const SceneNode* root = m_TargetRoot.Get();
  if (!root) root = Node();
  position = root->Position();
  rotation = root->Rotation();
  // The physics step is about to move a dynamic root: aim at where it will be.
  const Rigidbody* rb = m_TargetBody.Get();
  // At 3 m/s and a 0.02 s step the aim moves 0.06 m ahead. Kinematic roots and bodies on another
  // node are taken where they stand.
  if (dt > 0 && rb && rb->Node() == root && rb->IsSimulated() && !rb->IsKinematic()) {
    const Vec3 v = rb->Velocity();
    const Vec3 w = rb->AngularVelocity();
    if (Finite(v)) position += v * dt;
    // A spin near zero has no usable axis, so the rotation is then left alone; 2 rad/s over 0.02 s
    // turns it about 2.3 degrees.
    const float speed = w.Length();
    if (std::isfinite(speed) && speed > 1e-4f)
      rotation = (Quat::AngleAxis(speed * dt * kRad2Deg, w) * rotation).Normalized();
  }
}

void Puppet::pullPose() {
  const Animator* a = m_Animator.Get();
  // Without an active animator the last pose is held.
  if (!a || !a->IsActiveAndEnabled()) return;
  const Pose& p = a->CurrentPose();
  if (Finite(p.RootOffset)) m_Pose.RootOffset = p.RootOffset;
  // The animator's pose may have another bone count; bones beyond the shorter list keep their
  // rotation, as do those with a non-finite one.
  const size_t n = std::min(p.Local.size(), m_Pose.Local.size());
  for (size_t i = 0; i < n; ++i)
    if (Finite(p.Local[i])) m_Pose.Local[i] = p.Local[i];
}

void Puppet::syncJoints() {
  const bool limitsChanged = AngularLimits != m_AppliedLimits;
  if (!limitsChanged && !UpdateJointAnchors) return;
  m_AppliedLimits = AngularLimits;
  for (size_t i = 0; i < m_Joints.size(); ++i) {
    Joint* j = m_Joints[i].Get();
    if (!j) continue;
    const BoneDef& b = m_Skeleton.Bones[i];
    if (limitsChanged) j->UseLimits = m_AppliedLimits;
    if (UpdateJointAnchors) {
      if (j->Anchor != Vec3{}) j->Anchor = {};
      if (j->ConnectedAnchor != b.Joint) j->ConnectedAnchor = b.Joint;
    }
  }
}

void Puppet::FixedUpdate() {
  if (!m_Built) return;
  const float dt = stepDt();
  pullPose();
  Vec3 rootPosition;
  Quat rootRotation;
  rootPose(dt, rootPosition, rootRotation);
  // Leaves before m_Target is overwritten, so the last good targets survive a bad root.
  if (!Finite(rootPosition) || !Finite(rootRotation)) return;
  ComputeWorld(m_Skeleton, m_Pose, rootPosition, rootRotation, m_Target.data());
  if (!m_HavePrev) {
    m_PrevTarget = m_Target;
    m_HavePrev = true;
  }
  syncJoints();
  // In any state but Alive no force is added, so the bodies move by physics alone while the
  // targets keep being updated.
  if (m_Mode == PuppetMode::Disabled)
    follow();
  else if (m_State == PuppetState::Alive)
    drive(dt);
  // Must come after drive(), which reads the difference between the two as target speed.
  m_PrevTarget = m_Target;
}

void Puppet::follow() {
  for (size_t i = 0; i < m_Bodies.size(); ++i)
    if (Rigidbody* body = m_Bodies[i].Get(); body && body->IsKinematic()) {
      body->MovePosition(m_Target[i].Joint);
      body->MoveRotation(m_Target[i].Rotation);
    }
}

void Puppet::drive(float dt) {
  const size_t n = m_Bodies.size();
  const float pinMaster = Weight(PinWeight);
  const float muscleMaster = Weight(MuscleWeight);
  const float falloff = NonNegative(PinDistanceFalloff);
  // Fraction of the error a muscle closes per step and of the relative spin it removes.
  const float spring = 1.0f - std::exp(-NonNegative(MuscleSpring) * kMuscleGain * dt * dt);
  // Never below spring and never above 1, however large the settings. Spring 100 and dt 0.02 give
  // 1 - exp(-0.24) = 0.21; with damper 10, damp is about 0.36.
  const float damp = spring + (1.0f - spring) * (1.0f - std::exp(-NonNegative(MuscleDamper) * dt));
  Vec3 gravity{0, -9.81f, 0};
  if (const PhysicsWorld* world = PhysicsWorld::Current()) gravity = world->Gravity();

  // Cleared in a pass of its own because a bone also writes into its parent's entry.
  for (size_t i = 0; i < n; ++i) {
    m_LinearDelta[i] = {};
    m_AngularDelta[i] = {};
    m_AngularLoad[i] = 0;
  }
  for (size_t i = 0; i < n; ++i) {
    Rigidbody* body = m_Bodies[i].Get();
    if (!body || !body->IsSimulated() || body->IsKinematic()) continue;
    const Muscle& m = m_Muscles[i];
    const BoneWorld& target = m_Target[i];
    const Quat q = body->Rotation();
    const Vec3 w = body->AngularVelocity();

    // Pin: blend the velocity toward the one that lands on the target centre after this step.
    const float pin = pinMaster * Weight(m.PinWeight);
    float pinGain = 0;
    if (pin > 0) {
      const Vec3 c = body->WorldCenterOfMass();
      const Vec3 error = target.Center - c;
      // The pin weakens with distance: falloff 5 and an error of 0.5 m divide it by 2.25, so a
      // body knocked far away is pulled back more softly.
      pinGain = pin / (1.0f + falloff * error.SqrLength());
      Vec3 targetVelocity = (target.Center - m_PrevTarget[i].Center) / dt;
      // Written as a negated comparison so that NaN is dropped too; the position error still
      // pulls.
      if (!(targetVelocity.Length() < kMaxTargetSpeed)) targetVelocity = {};
      // Subtracting gravity * dt makes up for the fall of the coming step, about 0.2 m/s upward at
      // 0.02 s.
      const Vec3 wanted = error / dt + targetVelocity - gravity * dt;
      m_LinearDelta[i] += (wanted - body->Velocity()) * pinGain;
      if (AngularPinning) {
        m_AngularDelta[i] += (RotationVector(target.Rotation * q.Inverse()) / dt - w) * pinGain;
        m_AngularLoad[i] += pinGain;
      }
    }

    // Muscle: drive the rotation relative to the parent; the parent takes the reaction.
    const int parent = m_Skeleton.Bones[i].Parent;
    const float muscle = muscleMaster * Weight(m.MuscleWeight);
    if (muscle <= 0 || parent < 0) continue;
    Rigidbody* pb = m_Bodies[static_cast<size_t>(parent)].Get();
    const bool parentMoves = pb && pb->IsSimulated() && !pb->IsKinematic();
    const Quat qp = pb ? pb->Rotation() : target.Rotation;
    // The goal is taken relative to the parent and applied to the parent body's real rotation
    // below, so muscles keep the pose's shape even when the whole figure has tipped over.
    const Quat localTarget = m_Target[static_cast<size_t>(parent)].Rotation.Inverse() * target.Rotation;
    const Vec3 error = RotationVector((qp * localTarget) * q.Inverse());
    const Vec3 relative = w - (parentMoves ? pb->AngularVelocity() : Vec3{});
    // With an error of 0.5 rad, spring 0.21 and dt 0.02 the first term is about 5.3 rad/s, which
    // closes 21 percent of the error in one step.
    const Vec3 delta = (error * (spring / dt) - relative * damp) * muscle;
    const float gain = damp * muscle;
    if (parentMoves) {
      const float ic = m_Inertia[i], ip = m_Inertia[static_cast<size_t>(parent)];
      // The lighter side turns more: inertias 0.01 and 0.03 give the child 0.75 and the parent
      // 0.25, so the two changes in angular momentum cancel.
      const float childShare = ip / (ic + ip);
      m_AngularDelta[i] += delta * childShare;
      m_AngularDelta[static_cast<size_t>(parent)] -= delta * (1 - childShare);
      m_AngularLoad[i] += gain * childShare;
      m_AngularLoad[static_cast<size_t>(parent)] += gain * (1 - childShare);
    } else {
      m_AngularDelta[i] += delta;
      m_AngularLoad[i] += gain;
    }
  }
  // A body driven by several joints at once (a spine with arms and head) would overshoot by
  // the sum of their gains: scale its change so the total stays a blend.
  for (size_t i = 0; i < n; ++i)
    if (m_AngularLoad[i] > 1) m_AngularDelta[i] *= 1.0f / m_AngularLoad[i];
  // Applied only after all bones have been gathered and scaled, since a later child can still
  // change its parent's sum.
  for (size_t i = 0; i < n; ++i) {
    Rigidbody* body = m_Bodies[i].Get();
    if (!body || !body->IsSimulated() || body->IsKinematic()) continue;
    // The deltas are changes of velocity already worked out per body, so the mode must not bring
    // mass in again.
    if (m_LinearDelta[i] != Vec3{}) body->AddForce(m_LinearDelta[i], ForceMode::VelocityChange);
    if (m_AngularDelta[i] != Vec3{}) body->AddTorque(m_AngularDelta[i], ForceMode::VelocityChange);
  }
}

void Puppet::LateUpdate() {
  if (!m_Built) return;
  for (size_t i = 0; i < m_Muscles.size(); ++i) {
    const Muscle& m = m_Muscles[i];
    SceneNode* visual = m.Visual.Get();
    if (!visual) continue;
    // The visuals take the targets directly here, without going through the kinematic bodies.
    if (m_Mode == PuppetMode::Disabled) {
      visual->SetPosition(m_Target[i].Joint);
      visual->SetRotation(m_Target[i].Rotation);
      continue;
    }
    const SceneNode* bone = m.BodyNode.Get();
    if (!bone) continue;
    const int parent = m_Skeleton.Bones[i].Parent;
    const SceneNode* parentBone = parent >= 0 ? m_Muscles[static_cast<size_t>(parent)].BodyNode.Get() : nullptr;
    // With MapPosition off the visual is set on the parent's joint point, so a joint pulled apart
    // by physics shows no gap. A root has no such point and uses its own position.
    const Vec3 position =
        m.MapPosition || !parentBone ? bone->Position() : parentBone->TransformPoint(m_Skeleton.Bones[i].Joint);
    visual->SetPosition(position);
    visual->SetRotation(bone->Rotation());
  }
}

}  // namespace engine
