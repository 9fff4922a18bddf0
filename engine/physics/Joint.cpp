/*
 * Records joint settings and marks them dirty; the physics world, joined on enable and left on
 * disable or destruction, builds the constraint at a later step.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() { PhysicsWorld::Leave(this); }

void Joint::OnEnable() { PhysicsWorld::Join(this); }
void Joint::OnDisable() { PhysicsWorld::Leave(this); }

void Joint::SetConnectedBody(Rigidbody* body) {
  m_Connected = body;
  // Lets buildJoint tell a destroyed body, which blocks building, from none, which pins to the
  // world.
  m_HasConnected = body != nullptr;
  m_Dirty = true;
}

Rigidbody* Joint::ConnectedBody() const { return m_Connected.Get(); }

void Joint::SetRestRotation(Quat connectedToThis) {
  const Quat q = connectedToThis.Normalized();
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return;
  m_Rest = q;
  m_HasRest = true;
  m_Dirty = true;
}

void Joint::ClearRestRotation() {
  m_HasRest = false;
  m_Dirty = true;
}

}  // namespace engine
