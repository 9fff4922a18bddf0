/*
 * Wraps one Bullet rigid body and keeps it in line with the component's settings and its scene
 * node. Setters store a value, then an apply function rewrites the matching Bullet state, so
 * settings hold whether or not the body is in a world. Enabling and disabling pass the body to
 * PhysicsWorld, which shares the private fields and does the stepping. Forces and velocities go
 * straight to Bullet, while position and rotation go to the node first and are copied from there
 * to Bullet.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneNode.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::MakeTransform;
using physics_detail::ToBt;

namespace {

// Below these speeds for two seconds a body falls asleep. Bullet's defaults (0.8 m/s) would
// freeze slow slides and rolls.
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.25f;
// Used until the body has a world to ask; it equals the gravity a new PhysicsWorld starts with.
constexpr Vec3 kDefaultGravity{0, -9.81f, 0};

// One NaN or infinite component fails the whole vector. Inside Bullet such a value would spread
// through contacts to other bodies.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The body starts on the empty shape and has no motion state, since poses are copied explicitly.
// Bullet holds the shape by raw pointer; m_Body is declared after both shapes, so it is destroyed
// before them.
Rigidbody::Rigidbody()
    : m_EmptyShape(std::make_unique<btEmptyShape>()), m_Compound(std::make_unique<btCompoundShape>(false)) {
  btRigidBody::btRigidBodyConstructionInfo info(m_Mass, nullptr, m_EmptyShape.get(), btVector3(1, 1, 1));
  m_Body = std::make_unique<btRigidBody>(info);
  // No gyroscopic term: game bodies spin slowly and are damped, and the term costs a 3x3 solve
  // per body per step.
  m_Body->setFlags(m_Body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  m_Body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  // Replaces the placeholder inertia given to the constructor info and sets gravity as well.
  applyBodyType();
  applyDamping();
  applyFactors();
}

Rigidbody::~Rigidbody() {
  // Must come first: the world still needs m_Body and the shapes, which are destroyed after this
  // destructor's body has run.
  PhysicsWorld::Leave(this);
  // Bullet keeps the pairs by address: a later body at this address must not inherit them.
  for (Rigidbody* other : m_Ignored) {
    // Edits the other body's list, not the one being iterated; SetIgnoreCollision never lets a
    // body list itself.
    std::erase(other->m_Ignored, this);
    other->m_Body->setIgnoreCollisionCheck(m_Body.get(), false);
  }
  m_Ignored.clear();
}

void Rigidbody::OnEnable() { PhysicsWorld::Join(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Leave(this); }

// --- settings ---

void Rigidbody::SetKinematic(bool kinematic) {
  // Setting the same value again must not stop the body or drop a pending move.
  if (kinematic == m_Kinematic) return;
  m_Kinematic = kinematic;
  m_HasMovePosition = m_HasMoveRotation = false;
  applyBodyType();
  m_Body->setLinearVelocity(btVector3(0, 0, 0));
  m_Body->setAngularVelocity(btVector3(0, 0, 0));
  m_Body->clearForces();
  teleportToNode();
  // Comes last, so the world takes over a body whose flags, mass, velocity and pose are already
  // those of the new type.
  if (m_InBullet) m_World->retypeBody(this);
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == m_UseGravity) return;
  m_UseGravity = use;
  applyGravity();
  if (use) WakeUp();
}

void Rigidbody::SetMass(float mass) {
  // Written as !(mass > 0) so that NaN is refused too. A refused value leaves the old mass in
  // place, whereas a bad drag becomes 0.
  if (!(mass > 0.0f) || !std::isfinite(mass) || mass == m_Mass) return;
  m_Mass = mass;
  applyMassProps();
  // Bullet holds gravity as a force, so it depends on mass: 2 kg at 9.81 gives 19.62 N.
  applyGravity();
}

void Rigidbody::SetDrag(float drag) {
  m_Drag = std::isfinite(drag) && drag > 0 ? drag : 0.0f;
  applyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
  m_AngularDrag = std::isfinite(drag) && drag > 0 ? drag : 0.0f;
  applyDamping();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  m_Constraints = constraints;
  applyFactors();
}

void Rigidbody::applyBodyType() {
  int flags = m_Body->getCollisionFlags();
  if (m_Kinematic)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
  m_Body->setCollisionFlags(flags);
  // Mass goes before gravity because setGravity turns the acceleration into a force through the
  // inverse mass.
  applyMassProps();
  applyGravity();
}

// Mass 0 is Bullet's mark for a body that forces and contacts cannot move. Otherwise inertia is
// the unit inertia times the mass, so a mass change needs no shape rebuild.
void Rigidbody::applyMassProps() {
  if (m_Kinematic)
    m_Body->setMassProps(0, btVector3(0, 0, 0));
  else
    m_Body->setMassProps(m_Mass, ToBt(m_UnitInertia * m_Mass));
  m_Body->updateInertiaTensor();
}

// With Drag 2 the linear damping is about 0.865, and after half a second exp(-1), about 37%, of
// the speed is left.
void Rigidbody::applyDamping() {
  // Bullet scales velocity by (1 - damping)^dt; this makes Drag a rate: v(t) = v0 exp(-Drag t).
  m_Body->setDamping(1.0f - std::exp(-m_Drag), 1.0f - std::exp(-m_AngularDrag));
}

void Rigidbody::applyFactors() {
  auto axis = [this](RigidbodyConstraints c) { return HasConstraint(m_Constraints, c) ? 0.0f : 1.0f; };
  btVector3 linear(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                   axis(RigidbodyConstraints::FreezePositionZ));
  btVector3 angular(axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                    axis(RigidbodyConstraints::FreezeRotationZ));
  m_Body->setLinearFactor(linear);
  m_Body->setAngularFactor(angular);
  // The factors scale only later forces and impulses. Speed already present along a frozen axis
  // would carry on, so it is removed here.
  m_Body->setLinearVelocity(m_Body->getLinearVelocity() * linear);
  m_Body->setAngularVelocity(m_Body->getAngularVelocity() * angular);
}

void Rigidbody::applyGravity() {
  int flags = m_Body->getFlags();
  if (m_UseGravity) {
    m_Body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    m_Body->setGravity(ToBt(m_World ? m_World->Gravity() : kDefaultGravity));
  } else {
    // Without this flag Bullet would put the world's gravity back when the body is added to a
    // world.
    m_Body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    m_Body->setGravity(btVector3(0, 0, 0));
  }
}

void Rigidbody::teleportToNode() {
  SceneNode* node = Node();
  if (!node) return;
  const Vec3 p = node->Position();
  const Quat r = node->Rotation();
  // Bullet's body origin is the centre of mass, not the node. An unrotated node at (0, 1, 0) with
  // its centre at (0, 0.5, 0) puts the body at (0, 1.5, 0).
  const btTransform t = MakeTransform(p + r * m_CenterOfMass, r);
  m_Body->setWorldTransform(t);
  m_Body->setInterpolationWorldTransform(t);  // a kinematic body gets no velocity from the jump
  m_Body->updateInertiaTensor();
  // Records the node pose that the Bullet body now matches, in world terms and in local terms.
  m_SyncedPosition = p;
  m_SyncedRotation = r;
  m_WrittenLocalPosition = node->LocalPosition();
  m_WrittenLocalRotation = node->LocalRotation();
  // Refreshes the broadphase bounds, which would otherwise still lie at the old place. A body
  // outside Bullet has no bounds there to update.
  if (m_InBullet) m_World->BulletWorld()->updateSingleAabb(m_Body.get());
}

bool Rigidbody::canPush() const { return !m_Kinematic && IsAlive(); }

// --- velocity and forces ---

Vec3 Rigidbody::Velocity() const { return FromBt(m_Body->getLinearVelocity()); }

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (!canPush() || !Finite(velocity)) return;
  m_Body->setLinearVelocity(ToBt(velocity));
  m_Body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const { return FromBt(m_Body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
  if (!canPush() || !Finite(velocity)) return;
  m_Body->setAngularVelocity(ToBt(velocity));
  m_Body->activate(true);
}

// For 10 along one axis, a 2 kg body and a 0.02 s step: Force adds 0.1 m/s, Acceleration 0.2,
// Impulse 5 at once and VelocityChange 10 at once. Waking the body matters because Bullet does not
// integrate a sleeping one.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!canPush() || !Finite(force)) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      m_Body->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      m_Body->applyCentralForce(f * m_Mass);
      break;
    case ForceMode::Impulse:
      m_Body->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // setLinearVelocity does not apply the linear factor as the force and impulse calls do, so
      // frozen axes are masked by hand.
      m_Body->setLinearVelocity(m_Body->getLinearVelocity() + f * m_Body->getLinearFactor());
      break;
  }
  m_Body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (!canPush() || !Finite(force) || !Finite(worldPoint)) return;
  const btVector3 f = ToBt(force);
  // The lever arm runs from the centre of mass; a force through that point causes no spin.
  const btVector3 arm = ToBt(worldPoint) - m_Body->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      m_Body->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      m_Body->applyForce(f * m_Mass, arm);
      break;
    case ForceMode::Impulse:
      m_Body->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      // The mass factor cancels in the spin as well, because inertia is proportional to mass.
      m_Body->applyImpulse(f * m_Mass, arm);
      break;
  }
  m_Body->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!canPush() || !Finite(torque)) return;
  const btVector3 t = ToBt(torque);
  // World inertia, for the modes that ignore it.
  const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
  const btVector3 inertia = ToBt(m_UnitInertia * m_Mass);
  // Turns the diagonal body inertia into world axes as R * I * R^T. Bullet later multiplies by the
  // inverse, so the Acceleration mode ends up as plain radians per second squared.
  const btMatrix3x3 worldInertia = basis.scaled(inertia) * basis.transpose();
  switch (mode) {
    case ForceMode::Force:
      m_Body->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      m_Body->applyTorque(worldInertia * t);
      break;
    case ForceMode::Impulse:
      m_Body->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      m_Body->setAngularVelocity(m_Body->getAngularVelocity() + t * m_Body->getAngularFactor());
      break;
  }
  m_Body->activate(true);
}

// --- pose ---

Vec3 Rigidbody::Position() const { return Node() ? Node()->Position() : Vec3{}; }
Quat Rigidbody::Rotation() const { return Node() ? Node()->Rotation() : Quat{}; }

// The node moves first because teleportToNode reads it. A pending MovePosition is cancelled, a
// pending MoveRotation stays, and a dynamic body keeps its velocity.
void Rigidbody::SetPosition(Vec3 position) {
  if (!Node() || !Finite(position)) return;
  Node()->SetPosition(position);
  m_HasMovePosition = false;
  teleportToNode();
  if (!m_Kinematic) m_Body->activate(true);
}

void Rigidbody::SetRotation(Quat rotation) {
  if (!Node()) return;
  Node()->SetRotation(rotation);
  m_HasMoveRotation = false;
  teleportToNode();
  if (!m_Kinematic) m_Body->activate(true);
}

void Rigidbody::MovePosition(Vec3 position) {
  if (!m_Kinematic) return SetPosition(position);
  if (!Finite(position)) return;
  // Only stored here, for the next step to use; a second call before that step replaces the first.
  m_MovePosition = position;
  m_HasMovePosition = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (!m_Kinematic) return SetRotation(rotation);
  m_MoveRotation = rotation.Normalized();
  m_HasMoveRotation = true;
}

// Built from the node's pose, so it follows a moved node even before the Bullet body does.
Vec3 Rigidbody::WorldCenterOfMass() const {
  return Node() ? Node()->Position() + Node()->Rotation() * m_CenterOfMass : Vec3{};
}

// --- collision pairs ---

void Rigidbody::SetIgnoreCollision(Rigidbody* other, bool ignore) {
  if (!other || other == this || !IsAlive() || !other->IsAlive()) return;
  const bool has = IsIgnoringCollision(other);
  // Keeps each pair listed at most once on both sides, in these lists and in Bullet's own.
  if (has == ignore) return;
  if (ignore) {
    m_Ignored.push_back(other);
    other->m_Ignored.push_back(this);
  } else {
    std::erase(m_Ignored, other);
    std::erase(other->m_Ignored, this);
  }
  m_Body->setIgnoreCollisionCheck(other->m_Body.get(), ignore);
  other->m_Body->setIgnoreCollisionCheck(m_Body.get(), ignore);
  // A pair that already touches keeps its contact points until it is judged again.
  if (m_InBullet) m_World->forgetContacts(m_Body.get());
  // The other body is handled through its own world pointer, as each body may or may not be in
  // Bullet.
  if (other->m_InBullet) other->m_World->forgetContacts(other->m_Body.get());
  // A body asleep on top of the other would otherwise hang in place after its support stops
  // counting.
  WakeUp();
  other->WakeUp();
}

bool Rigidbody::IsIgnoringCollision(const Rigidbody* other) const {
  return std::find(m_Ignored.begin(), m_Ignored.end(), other) != m_Ignored.end();
}

// --- sleep ---

bool Rigidbody::IsSleeping() const { return m_Body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (!m_Kinematic) m_Body->activate(true);
}

void Rigidbody::Sleep() {
  if (m_Kinematic) return;
  // Speed is cleared before sleeping so that a later wake-up does not resume the old motion.
  m_Body->setLinearVelocity(btVector3(0, 0, 0));
  m_Body->setAngularVelocity(btVector3(0, 0, 0));
  m_Body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
