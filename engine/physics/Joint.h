// Joint: a ball joint (optionally a cone-twist with limits) between the body on this node and a
// connected body. See PhysicsWorld.h for the world rules.
//  - The world owns the Bullet constraint. It is built at a step once both bodies are simulated
//    and at least one is dynamic, and removed before either body leaves Bullet (rebuild,
//    deactivation, destruction); it comes back at the next step. A kinematic switch keeps it,
//    switched off while both bodies are kinematic.
//  - Fields may be changed at any time; a changed joint is rebuilt at the next step.
//  - No connected body: the joint holds this body to a fixed point in the world
//    (ConnectedAnchor in world space). A connected body that was set and has been destroyed
//    leaves the joint inert.
#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  void SetConnectedBody(Rigidbody* body);
  Rigidbody* ConnectedBody() const;

  Vec3 Anchor{};           // joint point in this node's local frame
  Vec3 ConnectedAnchor{};  // the same point in the connected body's node local frame
  Vec3 Axis{0, 1, 0};      // twist axis in this node's local frame
  bool UseLimits = false;
  float SwingLimit = 60;  // degrees
  float TwistLimit = 30;  // degrees
  bool EnableCollision = false;  // between the two joined bodies

  // This node's rotation in the connected node's frame at which the limits are centred.
  // Unless set, it is taken from the bodies' poses when the joint is first built.
  void SetRestRotation(Quat connectedToThis);
  void ClearRestRotation();

  // Built in Bullet right now.
  bool IsBuilt() const { return m_Constraint != nullptr; }
  PhysicsWorld* World() const { return m_World; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  struct Params {
    Vec3 anchor, connectedAnchor, axis;
    bool useLimits = false;
    float swing = 0, twist = 0;
    bool collide = false;
    bool operator==(const Params&) const = default;
  };
  Params current() const {
    return {Anchor, ConnectedAnchor, Axis, UseLimits, SwingLimit, TwistLimit, EnableCollision};
  }

  Ref<Rigidbody> m_Connected;
  bool m_HasConnected = false;
  bool m_HasRest = false;
  Quat m_Rest{};
  bool m_Dirty = true;

  // Kept by PhysicsWorld.
  PhysicsWorld* m_World = nullptr;
  bool m_Pending = false;
  Ref<Rigidbody> m_OwnBody;  // cached lookup of this node's body
  Rigidbody* m_BodyA = nullptr;  // bodies of the built constraint
  Rigidbody* m_BodyB = nullptr;
  Params m_Built;
  btTypedConstraint* m_Constraint = nullptr;  // owned
};

}  // namespace engine
