// Physics: rigid bodies, colliders and trigger volumes over Bullet, stepped at a fixed rate.
// Rules:
//  - The newest PhysicsWorld is Current(). Rigidbody and Collider components join it when they
//    are enabled on an active node and leave when disabled, deactivated or destroyed; those
//    enabled while no world exists join the next world. A world that ends hands them on.
//  - A Rigidbody is made of the colliders on its node and its descendants, stopping at nodes
//    that carry their own Rigidbody. A collider with no body above it is static. Colliders
//    follow their node's lossy scale. Re-parenting is picked up at the next step.
//  - A kinematic body follows its node (the node is the truth; moving the node teleports it,
//    MovePosition sweeps). A dynamic body writes its pose to its node after each step (the
//    body is the truth; moving its node between steps teleports it).
//  - Step(dt): scene changes -> kinematic and static poses from nodes -> one Bullet step of
//    exactly dt -> dynamic poses to nodes -> trigger enter events.
//  - Triggers have no contact response. A trigger pair where at least one side belongs to a
//    body raises OnTriggerEnter(other) once when the overlap starts, on every enabled component
//    of each side's node and of its body's node; it raises again only after the overlap ended.
//    Events run after Bullet returns, so handlers may change, disable or destroy anything.
//  - Layers (SceneNode::Layer, 0..31) and a symmetric matrix decide what touches. Solid
//    contacts use the layer of each body's node (static colliders: their own node); trigger
//    tests use each collider's own node.
//  - Joints (Joint.h) are built after the bodies at a step and always leave Bullet before
//    either of their bodies does. Rigidbody::SetIgnoreCollision pairs hold across rebuilds.
//  - Deterministic: the same scene and the same steps give the same poses.
// Units: metres, seconds, kilograms. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btBroadphaseProxy;
class btPersistentManifold;
template <typename T>
class btAlignedObjectArray;
typedef btAlignedObjectArray<btPersistentManifold*> btManifoldArray;
struct btDbvtNode;

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class SceneNode;

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Current();

  // One fixed step of `fixedDt` seconds (usually 0.02). Non-positive steps do nothing.
  void Step(float fixedDt);

  Vec3 Gravity() const { return m_Gravity; }
  void SetGravity(Vec3 gravity);

  // Whether layers a and b touch (symmetric; all pairs touch by default). Out-of-range
  // layers are ignored by the setter and read as touching.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  void ResetLayerCollisions();
  void SetLayerName(int layer, std::string name);
  const std::string& LayerName(int layer) const;
  // The layer with this name, or -1.
  int LayerFromName(std::string_view name) const;

  // Constraint solver iterations per step (Bullet's default is 10). Values below 1 read as 1.
  void SetSolverIterations(int n);
  int SolverIterations() const;

  // Bodies and colliders that have joined this world.
  int BodyCount() const { return static_cast<int>(m_Bodies.size()); }
  int ColliderCount() const { return static_cast<int>(m_Colliders.size()); }
  int JointCount() const { return static_cast<int>(m_Joints.size()); }
  // Joints solved in Bullet right now (a joint between two kinematic bodies stays, switched off).
  int BuiltJointCount() const;
  // Objects inside Bullet right now (bodies plus static and trigger colliders).
  int BulletObjectCount() const;
  // For engine code that adds Bullet constraints between bodies.
  btDiscreteDynamicsWorld* BulletWorld() const { return m_World.get(); }

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;
  struct TriggerPair {
    int first = 0, second = 0;  // instance ids, first < second
    ObjectHandle firstHandle, secondHandle;
    bool operator<(const TriggerPair& o) const { return first != o.first ? first < o.first : second < o.second; }
  };

  // Joining and leaving (components call these from their enable and disable hooks).
  static void Join(Rigidbody* body);
  static void Leave(Rigidbody* body);
  static void Join(Collider* collider);
  static void Leave(Collider* collider);
  static void Join(Joint* joint);
  static void Leave(Joint* joint);
  void attach(Rigidbody* body);
  void detach(Rigidbody* body);
  void attach(Collider* collider);
  void detach(Collider* collider);
  void attach(Joint* joint);
  void detach(Joint* joint);
  void syncJoints();
  void buildJoint(Joint* joint);
  void dropConstraint(Joint* joint);
  void adoptPending();

  // Step stages.
  void syncStructure();
  void syncPoses();
  void writePoses();
  void updateTriggers();
  void reserveSolverRoom();
  void raiseEnters(std::vector<TriggerPair>& enters);
  void deliver(ObjectHandle self, ObjectHandle other);

  Rigidbody* findOwner(const Collider* collider) const;
  bool chainUnchanged(const Collider* collider) const;
  void placeCollider(Collider* collider, Rigidbody* owner);
  void unplaceCollider(Collider* collider);
  void poseOwnObject(Collider* collider, bool force);
  void refreshBounds(Collider* collider);
  void releaseBodyShape(Rigidbody* body);
  void rebuildBody(Rigidbody* body);
  void addBody(Rigidbody* body);
  void removeBody(Rigidbody* body);
  // Bullet's pair cache reports each pair it makes (+1) and drops (-1) through this.
  static void countPair(const void* bulletObject, int delta);
  // Runs `remove` (taking one object out of Bullet); with no pair to drop, without the pair cache.
  template <class Remove>
  void removeFromBullet(bool hasPairs, Remove remove);
  void dropPairs(const Collider* collider);
  // Drops the object's pairs and contact points and finds its pairs again under the current
  // filters (layer, body type, ignored pairs): it collides by the new rules at the next step.
  void forgetContacts(btCollisionObject* object);
  // Adds the pairs the object's bounds make under the current filters; kept pairs (and their
  // contact points) stay. Trigger pairs a layer change allows start at the next test.
  void addPairs(btBroadphaseProxy* proxy);
  // The body switched between kinematic and dynamic: applied to Bullet in place.
  void retypeBody(Rigidbody* body);
  void updateJointEnabled(Joint* joint);

  std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
  std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
  std::unique_ptr<btBroadphaseInterface> m_Broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
  std::unique_ptr<btDiscreteDynamicsWorld> m_World;

  Vec3 m_Gravity{0, -9.81f, 0};
  std::array<uint32_t, kLayerCount> m_LayerMasks{};  // bit b of [a]: a touches b
  std::array<std::string, kLayerCount> m_LayerNames;
  bool m_LayersChanged = false;

  // Joined components in joining order (the order Bullet sees them: determinism).
  std::vector<Rigidbody*> m_Bodies;
  std::vector<Collider*> m_Colliders;
  std::vector<Joint*> m_Joints;
  std::vector<Rigidbody*> m_WriteOrder;  // dynamic bodies, parents before children
  std::vector<Rigidbody*> m_WriteScratch;
  std::vector<Collider*> m_DetachScratch;
  std::vector<Rigidbody*> m_AdoptBodies;  // adoptPending's lists
  std::vector<Collider*> m_AdoptColliders;
  std::vector<Joint*> m_AdoptJoints;
  std::vector<Collider*> m_Solids;  // rebuildBody's lists
  std::vector<float> m_Weights;
  unsigned m_BodyEpoch = 1;              // bumped when a body joins or leaves
  int m_TriggerCount = 0;

  int m_RoomObjects = 0, m_RoomJoints = 0;  // what the solver's scratch has room for
  std::vector<TriggerPair> m_Pairs;     // overlapping now, sorted
  std::vector<TriggerPair> m_NewPairs;  // scratch
  std::vector<TriggerPair> m_Enters;    // scratch
  std::unique_ptr<btManifoldArray> m_Manifolds;  // scratch
  std::unique_ptr<btAlignedObjectArray<const btDbvtNode*>> m_TreeStack;  // scratch
};

}  // namespace engine
