// The game's physics step against what Bullet alone needs for the same work, in one run.
//
// The autoplay game runs a full level on 8 x 8 tiles with N characters (the player and N - 1
// bots), one 0.02 s frame (exactly one fixed step) per iteration. At each step the world's Bullet
// content is mirrored into a plain Bullet world (same shapes, masses, flags, filters, joints,
// ignored pairs and solver settings, triggers as no-response objects read from Bullet's own
// contact manifolds) and the mirror is given the game's state: poses, velocities, the forces the
// game applied and sleep states. Then both step from the same state:
//  - PhysicsStep/N times the game's PhysicsWorld::Step (scene sync, Bullet, pose write-back,
//    trigger events);
//  - BulletFloor/N times the mirror's step plus its trigger read-out.
// Each benchmark reports both times and their ratio as counters, measured over the same steps.
// The mirror follows changes to the game's Bullet content object by object, untimed.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/GameConfig.h"

namespace {

constexpr double kStep = 0.02;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Copies a shape by type and hands the copy to the caller. A compound keeps only raw pointers to
// its parts, so these go into `children`, which has to live at least as long as the returned
// shape.
std::unique_ptr<btCollisionShape> CloneShape(const btCollisionShape* s, std::vector<std::unique_ptr<btCollisionShape>>& children) {
  std::unique_ptr<btCollisionShape> out;
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      // Bullet's box constructor expects the outer size and takes the margin off itself. A side
      // stored as 0.46 with a margin of 0.04 is passed as 0.5; passing 0.46 would shrink the copy.
      out = std::make_unique<btBoxShape>(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin());
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      out = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(s)->getRadius());
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(s);
      // The getter gives half the length of the cylinder part and the constructors want all of it:
      // 0.5 becomes 1.0, caps not counted. The axis is part of the class, so X and Z need their
      // own types and Y is the plain capsule.
      const btScalar r = c->getRadius(), h = 2 * c->getHalfHeight();
      if (c->getUpAxis() == 0) out = std::make_unique<btCapsuleShapeX>(r, h);
      else if (c->getUpAxis() == 2) out = std::make_unique<btCapsuleShapeZ>(r, h);
      else out = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCompoundShape*>(s);
      // False builds the compound without its internal bounds tree, so its children are tested one
      // by one.
      auto compound = std::make_unique<btCompoundShape>(false);
      for (int i = 0; i < c->getNumChildShapes(); ++i) {
        // The recursive call finishes before the push, so a nested compound's parts land ahead of
        // it. Growth of the vector moves the owning pointers but not the shapes, so the raw
        // pointers given to compounds stay valid.
        children.push_back(CloneShape(c->getChildShape(i), children));
        compound->addChildShape(c->getChildTransform(i), children.back().get());
      }
      out = std::move(compound);
      break;
    }
    default:
      // Other shape types become an empty shape, which yields no contacts.
      out = std::make_unique<btEmptyShape>();
      break;
  }
  // The constructors pick a margin of their own, so the source's margin is set afterwards.
  out->setMargin(s->getMargin());
  out->setUserIndex(s->getUserIndex());
  return out;
}

// A plain Bullet world holding a copy of a game world's Bullet content, kept in step with it
// object by object (what stays keeps its pairs and contact points, as in the game).
class Floor {
 public:
  Floor() {
    // By default Bullet recomputes the bounds of every object in each step. With this off it skips
    // inactive ones, which is why Sync refreshes those by hand.
    m_World.setForceUpdateAllAabbs(false);
    // The game's broad phase setting.
    m_Broadphase.setVelocityPrediction(1);
    // Pairs are filtered when they are created, so the callback has to be in place before the
    // first object is added.
    m_Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m_Filter);
  }
  // The maps are declared after m_World and so are destroyed before it. Everything is taken out of
  // the world here, while it is still alive, so that it doesn't keep pointers to freed objects.
  // Constraints go first because removing one touches its bodies.
  ~Floor() {
    for (auto& [from, c] : m_Constraints) m_World.removeConstraint(c.constraint.get());
    for (auto& [from, m] : m_Mirrors) m_World.removeCollisionObject(m->object.get());
  }

  // Brings the copy's content up to the game's, then copies the game's dynamic state onto it.
  void Sync(engine::PhysicsWorld& game) {
    btDiscreteDynamicsWorld* g = game.BulletWorld();
    // World settings come before the content, because adding a body to the world can give it the
    // world's gravity. The per-body gravity is copied over that further down.
    m_World.getSolverInfo() = g->getSolverInfo();
    m_World.setGravity(g->getGravity());
    syncContent(game);
    const btCollisionObjectArray& objects = g->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      const btCollisionObject* from = objects[i];
      // The lookup can't fail: syncContent has just given each object of the game's world a
      // mirror.
      btCollisionObject* to = m_Mirrors.at(from)->object.get();
      const btTransform& a = to->getWorldTransform();
      const btTransform& b = from->getWorldTransform();
      // `a` refers to the mirror's own transform, so the comparison has to come before
      // setWorldTransform. Two rows of the basis are enough, as the third row of a rotation
      // follows from the other two.
      const bool moved = !(a.getOrigin() == b.getOrigin()) || !(a.getBasis()[0] == b.getBasis()[0]) ||
                         !(a.getBasis()[1] == b.getBasis()[1]);
      to->setWorldTransform(b);
      to->setInterpolationWorldTransform(from->getInterpolationWorldTransform());
      // The plain setter refuses to leave the states that disable sleeping or simulation; the
      // forced one does not. The deactivation time goes along, so that both bodies have the same
      // time left before sleep.
      if (to->getActivationState() != from->getActivationState()) to->forceActivationState(from->getActivationState());
      to->setDeactivationTime(from->getDeactivationTime());
      if (const btRigidBody* fb = btRigidBody::upcast(from)) {
        auto* tb = static_cast<btRigidBody*>(to);
        tb->setLinearVelocity(fb->getLinearVelocity());
        tb->setAngularVelocity(fb->getAngularVelocity());
        tb->setInterpolationLinearVelocity(fb->getInterpolationLinearVelocity());
        tb->setInterpolationAngularVelocity(fb->getInterpolationAngularVelocity());
        tb->setGravity(fb->getGravity());
        // Forces add up in Bullet, so the old sum is cleared before the game's totals are applied.
        tb->clearForces();
        tb->applyCentralForce(fb->getTotalForce());
        tb->applyTorque(fb->getTotalTorque());
        // The world-space inertia depends on the orientation, and setting the transform does not
        // recompute it.
        if (!tb->isStaticOrKinematicObject()) tb->updateInertiaTensor();
      }
      // Bullet refreshes only active objects' bounds; what the game moved while asleep or static
      // is refreshed here, as a program using Bullet directly would.
      if (moved && !to->isActive()) m_World.updateSingleAabb(to);
    }
  }

  // One step and the trigger enters it gives.
  int Step(float dt) {
    // Zero substeps makes Bullet take one step of exactly dt, with no time carried over to the
    // next call.
    m_World.stepSimulation(dt, 0);
    m_Now.clear();
    btDispatcher* d = m_World.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
      const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      // Only manifolds with at least one side that gives no contact response, a trigger, are read.
      if (a->hasContactResponse() && b->hasContactResponse()) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        // Bullet keeps contact points for a while after the shapes part; a positive distance means
        // a gap, not a touch.
        if (p.getDistance() > 0) continue;
        // A compound side names its child: the pair is per collider, as the game reports it.
        const uint64_t ia = static_cast<uint64_t>(a->getUserIndex()) * 64 + static_cast<uint64_t>(std::max(p.m_index0, 0));
        // Ids leave room for 64 children per object, and a plain shape's index of -1 counts as
        // child 0. Child 2 of object 5 gets 5 * 64 + 2 = 322, and object 3 gets 192.
        const uint64_t ib = static_cast<uint64_t>(b->getUserIndex()) * 64 + static_cast<uint64_t>(std::max(p.m_index1, 0));
        // The smaller id goes in the upper half, so a pair has the same key whichever body the
        // manifold lists first: 192 and 322 always give 192 << 32 | 322.
        m_Now.push_back(ia < ib ? (ia << 32 | ib) : (ib << 32 | ia));
      }
    }
    // A pair can have several contact points, and set_difference needs sorted input. Sorting and
    // dropping repeats leaves one entry per pair.
    std::sort(m_Now.begin(), m_Now.end());
    m_Now.erase(std::unique(m_Now.begin(), m_Now.end()), m_Now.end());
    m_Enters.clear();
    // What touches now but did not in the previous step is an enter: with {A, B} before and {B, C}
    // now, the result is {C}. The swap then keeps this step's pairs for the next call and recycles
    // the other buffer.
    std::set_difference(m_Now.begin(), m_Now.end(), m_Before.begin(), m_Before.end(), std::back_inserter(m_Enters));
    m_Before.swap(m_Now);
    return static_cast<int>(m_Enters.size());
  }

  // Number of syncs that had to alter the content, the first fill included, not the number of
  // objects altered.
  int Changes() const { return m_Changes; }
  int Objects() const { return m_World.getNumCollisionObjects(); }
  int Constraints() const { return m_World.getNumConstraints(); }

 private:
  struct Mirror;
  // What the pair filter needs of an object.
  struct Info {
    uint32_t layerMask = ~0u;  // layers this object's layer touches
    int layer = 0;
    const Mirror* owner = nullptr;  // a trigger's body
    bool trigger = false, fixed = false, body = false;  // fixed: static or kinematic
  };
  // Fingerprint of a source object. A mirror whose fingerprint no longer matches is thrown away
  // and built anew, not patched. The shape is compared by address.
  struct Sig {
    const btCollisionShape* shape = nullptr;
    int flags = 0, group = 0, mask = 0;
    btScalar invMass = 0;
    int layer = 0;
    bool operator==(const Sig&) const = default;
  };
  // Lives on the heap because its address is used as the Bullet user pointer and as Info::owner,
  // so it must not move when the map grows. The object is declared after the shapes, so it is
  // destroyed before the shape it points to.
  struct Mirror {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the object's shape last
    std::unique_ptr<btCollisionObject> object;
    Info info;
    Sig sig;
    // Scratch marks of syncContent, reset at the start of each pass.
    bool seen = false, changed = false;
  };
  struct MirroredConstraint {
    std::unique_ptr<btTypedConstraint> constraint;
    // The game's bodies, not the copies. They serve only as keys into m_Mirrors and are never
    // dereferenced, so they may outlive what they point to. `b` is null for a joint anchored to
    // the world.
    const btCollisionObject *a = nullptr, *b = nullptr;
  };
  // Replaces Bullet's own group and mask test in the pair cache. It reaches both mirrors through
  // the user pointers, so these must be set before an object enters the world.
  struct Filter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const auto* a = static_cast<const Mirror*>(static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      const auto* b = static_cast<const Mirror*>(static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      const Info& ia = a->info;
      const Info& ib = b->info;
      // Bit n of the mask stands for layer n: a mask of binary 101 lets layers 0 and 2 through and
      // stops layer 1.
      if (!((ia.layerMask >> ib.layer) & 1u)) return false;
      // Two solid objects that are both static or kinematic cannot be pushed by the solver, so
      // their pair would be wasted work.
      if (ia.fixed && ib.fixed && !ia.trigger && !ib.trigger) return false;
      if (ia.trigger && ib.trigger && !ia.owner && !ib.owner) return false;
      // A body's trigger ignores that body and the body's other triggers. The next line needs only
      // the swapped body case, because two triggers of one owner are already caught here.
      if (ia.trigger && ia.owner && (ia.owner == b || ia.owner == ib.owner)) return false;
      if (ib.trigger && ib.owner && ib.owner == a) return false;
      // A static trigger against static scenery never reports.
      if ((ia.trigger && !ia.owner && !ib.trigger && !ib.body) || (ib.trigger && !ib.owner && !ia.trigger && !ia.body))
        return false;
      return true;
    }
  };

  // The object must be in a world, since the filter group and mask are read from its broadphase
  // handle. Anything that is not a rigid body gets an inverse mass of 0.
  static Sig SigOf(const btCollisionObject* o) {
    const btBroadphaseProxy* h = o->getBroadphaseHandle();
    const btRigidBody* rb = btRigidBody::upcast(o);
    return {o->getCollisionShape(), o->getCollisionFlags(), h->m_collisionFilterGroup, h->m_collisionFilterMask,
            rb ? rb->getInvMass() : 0, o->getUserIndex()};
  }

  // First looks for differences and returns early if there are none. Otherwise it works in a fixed
  // order: constraints out, bodies out, bodies in, trigger owners, ignored pairs, constraints in.
  // A constraint refers to its bodies, so it has to leave before them and can only come back after
  // them.
  void syncContent(engine::PhysicsWorld& game) {
    btDiscreteDynamicsWorld* g = game.BulletWorld();
    const btCollisionObjectArray& objects = g->getCollisionObjectArray();
    // A removal needs no search of its own: if the counts match and each source has a mirror,
    // nothing can have vanished. A removal paired with an addition shows up as a source without a
    // mirror.
    bool any = static_cast<size_t>(objects.size()) != m_Mirrors.size();
    for (auto& [from, m] : m_Mirrors) m->seen = m->changed = false;
    for (int i = 0; i < objects.size(); ++i) {
      auto it = m_Mirrors.find(objects[i]);
      if (it == m_Mirrors.end()) {
        any = true;
        continue;
      }
      it->second->seen = true;
      if (!(it->second->sig == SigOf(objects[i]))) it->second->changed = any = true;
    }
    for (int i = 0; i < g->getNumConstraints() && !any; ++i) any = !m_Constraints.count(g->getConstraint(i));
    // The same reasoning for constraints: all of them known and equal counts means nothing was
    // added or removed.
    if (!any && static_cast<size_t>(g->getNumConstraints()) == m_Constraints.size()) return;
    ++m_Changes;

    // Constraints that lost their source or a body go first.
    std::vector<const btTypedConstraint*> live;
    for (int i = 0; i < g->getNumConstraints(); ++i) live.push_back(g->getConstraint(i));
    for (auto it = m_Constraints.begin(); it != m_Constraints.end();) {
      // A missing body means the world and never goes stale. A body that is gone or about to be
      // rebuilt does, because the copied constraint holds a reference to the old btRigidBody.
      auto stale = [&](const btCollisionObject* o) {
        if (!o) return false;
        auto m = m_Mirrors.find(o);
        return m == m_Mirrors.end() || !m->second->seen || m->second->changed;
      };
      if (std::find(live.begin(), live.end(), it->first) == live.end() || stale(it->second.a) || stale(it->second.b)) {
        m_World.removeConstraint(it->second.constraint.get());
        it = m_Constraints.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = m_Mirrors.begin(); it != m_Mirrors.end();) {
      // Changed mirrors are erased like vanished ones. The loop below then finds their sources
      // without a mirror and adds them again.
      if (!it->second->seen || it->second->changed) {
        m_World.removeCollisionObject(it->second->object.get());
        it = m_Mirrors.erase(it);
      } else {
        ++it;
      }
    }
    for (int i = 0; i < objects.size(); ++i)
      if (!m_Mirrors.count(objects[i])) add(game, objects[i]);
    // Trigger owners, now that every body has its mirror.
    for (int i = 0; i < objects.size(); ++i) {
      // Looked up again for old triggers too, because a rebuilt body has a new Mirror at another
      // address.
      Mirror& m = *m_Mirrors.at(objects[i]);
      if (!m.info.trigger) continue;
      const auto* collider = static_cast<const engine::Collider*>(objects[i]->getUserPointer());
      engine::Rigidbody* body = collider ? collider->AttachedRigidbody() : nullptr;
      auto owner = body ? m_Mirrors.find(body->BulletBody()) : m_Mirrors.end();
      m.info.owner = owner != m_Mirrors.end() ? owner->second.get() : nullptr;
    }
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* from = objects[i];
      btCollisionObject* to = m_Mirrors.at(from)->object.get();
      for (int k = 0; k < from->getNumObjectsWithoutCollision(); ++k)
        if (auto it = m_Mirrors.find(from->getObjectWithoutCollision(k)); it != m_Mirrors.end()) {
          const btCollisionObject* other = it->second->object.get();
          bool has = false;
          // Bullet appends to this list without looking for duplicates, and this pass runs at each
          // content change, so an entry already there is skipped.
          for (int j = 0; j < to->getNumObjectsWithoutCollision() && !has; ++j) has = to->getObjectWithoutCollision(j) == other;
          if (!has) to->setIgnoreCollisionCheck(other, true);
        }
    }
    for (const btTypedConstraint* from : live)
      if (!m_Constraints.count(from)) addConstraint(from);
  }

  // Builds the mirror of one object and puts it into the world. Flags, filter data and the user
  // pointer have to be complete before the insertion, which already reads them.
  void add(engine::PhysicsWorld& game, const btCollisionObject* from) {
    auto m = std::make_unique<Mirror>();
    m->sig = SigOf(from);
    std::unique_ptr<btCollisionShape> shape = CloneShape(from->getCollisionShape(), m->shapes);
    m->shapes.push_back(std::move(shape));
    btCollisionShape* s = m->shapes.back().get();
    const btRigidBody* rb = btRigidBody::upcast(from);
    Info& info = m->info;
    info.trigger = !from->hasContactResponse();
    info.fixed = from->isStaticOrKinematicObject();
    info.body = rb != nullptr;
    int layer = from->getUserIndex();
    if (info.trigger) {
      // The game keeps a trigger's layer on its collider's node.
      const auto* collider = static_cast<const engine::Collider*>(from->getUserPointer());
      layer = collider && collider->Node() ? collider->Node()->Layer() : 0;
    }
    // An index outside the layer range falls back to layer 0, for example the -1 that Bullet gives
    // an object by default.
    info.layer = layer >= 0 && layer < engine::PhysicsWorld::kLayerCount ? layer : 0;
    // The layer matrix is read once, here, and kept as one bit per layer, so the filter doesn't
    // have to ask the game's world for each pair.
    info.layerMask = 0;
    for (int l = 0; l < engine::PhysicsWorld::kLayerCount; ++l)
      if (game.GetLayerCollision(info.layer, l)) info.layerMask |= 1u << l;

    if (rb) {
      // Mass and inertia are taken from the source instead of being worked out from the shape.
      // There is no motion state, so the mirror's step writes poses nowhere but into its own
      // bodies.
      btRigidBody::btRigidBodyConstructionInfo ci(rb->getMass(), nullptr, s, rb->getLocalInertia());
      auto body = std::make_unique<btRigidBody>(ci);
      // These flags can switch off world gravity, which Bullet checks when the body is added.
      body->setFlags(rb->getFlags());
      body->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
      body->setSleepingThresholds(rb->getLinearSleepingThreshold(), rb->getAngularSleepingThreshold());
      body->setLinearFactor(rb->getLinearFactor());
      body->setAngularFactor(rb->getAngularFactor());
      m->object = std::move(body);
    } else {
      m->object = std::make_unique<btCollisionObject>();
      m->object->setCollisionShape(s);
    }
    btCollisionObject* to = m->object.get();
    to->setCollisionFlags(from->getCollisionFlags());
    to->setFriction(from->getFriction());
    to->setRestitution(from->getRestitution());
    to->setWorldTransform(from->getWorldTransform());
    to->setInterpolationWorldTransform(from->getInterpolationWorldTransform());
    to->setUserPointer(m.get());
    // Serials start at 1 and are not reused, so a rebuilt object gets new pair keys, and a trigger
    // contact it still has counts as a new enter.
    to->setUserIndex(++m_Serial);
    if (auto* body = btRigidBody::upcast(to))
      m_World.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    else
      m_World.addCollisionObject(to, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Comes after the insertion because Bullet puts static bodies to sleep when they are added,
    // which would overwrite the copied state.
    to->forceActivationState(from->getActivationState());
    m_Mirrors[from] = std::move(m);
  }

  // Throws if the body has no mirror. The cast holds because add() makes a btRigidBody for each
  // source that is one.
  btRigidBody* mirrorOf(const btRigidBody& body) { return static_cast<btRigidBody*>(m_Mirrors.at(&body)->object.get()); }

  void addConstraint(const btTypedConstraint* from) {
    btRigidBody* a = mirrorOf(from->getRigidBodyA());
    // A constraint with a single body has Bullet's shared fixed body as its second. That one is in
    // no world and has no mirror, so it is turned into null.
    const bool fixedB = &from->getRigidBodyB() == &btTypedConstraint::getFixedBody();
    btRigidBody* b = fixedB ? nullptr : mirrorOf(from->getRigidBodyB());
    MirroredConstraint mc;
    mc.a = &from->getRigidBodyA();
    mc.b = fixedB ? nullptr : &from->getRigidBodyB();
    if (from->getConstraintType() == POINT2POINT_CONSTRAINT_TYPE) {
      const auto* p = static_cast<const btPoint2PointConstraint*>(from);
      auto c = b ? std::make_unique<btPoint2PointConstraint>(*a, *b, p->getPivotInA(), p->getPivotInB())
                 : std::make_unique<btPoint2PointConstraint>(*a, p->getPivotInA());
      // The one-body constructor works out the world pivot from the body's current pose. The joint
      // may be stretched at this moment, so the source's pivot replaces it.
      if (!b) c->setPivotB(p->getPivotInB());
      mc.constraint = std::move(c);
    } else {
      // Whatever is not point-to-point is treated as a cone twist, so another joint type in the
      // game would need a branch of its own here.
      const auto* p = static_cast<const btConeTwistConstraint*>(from);
      auto c = b ? std::make_unique<btConeTwistConstraint>(*a, *b, p->getAFrame(), p->getBFrame())
                 : std::make_unique<btConeTwistConstraint>(*a, p->getAFrame());
      if (!b) c->setFrames(p->getAFrame(), p->getBFrame());
      c->setLimit(p->getSwingSpan1(), p->getSwingSpan2(), p->getTwistSpan());
      mc.constraint = std::move(c);
    }
    bool linked = false;
    auto& bodyA = const_cast<btRigidBody&>(from->getRigidBodyA());
    // Bullet lists a constraint in its bodies' references only if it was added with collisions
    // between the linked bodies disabled. Finding it there recovers that flag for the copy. The
    // const_cast is needed because the accessor is not const.
    for (int k = 0; k < bodyA.getNumConstraintRefs(); ++k) linked |= bodyA.getConstraintRef(k) == from;
    m_World.addConstraint(mc.constraint.get(), linked);
    m_Constraints[from] = std::move(mc);
  }

  btDefaultCollisionConfiguration m_Configuration;
  btCollisionDispatcher m_Dispatcher{&m_Configuration};
  btDbvtBroadphase m_Broadphase;
  btSequentialImpulseConstraintSolver m_Solver;
  // The world keeps pointers to the four members it is given, so they are declared before it and
  // destroyed after it.
  btDiscreteDynamicsWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration};
  Filter m_Filter;
  std::unordered_map<const btCollisionObject*, std::unique_ptr<Mirror>> m_Mirrors;
  std::unordered_map<const btTypedConstraint*, MirroredConstraint> m_Constraints;
  // Members and not locals, so that their capacity carries over from step to step.
  std::vector<uint64_t> m_Now, m_Before, m_Enters;
  int m_Serial = 0;
  int m_Changes = 0;
};

// Both benchmarks run this same code and measure both sides; timeFloor only chooses which time is
// reported as the iteration's.
void Run(benchmark::State& state, bool timeFloor) {
  const int characters = static_cast<int>(state.range(0));
  tilefall::Options o;
  o.Autoplay = true;
  engine_bench::HeadlessGame game(o);
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  // The count includes the player, so an argument of 11 gives 10 bots. It is set before the first
  // restart.
  game.Data().SetBots(characters - 1);
  engine::Engine& e = game.GetEngine();
  engine::PhysicsWorld& physics = e.Physics();
  auto* gm = VantrelSDKSlim::GameManagerBase::Instance();

  Floor floor;
  bool measuring = false, floorFirst = false;
  double gameSeconds = 0, floorSeconds = 0, stepGame = 0, stepFloor = 0;
  uint64_t steps = 0, allocations = 0, bodies = 0, objects = 0, joints = 0;
  // The hook captures locals of this function by reference, so it is replaced before they go out
  // of scope.
  e.SetPhysicsStep([&](float dt) {
    // Outside the measured frames only the game steps. The mirror falls behind and the next Sync
    // brings it up to date.
    if (!measuring) {
      physics.Step(dt);
      return;
    }
    // Runs before either step and outside both timers. The floor may then go second and still
    // start from the state the game had before its step.
    floor.Sync(physics);
    auto timeFloorStep = [&] {
      const auto t0 = Clock::now();
      floor.Step(dt);
      stepFloor += Seconds(t0, Clock::now());
    };
    // Alternate which goes first, so neither always finds the caches warm.
    floorFirst = !floorFirst;
    if (floorFirst) timeFloorStep();
    // Opened after a possible floor step and read before the other, so only the game's allocations
    // are counted.
    engine_bench::AllocScope scope;
    const auto t0 = Clock::now();
    physics.Step(dt);
    stepGame += Seconds(t0, Clock::now());
    allocations += scope.Delta().allocations;
    if (!floorFirst) timeFloorStep();
    ++steps;
    bodies += static_cast<uint64_t>(physics.BodyCount());
    objects += static_cast<uint64_t>(floor.Objects());
    joints += static_cast<uint64_t>(floor.Constraints());
  });

  auto restart = [&] {
    VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
    gm->ResetGame();
    // Waits at most 120 frames, 2.4 s of game time, for the level to start.
    for (int i = 0; i < 120 && gm->GameState != VantrelSDKSlim::eGameState::Playing; ++i) e.Frame(kStep);
  };
  restart();
  for (int i = 0; i < 10 * 50; ++i) {  // a round cycle: pools and lists reach their size
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) restart();
    e.Frame(kStep);
  }
  for (auto _ : state) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) restart();
    // The hook adds to these, so they are cleared for each frame and hold the sum if a frame takes
    // more than one step.
    stepGame = stepFloor = 0;
    measuring = true;
    e.Frame(kStep);
    measuring = false;
    gameSeconds += stepGame;
    floorSeconds += stepFloor;
    state.SetIterationTime(timeFloor ? stepFloor : stepGame);
  }
  e.SetPhysicsStep([&physics](float dt) { physics.Step(dt); });
  // At least 1, so the averages below never divide by zero.
  const double n = static_cast<double>(std::max<uint64_t>(steps, 1));
  state.counters["game_us"] = 1e6 * gameSeconds / n;
  state.counters["floor_us"] = 1e6 * floorSeconds / n;
  // A ratio of the summed times, so long steps weigh more than in a mean of per-step ratios.
  state.counters["game_per_floor"] = floorSeconds > 0 ? gameSeconds / floorSeconds : 0;
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / n;
  state.counters["bullet_objects"] = static_cast<double>(objects) / n;
  state.counters["joints"] = static_cast<double>(joints) / n;
  state.counters["bodies"] = static_cast<double>(bodies) / n;
  // A total over the whole run, unlike the per-step averages above.
  state.counters["content_changes"] = floor.Changes();
}

void PhysicsStep(benchmark::State& state) { Run(state, false); }
void BulletFloor(benchmark::State& state) { Run(state, true); }
// 3, 11 and 19 characters mean 2, 10 and 18 bots. With manual time the minimum of 2 s counts only
// the reported step times, so a run takes longer than that on the clock.
BENCHMARK(PhysicsStep)->Arg(3)->Arg(11)->Arg(19)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BulletFloor)->Arg(3)->Arg(11)->Arg(19)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
