#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletAllocator.h"

#include <array>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneNode.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::MakeTransform;
using physics_detail::ToBt;

namespace {

PhysicsWorld* s_Current = nullptr;

// Components enabled while no world existed, in enabling order.
std::vector<Rigidbody*>& PendingBodies() {
  static std::vector<Rigidbody*> s_List;
  return s_List;
}
std::vector<Collider*>& PendingColliders() {
  static std::vector<Collider*> s_List;
  return s_List;
}
std::vector<Joint*>& PendingJoints() {
  static std::vector<Joint*> s_List;
  return s_List;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rotation that takes the X axis (Bullet's twist axis) onto `axis`.
Quat FromXTo(Vec3 axis) {
  const Vec3 x{1, 0, 0};
  const Vec3 a = axis.Normalized();
  const float d = Vec3::Dot(x, a);
  if (d > 0.99999f) return Quat::Identity();
  if (d < -0.99999f) return Quat::AngleAxis(180.0f, {0, 1, 0});
  const Vec3 c = Vec3::Cross(x, a);
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

// What a Bullet object stands for (its user index 2). User index 1 holds the layer (-1: none).
enum ObjectKind : int { kKindBody = 1, kKindStaticSolid, kKindStaticTrigger, kKindBodyTrigger };

// Static and kinematic objects never pair with each other. Triggers pair with everything in the
// broad phase; Bullet's own narrow phase skips them and they are tested after the step.
constexpr int kSolidStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kSolidStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kTriggerMask = btBroadphaseProxy::AllFilter;

bool IsTriggerKind(int kind) { return kind == kKindStaticTrigger || kind == kKindBodyTrigger; }

// Contacts average the two materials (Bullet multiplies by default).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return 0.5f * (a->getFriction() + b->getFriction());
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return 0.5f * (a->getRestitution() + b->getRestitution());
}

bool InRange(int layer) { return layer >= 0 && layer < PhysicsWorld::kLayerCount; }

using LayerMasks = std::array<uint32_t, PhysicsWorld::kLayerCount>;

// The layer matrix's answer for two layers; a layer outside it touches everything.
bool LayersTouch(const LayerMasks& masks, int a, int b) {
  if (!InRange(a) || !InRange(b)) return true;
  return (masks[static_cast<size_t>(a)] >> b) & 1u;
}

// User index 3: the instance id of the body an object belongs to (a body, or a trigger placed
// with one), else 0.
int OwnerOf(const btCollisionObject* o) { return o->getUserIndex3(); }

// The collider a contact point names on one side of a pair: a compound body's child, else the
// object's own shape.
Collider* ColliderAt(const btCollisionObject* object, int childIndex) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return static_cast<Collider*>(shape->getUserPointer());
}

// Bullet's group and mask test, and the pairs that can never touch or report, kept out of the
// broad phase's pair list (every pair in it costs the narrow phase, the islands and the trigger
// pass a look at every step): static against static, solids on layers that do not touch (the
// world finds an object's pairs again when its layer or the matrix changes), and parts of one
// body against each other, and trigger pairs whose two colliders are known (neither side a
// compound) on layers that do not touch (the world finds the pairs again when a collider's node
// changes layer).
struct PairFilter final : btOverlapFilterCallback {
  explicit PairFilter(const LayerMasks* masks) : m_Masks(masks) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int k0 = o0->getUserIndex2(), k1 = o1->getUserIndex2();
    auto fixed = [](int k) { return k == kKindStaticSolid || k == kKindStaticTrigger; };
    if (fixed(k0) && fixed(k1)) return false;
    if (!IsTriggerKind(k0) && !IsTriggerKind(k1)) {
      return LayersTouch(*m_Masks, o0->getUserIndex(), o1->getUserIndex());
    }
    const int owner = OwnerOf(o0);
    if (owner != 0 && owner == OwnerOf(o1)) return false;
    if (o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound()) return true;
    const Collider* c0 = ColliderAt(o0, -1);
    const Collider* c1 = ColliderAt(o1, -1);
    if (!c0 || !c1) return false;  // a body with no shape reports nothing
    return LayersTouch(*m_Masks, c0->Node()->Layer(), c1->Node()->Layer());
  }

 private:
  const LayerMasks* m_Masks;
};

// Applies the layer matrix to every pair the broad phase finds.
class LayerDispatcher final : public btCollisionDispatcher {
 public:
  LayerDispatcher(btCollisionConfiguration* configuration, const LayerMasks* masks)
      : btCollisionDispatcher(configuration), pairFilter(masks), m_Masks(masks) {}

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    // Trigger pairs are tested after the step, by the world itself.
    if (IsTriggerKind(a->getUserIndex2()) || IsTriggerKind(b->getUserIndex2())) return triggerPass;
    if (!LayersTouch(*m_Masks, a->getUserIndex(), b->getUserIndex())) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }

  bool triggerPass = false;
  PairFilter pairFilter;  // the broad phase's, per world

 private:
  const LayerMasks* m_Masks;
};

// The solver's scratch arrays grow to the most bodies, joint rows and contacts a step has seen:
// the first step with every ragdoll and tile awake at once would grow them in play. Room is
// taken ahead for the world's totals instead (contents untouched: the step is the same).
class Solver final : public btSequentialImpulseConstraintSolver {
 public:
  void Reserve(int bodies, int joints, int rows, int contacts) {
    m_tmpSolverBodyPool.reserve(bodies + 1);
    m_tmpConstraintSizesPool.reserve(joints);
    m_tmpSolverNonContactConstraintPool.reserve(rows);
    m_orderNonContactConstraintPool.reserve(rows);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts);
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(contacts);
  }
};

// Bullet keeps bodies of no mass (ours: kinematic) out of its list of moving bodies; a body that
// switches type in place moves between the lists here.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void SetMoving(btRigidBody* body, bool moving) {
    const int at = m_nonStaticRigidBodies.findLinearSearch(body);
    const bool listed = at < m_nonStaticRigidBodies.size();
    if (moving && !listed) m_nonStaticRigidBodies.push_back(body);
    if (!moving && listed) m_nonStaticRigidBodies.remove(body);
  }
  // The step's own lists of constraints and of objects to join into islands, sized ahead.
  void ReserveScratch(int objects, int joints) {
    m_sortedConstraints.reserve(joints);
    btUnionFind& islands = m_islandManager->getUnionFind();
    if (islands.getNumElements() < objects) {
      const int now = islands.getNumElements();
      islands.allocate(objects);  // each step resets it to its object count first
      islands.allocate(now);
    }
  }
};


// Keeps each body's count of the pairs the cache holds for it, so that a body with none can
// leave without the cache searching every pair for it (twice): a game reset takes about a
// hundred bodies out. The cache calls this for every pair it makes or drops.
class PairCounter final : public btOverlappingPairCallback {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    count(a->m_clientObject, 1);
    count(b->m_clientObject, 1);
    return nullptr;
  }
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
    count(a->m_clientObject, -1);
    count(b->m_clientObject, -1);
    return nullptr;
  }
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
  void (*count)(const void* bulletObject, int delta) = nullptr;  // set by the first world
};
PairCounter s_PairCounter;

// Stands in for the pair cache while a body that has no pair leaves.
btNullPairCache s_NoPairs;

// Drops one occurrence, looked for from the back: what leaves is mostly what came last.
template <class T>
void EraseLast(std::vector<T*>& list, const T* item) {
  auto it = std::find(list.rbegin(), list.rend(), item);
  if (it != list.rend()) list.erase(std::next(it).base());
}

int Depth(const SceneNode* node) {
  int d = 0;
  for (const SceneNode* n = node->Parent(); n; n = n->Parent()) ++d;
  return d;
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Pose of a collider's shape in the frame of its body's node, from local values only, so that
// writing the body's pose back does not make it look changed.
void RelativePose(const Collider* c, const SceneNode* bodyNode, Vec3& position, Quat& rotation) {
  Vec3 p = c->Center();
  Quat r = Quat::Identity();
  for (const SceneNode* n = c->Node(); n && n != bodyNode; n = n->Parent()) {
    p = n->LocalPosition() + n->LocalRotation() * Vec3::Scale(n->LocalScale(), p);
    r = (n->LocalRotation() * r).Normalized();
  }
  position = Vec3::Scale(bodyNode->LossyScale(), p);
  rotation = r;
}

void NotifyNode(SceneNode* node, ObjectHandle other) {
  if (!IsAlive(node)) return;
  node->ForEachComponentSnapshot([](const Component&) { return true; }, [other](Component& c) {
    auto* o = static_cast<Collider*>(Object::Resolve(other));
    if (o && c.IsActiveAndEnabled()) c.OnTriggerEnter(o);
  });
}

}  // namespace

// --- lifetime ---

PhysicsWorld::PhysicsWorld() {
  (void)BulletAllocatorPooled();  // links the pooled allocator, installed before main
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
  m_Dispatcher = std::make_unique<LayerDispatcher>(m_Configuration.get(), &m_LayerMasks);
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  // A moving object's fattened bounds reach ahead by half its size along its motion: ragdoll
  // bones then leave them every few steps instead of at almost every one (each exit costs a
  // tree update and a pair search). Chosen by measurement against other margins and a deferred
  // pair search.
  broadphase->setVelocityPrediction(1);
  m_Broadphase = std::move(broadphase);
  m_Solver = std::make_unique<Solver>();
  m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&static_cast<LayerDispatcher*>(m_Dispatcher.get())->pairFilter);
  s_PairCounter.count = &PhysicsWorld::countPair;
  m_Broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(&s_PairCounter);
  m_World = std::make_unique<DynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                            m_Configuration.get());
  m_World->setGravity(ToBt(m_Gravity));
  // Bounds of what does not move are refreshed where it is moved (static and trigger objects,
  // resting kinematic bodies), not at every step.
  m_World->setForceUpdateAllAabbs(false);
  m_Manifolds = std::make_unique<btManifoldArray>();
  m_Manifolds->reserve(16);  // resize(0) keeps it: no allocation per pair
  m_TreeStack = std::make_unique<btAlignedObjectArray<const btDbvtNode*>>();
  m_TreeStack->reserve(128);
  m_LayerMasks.fill(~0u);
  m_LayerNames[0] = "Default";
  s_Current = this;
  adoptPending();
}

PhysicsWorld::~PhysicsWorld() {
  // Hand the joined components to the next world, in their joining order.
  const std::vector<Joint*> joints = m_Joints;
  const std::vector<Collider*> colliders = m_Colliders;
  const std::vector<Rigidbody*> bodies = m_Bodies;
  for (Joint* j : joints) detach(j);
  for (Collider* c : colliders) detach(c);
  for (Rigidbody* b : bodies) detach(b);
  if (s_Current == this) s_Current = nullptr;
  for (Rigidbody* b : bodies) {
    b->m_Pending = true;
    PendingBodies().push_back(b);
  }
  for (Collider* c : colliders) {
    c->m_Pending = true;
    PendingColliders().push_back(c);
  }
  for (Joint* j : joints) {
    j->m_Pending = true;
    PendingJoints().push_back(j);
  }
  m_World.reset();
  m_Solver.reset();
  m_Broadphase.reset();
  m_Dispatcher.reset();
  m_Configuration.reset();
}

PhysicsWorld* PhysicsWorld::Current() { return s_Current; }

int PhysicsWorld::BulletObjectCount() const { return m_World->getNumCollisionObjects(); }

int PhysicsWorld::BuiltJointCount() const {
  int n = 0;
  for (int i = 0; i < m_World->getNumConstraints(); ++i) n += m_World->getConstraint(i)->isEnabled();
  return n;
}

void PhysicsWorld::SetSolverIterations(int n) { m_World->getSolverInfo().m_numIterations = n < 1 ? 1 : n; }

int PhysicsWorld::SolverIterations() const { return m_World->getSolverInfo().m_numIterations; }

// --- settings ---

void PhysicsWorld::SetGravity(Vec3 gravity) {
  m_Gravity = gravity;
  m_World->setGravity(ToBt(gravity));
  for (Rigidbody* b : m_Bodies) b->applyGravity();  // Bullet skips sleeping bodies
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (!InRange(a) || !InRange(b)) return;
  const uint32_t bitA = 1u << a, bitB = 1u << b;
  auto& ma = m_LayerMasks[static_cast<size_t>(a)];
  auto& mb = m_LayerMasks[static_cast<size_t>(b)];
  const uint32_t oldA = ma, oldB = mb;
  ma = collide ? (ma | bitB) : (ma & ~bitB);
  mb = collide ? (mb | bitA) : (mb & ~bitA);
  if (ma != oldA || mb != oldB) m_LayersChanged = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const { return LayersTouch(m_LayerMasks, a, b); }

void PhysicsWorld::ResetLayerCollisions() {
  m_LayerMasks.fill(~0u);
  m_LayersChanged = true;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
  if (InRange(layer)) m_LayerNames[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& PhysicsWorld::LayerName(int layer) const {
  static const std::string kNone;
  return InRange(layer) ? m_LayerNames[static_cast<size_t>(layer)] : kNone;
}

int PhysicsWorld::LayerFromName(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (m_LayerNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

// --- joining and leaving ---

void PhysicsWorld::Join(Rigidbody* body) {
  if (body->m_World || body->m_Pending) return;
  if (s_Current) {
    s_Current->attach(body);
  } else {
    body->m_Pending = true;
    PendingBodies().push_back(body);
  }
}

void PhysicsWorld::Leave(Rigidbody* body) {
  if (body->m_World) body->m_World->detach(body);
  if (body->m_Pending) {
    body->m_Pending = false;
    std::erase(PendingBodies(), body);
  }
}

void PhysicsWorld::Join(Collider* collider) {
  if (collider->m_World || collider->m_Pending) return;
  if (s_Current) {
    s_Current->attach(collider);
  } else {
    collider->m_Pending = true;
    PendingColliders().push_back(collider);
  }
}

void PhysicsWorld::Leave(Collider* collider) {
  if (collider->m_World) collider->m_World->detach(collider);
  if (collider->m_Pending) {
    collider->m_Pending = false;
    std::erase(PendingColliders(), collider);
  }
}

void PhysicsWorld::Join(Joint* joint) {
  if (joint->m_World || joint->m_Pending) return;
  if (s_Current) {
    s_Current->attach(joint);
  } else {
    joint->m_Pending = true;
    PendingJoints().push_back(joint);
  }
}

void PhysicsWorld::Leave(Joint* joint) {
  if (joint->m_World) joint->m_World->detach(joint);
  if (joint->m_Pending) {
    joint->m_Pending = false;
    std::erase(PendingJoints(), joint);
  }
}

void PhysicsWorld::attach(Joint* joint) {
  joint->m_World = this;
  joint->m_Dirty = true;
  m_Joints.push_back(joint);
}

void PhysicsWorld::detach(Joint* joint) {
  dropConstraint(joint);
  std::erase(m_Joints, joint);
  joint->m_World = nullptr;
}

void PhysicsWorld::adoptPending() {
  if (PendingBodies().empty() && PendingColliders().empty() && PendingJoints().empty()) return;
  // The pending lists and these kept ones trade buffers, so adopting allocates nothing once warm.
  std::vector<Rigidbody*>& bodies = m_AdoptBodies;
  std::vector<Collider*>& colliders = m_AdoptColliders;
  std::vector<Joint*>& joints = m_AdoptJoints;
  bodies.swap(PendingBodies());
  colliders.swap(PendingColliders());
  joints.swap(PendingJoints());
  for (Joint* j : joints) {
    j->m_Pending = false;
    attach(j);
  }
  for (Rigidbody* b : bodies) {
    b->m_Pending = false;
    attach(b);
  }
  for (Collider* c : colliders) {
    c->m_Pending = false;
    attach(c);
  }
  bodies.clear();
  colliders.clear();
  joints.clear();
}

void PhysicsWorld::attach(Rigidbody* body) {
  body->m_World = this;
  body->m_ShapeDirty = true;
  body->m_Layer = -1;
  body->applyGravity();
  m_Bodies.push_back(body);
  ++m_BodyEpoch;
}

void PhysicsWorld::detach(Rigidbody* body) {
  removeBody(body);
  // Its colliders find their new owner (or turn static) at the next step.
  // Swap into a kept buffer: unplacing may touch the body's list, and pooled tiles come and go each level.
  m_DetachScratch.assign(body->m_Attached.begin(), body->m_Attached.end());
  for (Collider* c : m_DetachScratch) unplaceCollider(c);
  body->m_Attached.clear();
  releaseBodyShape(body);
  EraseLast(m_Bodies, body);
  EraseLast(m_WriteOrder, body);
  body->m_World = nullptr;
  ++m_BodyEpoch;
}

void PhysicsWorld::attach(Collider* collider) {
  collider->m_World = this;
  collider->m_Chain.clear();
  m_Colliders.push_back(collider);
  // Room for as many trigger pairs as there are colliders, taken as they join (a level load):
  // the pairs of play, a ragdoll sinking into the water bone by bone, then allocate nothing.
  const size_t room = m_Colliders.size();
  for (std::vector<TriggerPair>* list : {&m_Pairs, &m_NewPairs, &m_Enters})
    if (list->capacity() < room) list->reserve(std::max(room, 2 * list->capacity()));
}

void PhysicsWorld::detach(Collider* collider) {
  unplaceCollider(collider);
  dropPairs(collider);
  EraseLast(m_Colliders, collider);
  collider->m_Chain.clear();
  collider->m_World = nullptr;
}

// --- the step ---

void PhysicsWorld::Step(float fixedDt) {
  if (!(fixedDt > 0.0f) || !std::isfinite(fixedDt)) return;
  if (s_Current == this) adoptPending();
  syncStructure();
  syncPoses();
  reserveSolverRoom();
  m_World->stepSimulation(fixedDt, 0);  // no sub-steps: exactly one step of fixedDt
  writePoses();
  updateTriggers();
}

void PhysicsWorld::reserveSolverRoom() {
  const int objects = m_World->getNumCollisionObjects(), joints = m_World->getNumConstraints();
  if (objects <= m_RoomObjects && joints <= m_RoomJoints) return;
  // Twice what the world holds, taken when it grows (a level load), so play never adds to it.
  m_RoomObjects = 2 * objects;
  m_RoomJoints = 2 * joints;
  constexpr int kRowsPerJoint = 6;      // a fully locked joint
  constexpr int kContactsPerObject = 2;
  static_cast<Solver*>(m_Solver.get())
      ->Reserve(m_RoomObjects, m_RoomJoints, kRowsPerJoint * m_RoomJoints, kContactsPerObject * m_RoomObjects);
  static_cast<DynamicsWorld*>(m_World.get())->ReserveScratch(m_RoomObjects, m_RoomJoints);
}

Rigidbody* PhysicsWorld::findOwner(const Collider* collider) const {
  for (SceneNode* n = collider->Node(); n; n = n->Parent())
    for (int i = 0; i < n->ComponentCount(); ++i)
      if (auto* body = dynamic_cast<Rigidbody*>(n->ComponentAt(i)); body && body->m_World == this) return body;
  return nullptr;
}

bool PhysicsWorld::chainUnchanged(const Collider* collider) const {
  size_t i = 0;
  for (const SceneNode* n = collider->Node(); n; n = n->Parent(), ++i)
    if (i >= collider->m_Chain.size() || collider->m_Chain[i] != n->Handle()) return false;
  return i == collider->m_Chain.size();
}

void PhysicsWorld::syncStructure() {
  if (m_LayersChanged) {
    // Pairs filtered (or not) under the old matrix are judged again.
    m_LayersChanged = false;
    for (int i = 0; i < m_World->getNumCollisionObjects(); ++i) forgetContacts(m_World->getCollisionObjectArray()[i]);
  }

  for (Collider* c : m_Colliders) {
    SceneNode* node = c->Node();
    Rigidbody* owner = c->m_Owner;
    if (c->m_Placement == Collider::Placement::None || c->m_OwnerEpoch != m_BodyEpoch || !chainUnchanged(c)) {
      owner = findOwner(c);
      c->m_OwnerEpoch = m_BodyEpoch;
      c->m_Chain.clear();
      for (SceneNode* n = node; n; n = n->Parent()) c->m_Chain.push_back(n->Handle());
    }
    const Vec3 scale = Abs(node->LossyScale());
    const bool rebuildShape = c->m_ShapeDirty || !c->m_Shape || scale != c->m_Scale;
    if (rebuildShape || owner != c->m_Owner || c->wantedPlacement(owner != nullptr) != c->m_Placement) {
      unplaceCollider(c);
      if (rebuildShape) {
        c->m_Shape = c->CreateShape(scale);
        c->m_Shape->setUserPointer(c);
        c->m_Scale = scale;
        c->m_ShapeDirty = false;
      }
      placeCollider(c, owner);
    } else if (c->m_Placement == Collider::Placement::BodyChild) {
      Vec3 p;
      Quat r;
      RelativePose(c, owner->Node(), p, r);
      if (p != c->m_RelPosition || r != c->m_RelRotation) {
        c->m_RelPosition = p;
        c->m_RelRotation = r;
        owner->m_ShapeDirty = true;
      }
      if (node->Layer() != c->m_Layer) {
        // The broad phase judged the body's trigger pairs by this collider's layer.
        c->m_Layer = node->Layer();
        if (!owner->m_ShapeDirty && owner->m_InBullet) addPairs(owner->m_Body->getBroadphaseHandle());
      }
    } else if (c->m_Placement == Collider::Placement::StaticSolid && node->Layer() != c->m_Layer) {
      c->m_Layer = node->Layer();
      c->m_Object->setUserIndex(c->m_Layer);
      forgetContacts(c->m_Object.get());
    } else if (c->m_Placement != Collider::Placement::None && node->Layer() != c->m_Layer) {
      c->m_Layer = node->Layer();
      addPairs(c->m_Object->getBroadphaseHandle());
    }
  }

  for (Rigidbody* b : m_Bodies) {
    if (b->m_ShapeDirty)
      rebuildBody(b);
    else if (!b->m_InBullet)
      addBody(b);
    const int layer = b->Node()->Layer();
    if (layer != b->m_Layer) {
      b->m_Layer = layer;
      b->m_Body->setUserIndex(layer);
      forgetContacts(b->m_Body.get());
      b->WakeUp();  // a sleeping body would keep resting where its new layer lets it fall
    }
  }

  if (!m_Joints.empty()) syncJoints();
}

// --- joints ---

void PhysicsWorld::syncJoints() {
  for (Joint* j : m_Joints) {
    if (j->m_Constraint) {
      if (!j->m_Dirty && j->current() == j->m_Built) continue;
      dropConstraint(j);
    }
    buildJoint(j);
  }
}

void PhysicsWorld::buildJoint(Joint* j) {
  SceneNode* node = j->Node();
  if (!node) return;
  Rigidbody* a = j->m_OwnBody.Get();
  if (!a || a->Node() != node) {
    a = node->GetComponent<Rigidbody>();
    j->m_OwnBody = a;
  }
  if (!a || a->m_World != this || !a->m_InBullet) return;
  Rigidbody* b = nullptr;
  if (j->m_HasConnected) {
    b = j->m_Connected.Get();
    if (!b || b == a || b->m_World != this || !b->m_InBullet) return;
  }
  if (a->m_Kinematic && (!b || b->m_Kinematic)) return;  // nothing to solve
  const Joint::Params p = j->current();
  if (!Finite(p.anchor) || !Finite(p.connectedAnchor) || !Finite(p.axis) || !std::isfinite(p.swing) ||
      !std::isfinite(p.twist))
    return;

  const Quat rA = a->Node()->Rotation();
  const Quat rB = b ? b->Node()->Rotation() : Quat::Identity();
  const Vec3 pivotA = Vec3::Scale(a->Node()->LossyScale(), p.anchor) - a->m_CenterOfMass;
  const Vec3 pivotB = b ? Vec3::Scale(b->Node()->LossyScale(), p.connectedAnchor) - b->m_CenterOfMass : p.connectedAnchor;
  if (!j->m_HasRest) {
    j->m_Rest = (rB.Inverse() * rA).Normalized();
    j->m_HasRest = true;
  }

  btRigidBody* ba = a->m_Body.get();
  btTypedConstraint* c = nullptr;
  if (!p.useLimits) {
    auto* ball = b ? new btPoint2PointConstraint(*ba, *b->m_Body, ToBt(pivotA), ToBt(pivotB))
                   : new btPoint2PointConstraint(*ba, ToBt(pivotA));
    if (!b) ball->setPivotB(ToBt(pivotB));
    c = ball;
  } else {
    const Quat f = FromXTo(p.axis.SqrLength() > 1e-8f ? p.axis : Vec3{0, 1, 0});
    const btTransform frameA = MakeTransform(pivotA, f);
    const btTransform frameB = MakeTransform(pivotB, j->m_Rest * f);
    auto* cone = b ? new btConeTwistConstraint(*ba, *b->m_Body, frameA, frameB) : new btConeTwistConstraint(*ba, frameA);
    if (!b) cone->setFrames(frameA, frameB);
    const float swing = std::clamp(p.swing, 1.0f, 170.0f) * kDeg2Rad;
    const float twist = std::clamp(p.twist, 1.0f, 179.0f) * kDeg2Rad;
    cone->setLimit(swing, swing, twist);
    c = cone;
  }
  m_World->addConstraint(c, !p.collide);
  j->m_Constraint = c;
  j->m_BodyA = a;
  j->m_BodyB = b;
  j->m_Built = p;
  j->m_Dirty = false;
  a->m_Joints.push_back(j);
  if (b) b->m_Joints.push_back(j);
  a->WakeUp();
  if (b) b->WakeUp();
}

void PhysicsWorld::dropConstraint(Joint* j) {
  if (!j->m_Constraint) return;
  m_World->removeConstraint(j->m_Constraint);
  delete j->m_Constraint;
  j->m_Constraint = nullptr;
  for (Rigidbody* body : {j->m_BodyA, j->m_BodyB})
    if (body) {
      std::erase(body->m_Joints, j);
      body->WakeUp();
    }
  j->m_BodyA = j->m_BodyB = nullptr;
}

void PhysicsWorld::syncPoses() {
  for (Rigidbody* b : m_Bodies) {
    if (!b->m_InBullet) continue;
    SceneNode* node = b->Node();
    if (b->m_Kinematic) {
      const bool swept = b->m_HasMovePosition || b->m_HasMoveRotation;
      if (b->m_HasMovePosition) node->SetPosition(b->m_MovePosition);
      if (b->m_HasMoveRotation) node->SetRotation(b->m_MoveRotation);
      b->m_HasMovePosition = b->m_HasMoveRotation = false;
      const Vec3 p = node->Position();
      const Quat r = node->Rotation();
      bool moved = swept;
      if (swept) {
        // Only the current transform moves: Bullet derives the body's velocity from the sweep.
        b->m_Body->setWorldTransform(MakeTransform(p + r * b->m_CenterOfMass, r));
        b->m_SyncedPosition = p;
        b->m_SyncedRotation = r;
      } else if (p != b->m_SyncedPosition || r != b->m_SyncedRotation) {
        b->teleportToNode();
        moved = true;
      }
      // A kinematic body that stays put sleeps: Bullet then skips its bounds and its pairs with
      // sleeping bodies. It sleeps after one still step, once Bullet has seen it stop.
      btRigidBody* rb = b->m_Body.get();
      if (moved) {
        b->m_StillSteps = 0;
        if (rb->getActivationState() != DISABLE_DEACTIVATION) rb->forceActivationState(DISABLE_DEACTIVATION);
      } else if (b->m_StillSteps < 2 && ++b->m_StillSteps == 2) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->forceActivationState(ISLAND_SLEEPING);
      }
    } else if (node->LocalPosition() != b->m_WrittenLocalPosition ||
               node->LocalRotation() != b->m_WrittenLocalRotation) {
      b->teleportToNode();
      b->m_Body->activate(true);
    }
  }
  for (Collider* c : m_Colliders)
    if (c->m_Placement == Collider::Placement::StaticSolid) poseOwnObject(c, false);
}

void PhysicsWorld::writePoses() {
  // Sized for every joined body at once, so bodies turning dynamic in play allocate nothing.
  if (m_WriteOrder.capacity() < m_Bodies.size()) m_WriteOrder.reserve(m_Bodies.size());
  if (m_WriteScratch.capacity() < m_Bodies.size()) m_WriteScratch.reserve(m_Bodies.size());
  m_WriteOrder.clear();
  int maxDepth = 0;
  bool sorted = true;
  for (Rigidbody* b : m_Bodies)
    if (b->m_InBullet && !b->m_Kinematic) {
      b->m_Depth = Depth(b->Node());
      if (!m_WriteOrder.empty() && b->m_Depth < m_WriteOrder.back()->m_Depth) sorted = false;
      maxDepth = std::max(maxDepth, b->m_Depth);
      m_WriteOrder.push_back(b);
    }
  if (!sorted) {
    // Stable by depth, through a kept buffer (std::stable_sort would allocate every step).
    m_WriteScratch.swap(m_WriteOrder);
    m_WriteOrder.clear();
    for (int d = 0; d <= maxDepth; ++d)
      for (Rigidbody* b : m_WriteScratch)
        if (b->m_Depth == d) m_WriteOrder.push_back(b);
  }

  for (Rigidbody* b : m_WriteOrder) {
    if (!b->m_Body->isActive()) continue;
    const btTransform& t = b->m_Body->getWorldTransform();
    const Quat r = FromBt(t.getRotation());
    SceneNode* node = b->Node();
    node->SetPosition(FromBt(t.getOrigin()) - r * b->m_CenterOfMass);
    node->SetRotation(r);
    b->m_WrittenLocalPosition = node->LocalPosition();
    b->m_WrittenLocalRotation = node->LocalRotation();
  }
}

// --- colliders in Bullet ---

void PhysicsWorld::placeCollider(Collider* c, Rigidbody* owner) {
  using P = Collider::Placement;
  c->m_Owner = owner;
  c->m_Placement = c->wantedPlacement(owner != nullptr);
  c->m_Layer = c->Node()->Layer();
  if (c->m_Placement == P::BodyChild) {
    RelativePose(c, owner->Node(), c->m_RelPosition, c->m_RelRotation);
    owner->m_Attached.push_back(c);
    releaseBodyShape(owner);
    return;
  }
  if (owner) owner->m_Attached.push_back(c);
  if (c->m_IsTrigger) ++m_TriggerCount;

  if (!c->m_Object) c->m_Object = std::make_unique<btCollisionObject>();
  btCollisionObject* object = c->m_Object.get();
  object->setCollisionShape(c->m_Shape.get());
  int flags = 0;
  int kind = kKindStaticSolid;
  switch (c->m_Placement) {
    case P::StaticSolid:
      flags = btCollisionObject::CF_STATIC_OBJECT;
      break;
    case P::StaticTrigger:
      flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
      kind = kKindStaticTrigger;
      break;
    default:
      flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
      kind = kKindBodyTrigger;
      break;
  }
  object->setCollisionFlags(flags);
  object->setFriction(c->m_Material.Friction);
  object->setRestitution(c->m_Material.Bounciness);
  object->setUserPointer(c);
  object->setUserIndex2(kind);
  object->setUserIndex3(c->m_Placement == P::BodyTrigger ? owner->GetInstanceID() : 0);
  object->setUserIndex(c->m_Placement == P::StaticSolid ? c->m_Layer : -1);
  poseOwnObject(c, true);
  const bool trigger = c->m_Placement != P::StaticSolid;
  if (c->m_Placement == P::StaticSolid)
    m_World->addCollisionObject(object, kSolidStaticGroup, kSolidStaticMask);
  else
    m_World->addCollisionObject(object, kTriggerGroup, kTriggerMask);
  // Posed by the world itself (poseOwnObject), so Bullet need not refresh its bounds.
  object->forceActivationState(ISLAND_SLEEPING);
  c->m_InBullet = true;
  if (trigger) refreshBounds(c);
}

void PhysicsWorld::unplaceCollider(Collider* c) {
  using P = Collider::Placement;
  if (c->m_Owner) {
    std::erase(c->m_Owner->m_Attached, c);
    if (c->m_Placement == P::BodyChild) releaseBodyShape(c->m_Owner);
  }
  if (c->m_InBullet) {
    removeFromBullet(c->m_BroadphasePairs != 0, [&] { m_World->removeCollisionObject(c->m_Object.get()); });
    c->m_BroadphasePairs = 0;
    c->m_InBullet = false;
  }
  if (c->m_Placement == P::StaticTrigger || c->m_Placement == P::BodyTrigger) --m_TriggerCount;
  c->m_Placement = P::None;
  c->m_Owner = nullptr;
}

void PhysicsWorld::poseOwnObject(Collider* c, bool force) {
  SceneNode* node = c->Node();
  const Vec3 p = node->TransformPoint(c->m_Center);
  const Quat r = node->Rotation();
  if (!force && p == c->m_PosedPosition && r == c->m_PosedRotation) return;
  c->m_PosedPosition = p;
  c->m_PosedRotation = r;
  c->m_Object->setWorldTransform(MakeTransform(p, r));
  if (c->m_InBullet) refreshBounds(c);
}

void PhysicsWorld::refreshBounds(Collider* c) {
  btCollisionObject* object = c->m_Object.get();
  if (c->m_Placement != Collider::Placement::StaticTrigger && c->m_Placement != Collider::Placement::BodyTrigger) {
    m_World->updateSingleAabb(object);
    return;
  }
  // Bodies' bounds are those from before Bullet moved them: a trigger reaches further by what a
  // fast body travels in a step, so its pairs exist by the time it is tested after the step.
  constexpr btScalar kTriggerReach = 0.5f;
  btVector3 lo, hi;
  object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
  const btVector3 reach(kTriggerReach, kTriggerReach, kTriggerReach);
  m_World->getBroadphase()->setAabb(object->getBroadphaseHandle(), lo - reach, hi + reach, m_Dispatcher.get());
}

// --- bodies in Bullet ---

void PhysicsWorld::releaseBodyShape(Rigidbody* body) {
  // The shape refers to collider shapes that may be about to go: take the body out of Bullet
  // and drop them; the next step rebuilds it.
  removeBody(body);
  btCompoundShape* compound = body->m_Compound.get();
  while (compound->getNumChildShapes() > 0) compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
  body->m_Body->setCollisionShape(body->m_EmptyShape.get());
  body->m_ShapeDirty = true;
}

void PhysicsWorld::rebuildBody(Rigidbody* body) {
  releaseBodyShape(body);
  std::vector<Collider*>& solids = m_Solids;  // kept: bodies are rebuilt at every type or shape change
  solids.clear();
  for (Collider* c : body->m_Attached)
    if (c->m_Placement == Collider::Placement::BodyChild) solids.push_back(c);

  // Mass is spread by volume; the centre of mass is the weighted centre of the shapes.
  std::vector<float>& weights = m_Weights;
  weights.clear();
  float totalVolume = 0;
  for (Collider* c : solids) {
    weights.push_back(c->Volume(c->m_Scale));
    totalVolume += weights.back();
  }
  for (float& w : weights) w = totalVolume > 0 ? w / totalVolume : 1.0f / static_cast<float>(weights.size());
  Vec3 com{};
  for (size_t i = 0; i < solids.size(); ++i) com += solids[i]->m_RelPosition * weights[i];

  btCollisionShape* shape = body->m_EmptyShape.get();
  Vec3 unitInertia{1, 1, 1};
  const Quat firstRotation = solids.empty() ? Quat{} : solids[0]->m_RelRotation;
  if (solids.size() == 1 && std::fabs(firstRotation.x) < 1e-6f && std::fabs(firstRotation.y) < 1e-6f &&
      std::fabs(firstRotation.z) < 1e-6f) {
    // One unrotated shape: use it directly, centred on the centre of mass (no compound cost).
    shape = solids[0]->m_Shape.get();
    btVector3 inertia;
    shape->calculateLocalInertia(1.0f, inertia);
    unitInertia = FromBt(inertia);
  } else if (!solids.empty()) {
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < solids.size(); ++i) {
      Collider* c = solids[i];
      const Vec3 d = c->m_RelPosition - com;
      body->m_Compound->addChildShape(MakeTransform(d, c->m_RelRotation), c->m_Shape.get());
      btVector3 local;
      c->m_Shape->calculateLocalInertia(weights[i], local);
      const btMatrix3x3 basis(ToBt(c->m_RelRotation));
      tensor += basis.scaled(local) * basis.transpose();
      // Parallel axis: m (|d|^2 E - d d^T).
      const btVector3 v = ToBt(d);
      const btScalar m = weights[i];
      tensor += btMatrix3x3(m * (v.dot(v) - v.x() * v.x()), -m * v.x() * v.y(), -m * v.x() * v.z(),  //
                            -m * v.y() * v.x(), m * (v.dot(v) - v.y() * v.y()), -m * v.y() * v.z(),  //
                            -m * v.z() * v.x(), -m * v.z() * v.y(), m * (v.dot(v) - v.z() * v.z()));
    }
    // Bullet takes principal values only; off-diagonal terms are small for game shapes.
    unitInertia = {tensor[0][0], tensor[1][1], tensor[2][2]};
    shape = body->m_Compound.get();
  }
  body->m_CenterOfMass = com;
  body->m_UnitInertia = unitInertia;
  body->m_Body->setCollisionShape(shape);
  const PhysicsMaterial material = solids.empty() ? PhysicsMaterial{} : solids[0]->m_Material;
  body->m_Body->setFriction(material.Friction);
  body->m_Body->setRestitution(material.Bounciness);
  body->m_ShapeDirty = false;
  body->applyMassProps();
  body->applyGravity();
  body->teleportToNode();
  addBody(body);
}

void PhysicsWorld::addBody(Rigidbody* body) {
  if (body->m_InBullet) return;
  btRigidBody* rb = body->m_Body.get();
  rb->setUserPointer(body);
  rb->setUserIndex2(kKindBody);
  rb->setUserIndex3(body->GetInstanceID());
  body->m_Layer = body->Node()->Layer();
  rb->setUserIndex(body->m_Layer);
  if (body->m_Kinematic) {
    rb->forceActivationState(DISABLE_DEACTIVATION);  // Bullet needs moving kinematic bodies awake
    body->m_StillSteps = 0;
    m_World->addRigidBody(rb, kSolidStaticGroup, kSolidStaticMask);
  } else {
    rb->forceActivationState(ACTIVE_TAG);
    rb->setDeactivationTime(0);
    m_World->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
  body->m_InBullet = true;
  body->applyGravity();  // adding resets a body's gravity to the world's
}

void PhysicsWorld::countPair(const void* bulletObject, int delta) {
  const auto* object = static_cast<const btCollisionObject*>(bulletObject);
  if (!object) return;
  switch (object->getUserIndex2()) {
    case kKindBody: static_cast<Rigidbody*>(object->getUserPointer())->m_BroadphasePairs += delta; break;
    case kKindStaticSolid:
    case kKindStaticTrigger:
    case kKindBodyTrigger: static_cast<Collider*>(object->getUserPointer())->m_BroadphasePairs += delta; break;
    default: break;
  }
}

template <class Remove>
void PhysicsWorld::removeFromBullet(bool hasPairs, Remove remove) {
  if (hasPairs) {
    remove();
    return;
  }
  // Bullet would search the whole pair cache twice for pairs that do not exist; everything
  // else about leaving (the bounds tree, the lists) is done as usual.
  auto* dbvt = static_cast<btDbvtBroadphase*>(m_Broadphase.get());
  btOverlappingPairCache* cache = dbvt->m_paircache;
  dbvt->m_paircache = &s_NoPairs;
  remove();
  dbvt->m_paircache = cache;
}

void PhysicsWorld::removeBody(Rigidbody* body) {
  while (!body->m_Joints.empty()) dropConstraint(body->m_Joints.back());
  if (!body->m_InBullet) return;
  removeFromBullet(body->m_BroadphasePairs != 0, [&] { m_World->removeRigidBody(body->m_Body.get()); });
  body->m_BroadphasePairs = 0;  // none is left either way
  body->m_InBullet = false;
}

void PhysicsWorld::forgetContacts(btCollisionObject* object) {
  btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  if (!proxy) return;
  // The pairs go with their contact points; the broad phase would find them again only once the
  // proxy leaves its fattened bounds, which a resting body never does. Find them now, through
  // the pair cache, which applies the current filters.
  btOverlappingPairCache* cache = m_World->getBroadphase()->getOverlappingPairCache();
  cache->removeOverlappingPairsContainingProxy(proxy, m_Dispatcher.get());
  addPairs(proxy);
}

void PhysicsWorld::addPairs(btBroadphaseProxy* proxy) {
  if (!proxy) return;
  btOverlappingPairCache* cache = m_World->getBroadphase()->getOverlappingPairCache();
  struct Collect final : btDbvt::ICollide {
    Collect(btBroadphaseProxy* s, btOverlappingPairCache* c) : self(s), cache(c) {}
    void Process(const btDbvtNode* leaf) override {
      auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
      if (other != self) cache->addOverlappingPair(self, other);
    }
    btBroadphaseProxy* self;
    btOverlappingPairCache* cache;
  } collect(proxy, cache);
  auto* dbvt = static_cast<btDbvtBroadphase*>(m_Broadphase.get());
  const btDbvtVolume& volume = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
  for (btDbvt& set : dbvt->m_sets)
    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, *m_TreeStack, collect);
}

void PhysicsWorld::retypeBody(Rigidbody* body) {
  btRigidBody* rb = body->m_Body.get();
  btBroadphaseProxy* proxy = rb->getBroadphaseHandle();
  if (!body->m_InBullet || !proxy) return;
  // In place: the body keeps its proxy, its joints and its place in Bullet's lists (kinematic
  // and dynamic bodies share them).
  if (body->m_Kinematic) {
    proxy->m_collisionFilterGroup = kSolidStaticGroup;
    proxy->m_collisionFilterMask = kSolidStaticMask;
    rb->forceActivationState(DISABLE_DEACTIVATION);
    body->m_StillSteps = 0;
  } else {
    proxy->m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    proxy->m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    rb->forceActivationState(ACTIVE_TAG);
    rb->setDeactivationTime(0);
  }
  static_cast<DynamicsWorld*>(m_World.get())->SetMoving(rb, !rb->isStaticObject());
  body->applyGravity();
  forgetContacts(rb);
  for (Joint* j : body->m_Joints) updateJointEnabled(j);
}

void PhysicsWorld::updateJointEnabled(Joint* j) {
  if (!j->m_Constraint) return;
  // Between bodies that are both kinematic there is nothing to solve: the constraint stays in
  // Bullet, switched off.
  const bool solve = !j->m_BodyA->m_Kinematic || (j->m_BodyB && !j->m_BodyB->m_Kinematic);
  j->m_Constraint->setEnabled(solve);
  if (solve) {
    j->m_BodyA->WakeUp();
    if (j->m_BodyB) j->m_BodyB->WakeUp();
  }
}

// --- triggers ---

void PhysicsWorld::updateTriggers() {
  if (m_TriggerCount <= 0) {
    m_Pairs.clear();
    return;
  }
  for (Collider* c : m_Colliders)
    if (c->m_Placement == Collider::Placement::StaticTrigger || c->m_Placement == Collider::Placement::BodyTrigger)
      poseOwnObject(c, false);

  // The broad phase already holds every pair whose bounds overlap (updated above); each pair with
  // a trigger side gets a fresh narrow-phase test at the poses after the step.
  m_NewPairs.clear();
  btOverlappingPairCache* cache = m_World->getBroadphase()->getOverlappingPairCache();
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  const btDispatcherInfo& info = m_World->getDispatchInfo();
  auto* dispatcher = static_cast<LayerDispatcher*>(m_Dispatcher.get());
  dispatcher->triggerPass = true;
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool t0 = IsTriggerKind(o0->getUserIndex2()), t1 = IsTriggerKind(o1->getUserIndex2());
    if (!t0 && !t1) continue;
    // Parts of one body never report each other (the broad phase keeps most such pairs out).
    if (OwnerOf(o0) == OwnerOf(o1)) continue;  // also static against static

    // Where both sides are single shapes their colliders are known: skip layers that do not touch.
    if (!o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound()) {
      const Collider* c0 = ColliderAt(o0, -1);
      const Collider* c1 = ColliderAt(o1, -1);
      if (!c0 || !c1 || !GetLayerCollision(c0->Node()->Layer(), c1->Node()->Layer())) continue;
    }
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = m_Dispatcher->findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) continue;
    // Only this step's points count: the test sees the overlap now, as a fresh query would.
    m_Manifolds->resize(0);
    pair.m_algorithm->getAllContactManifolds(*m_Manifolds);
    for (int m = 0; m < m_Manifolds->size(); ++m) (*m_Manifolds)[m]->clearManifold();
    // Two single shapes whose bounds at these poses are apart cannot touch: no test. (A pair
    // with no contact record yet is tested all the same, so records are made as before.)
    if (m_Manifolds->size() > 0 && !o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound()) {
      btVector3 lo0, hi0, lo1, hi1;
      o0->getCollisionShape()->getAabb(o0->getWorldTransform(), lo0, hi0);
      o1->getCollisionShape()->getAabb(o1->getWorldTransform(), lo1, hi1);
      if (!TestAabbAgainstAabb2(lo0, hi0, lo1, hi1)) continue;
    }
    btManifoldResult result(&w0, &w1);
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
    m_Manifolds->resize(0);
    pair.m_algorithm->getAllContactManifolds(*m_Manifolds);
    for (int m = 0; m < m_Manifolds->size(); ++m) {
      const btPersistentManifold* manifold = (*m_Manifolds)[m];
      const bool swapped = manifold->getBody0() != o0;
      for (int k = 0; k < manifold->getNumContacts(); ++k) {
        const btManifoldPoint& point = manifold->getContactPoint(k);
        if (point.getDistance() > 0) continue;
        Collider* c0 = ColliderAt(o0, swapped ? point.m_index1 : point.m_index0);
        Collider* c1 = ColliderAt(o1, swapped ? point.m_index0 : point.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        if (!GetLayerCollision(c0->Node()->Layer(), c1->Node()->Layer())) continue;
        TriggerPair p;
        const bool first0 = c0->GetInstanceID() < c1->GetInstanceID();
        p.first = first0 ? c0->GetInstanceID() : c1->GetInstanceID();
        p.second = first0 ? c1->GetInstanceID() : c0->GetInstanceID();
        p.firstHandle = first0 ? c0->Handle() : c1->Handle();
        p.secondHandle = first0 ? c1->Handle() : c0->Handle();
        m_NewPairs.push_back(p);
      }
    }
  }
  dispatcher->triggerPass = false;
  std::sort(m_NewPairs.begin(), m_NewPairs.end());
  auto same = [](const TriggerPair& a, const TriggerPair& b) { return a.first == b.first && a.second == b.second; };
  m_NewPairs.erase(std::unique(m_NewPairs.begin(), m_NewPairs.end(), same), m_NewPairs.end());

  // Handlers may step nothing but may change the scene; the scratch list is taken for the call.
  std::vector<TriggerPair> enters;
  enters.swap(m_Enters);
  enters.clear();
  std::set_difference(m_NewPairs.begin(), m_NewPairs.end(), m_Pairs.begin(), m_Pairs.end(), std::back_inserter(enters));
  m_Pairs.swap(m_NewPairs);
  if (!enters.empty()) raiseEnters(enters);
  enters.swap(m_Enters);
}

void PhysicsWorld::raiseEnters(std::vector<TriggerPair>& enters) {
  for (const TriggerPair& p : enters) {
    deliver(p.firstHandle, p.secondHandle);
    deliver(p.secondHandle, p.firstHandle);
  }
}

void PhysicsWorld::deliver(ObjectHandle self, ObjectHandle other) {
  auto* s = static_cast<Collider*>(Object::Resolve(self));
  if (!s || !Object::IsAlive(other)) return;
  SceneNode* node = s->Node();
  Rigidbody* body = s->m_Owner;
  const ObjectHandle bodyNode = body && body->Node() != node ? body->Node()->Handle() : ObjectHandle{};
  NotifyNode(node, other);
  if (bodyNode) NotifyNode(static_cast<SceneNode*>(Object::Resolve(bodyNode)), other);
}

void PhysicsWorld::dropPairs(const Collider* collider) {
  const int id = collider->GetInstanceID();
  std::erase_if(m_Pairs, [id](const TriggerPair& p) { return p.first == id || p.second == id; });
}

}  // namespace engine
