// Rigidbody: a simulated body made of the colliders on its node and below. See PhysicsWorld.h.
// Units: metres, seconds, kilograms; angular velocity in radians per second (world axes).
#pragma once
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class Joint;
class PhysicsWorld;

enum class ForceMode {
  Force,           // newtons, spread over the next step, scaled by 1 / mass
  Acceleration,    // metres per second squared over the next step, mass ignored
  Impulse,         // newton seconds, at once, scaled by 1 / mass
  VelocityChange,  // metres per second, at once, mass ignored
};

// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(c)) == static_cast<unsigned>(c);
}

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // Kinematic: follows its node, is not moved by forces or contacts, pushes dynamic bodies.
  // Switching to dynamic keeps the pose and starts at rest; switching back stops the body.
  bool IsKinematic() const { return m_Kinematic; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return m_UseGravity; }
  void SetUseGravity(bool use);
  // Kilograms (> 0), spread over the colliders by volume.
  float Mass() const { return m_Mass; }
  void SetMass(float mass);
  // Per second: without other forces speed decays as exp(-Drag * t). 0 = none.
  float Drag() const { return m_Drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return m_AngularDrag; }
  void SetAngularDrag(float drag);
  RigidbodyConstraints Constraints() const { return m_Constraints; }
  void SetConstraints(RigidbodyConstraints constraints);

  // World velocity of the centre of mass. Read then write to change only some components.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddVelocityChange(Vec3 delta) { AddForce(delta, ForceMode::VelocityChange); }

  // The node's world pose. Setting it teleports the body (no velocity from the jump).
  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);
  // Kinematic: reach the pose at the next step, pushing what is in the way. Dynamic: teleport.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);
  // Centre of mass in world space (the volume-weighted centre of the solid colliders).
  Vec3 WorldCenterOfMass() const;

  // Contacts between this body and `other` are skipped (both ways) while set. Kept across
  // shape rebuilds, kinematic switches and world changes; dropped when either body is destroyed.
  void SetIgnoreCollision(Rigidbody* other, bool ignore);
  bool IsIgnoringCollision(const Rigidbody* other) const;

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  PhysicsWorld* World() const { return m_World; }
  // In a world's simulation right now (joined and built at a step).
  bool IsSimulated() const { return m_InBullet; }
  // For engine code that joins bodies with Bullet constraints. Owned by this component.
  btRigidBody* BulletBody() const { return m_Body.get(); }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;

  // Bullet state from the settings above.
  void applyBodyType();
  void applyMassProps();
  void applyDamping();
  void applyFactors();
  void applyGravity();
  // Moves the Bullet body onto the node's pose, with no velocity from the jump.
  void teleportToNode();
  bool canPush() const;

  bool m_Kinematic = false;
  bool m_UseGravity = true;
  float m_Mass = 1.0f;
  float m_Drag = 0.0f;
  float m_AngularDrag = 0.05f;
  RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;

  // Kept by PhysicsWorld.
  PhysicsWorld* m_World = nullptr;
  bool m_Pending = false;  // enabled while no world existed
  bool m_InBullet = false;
  int m_BroadphasePairs = 0;          // pairs Bullet's pair cache holds for this body
  bool m_ShapeDirty = true;           // colliders changed: rebuild shape, centre of mass and inertia
  std::vector<Collider*> m_Attached;  // colliders placed with this body (solid and trigger)
  std::vector<Joint*> m_Joints;       // joints built in Bullet on this body
  std::vector<Rigidbody*> m_Ignored;  // symmetric: each side lists the other
  Vec3 m_CenterOfMass{};              // in the node's frame, scale applied
  Vec3 m_UnitInertia{1, 1, 1};        // principal inertia for a mass of 1
  int m_Layer = -1;
  int m_Depth = 0;          // node depth, for writing parents before children
  int m_StillSteps = 0;     // kinematic: steps without a move (asleep from 2)
  Vec3 m_SyncedPosition{};  // kinematic: node pose last given to Bullet
  Quat m_SyncedRotation{};
  Vec3 m_WrittenLocalPosition{};  // dynamic: node local pose after the last write
  Quat m_WrittenLocalRotation{};
  bool m_HasMovePosition = false;
  bool m_HasMoveRotation = false;
  Vec3 m_MovePosition{};
  Quat m_MoveRotation{};
  std::unique_ptr<btCollisionShape> m_EmptyShape;  // shape while no solid collider is attached
  std::unique_ptr<btCompoundShape> m_Compound;
  std::unique_ptr<btRigidBody> m_Body;
};

}  // namespace engine
