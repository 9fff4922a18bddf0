/*
 * Builds tweens that animate a scene node's position, rotation or scale through the current
 * TweenManager. A tween function gets the manager from ManagerFor, hands it a getter and a setter
 * bound to the node together with the requested change, and tags the tween with the node as its
 * target. Without a manager or a live node it returns an empty handle and starts nothing.
 */
#include "engine/tween/NodeTweens.h"

namespace engine {
namespace {

// The lambdas capture only the node pointer, so they fit std::function's inline storage; the
// target tag keeps them from running once the node is dead.
TweenManager* ManagerFor(const SceneNode* node) {
  TweenManager* m = TweenManager::Current();
  return m && IsAlive(node) ? m : nullptr;
}

using GetVec3 = std::function<Vec3()>;
using SetVec3 = std::function<void(Vec3)>;
using GetQuat = std::function<Quat()>;
using SetQuat = std::function<void(Quat)>;

}  // namespace

TweenHandle TweenMove(SceneNode* node, Vec3 to, float duration) {
  TweenManager* m = ManagerFor(node);
  if (!m) return {};
  return m->To(GetVec3([node] { return node->Position(); }), SetVec3([node](Vec3 v) { node->SetPosition(v); }), to,
               duration)
      .SetTarget(node);
}

TweenHandle TweenMoveLocal(SceneNode* node, Vec3 to, float duration) {
  TweenManager* m = ManagerFor(node);
  if (!m) return {};
  // Getter and setter must use the same space; reading the world position and writing the local
  // one would make a node under a moved parent jump.
  return m->To(GetVec3([node] { return node->LocalPosition(); }),
               SetVec3([node](Vec3 v) { node->SetLocalPosition(v); }), to, duration)
      .SetTarget(node);
}

TweenHandle TweenMoveY(SceneNode* node, float y, float duration) {
  TweenManager* m = ManagerFor(node);
  if (!m) return {};
  return m->To(std::function<float()>([node] { return node->Position().y; }),
               std::function<void(float)>([node](float v) {
                 // The position is read again on each write, so x and z changed meanwhile by other
                 // code survive. A node now at (1, 0, 5) given v = 2 goes to (1, 2, 5).
                 Vec3 p = node->Position();
                 p.y = v;
                 node->SetPosition(p);
               }),
               y, duration)
      .SetTarget(node);
}

TweenHandle TweenRotate(SceneNode* node, Vec3 euler, float duration, bool local) {
  TweenManager* m = ManagerFor(node);
  if (!m) return {};
  // The angles become a quaternion here, which holds an orientation and not a number of turns: a
  // target of 360 degrees is the same as 0. Use TweenRotateAdd for whole turns.
  TweenHandle h = local ? m->ToRotation(GetQuat([node] { return node->LocalRotation(); }),
                                        SetQuat([node](Quat q) { node->SetLocalRotation(q); }), Quat::Euler(euler),
                                        duration)
                        : m->ToRotation(GetQuat([node] { return node->Rotation(); }),
                                        SetQuat([node](Quat q) { node->SetRotation(q); }), Quat::Euler(euler), duration);
  return h.SetTarget(node);
}

TweenHandle TweenRotateAdd(SceneNode* node, Vec3 eulerDelta, float duration, bool local) {
  TweenManager* m = ManagerFor(node);
  if (!m) return {};
  // The delta is passed on as Euler angles, unlike in TweenRotate, because converting it to a
  // quaternion here would lose full turns.
  TweenHandle h = local ? m->ToRotationAdd(GetQuat([node] { return node->LocalRotation(); }),
                                           SetQuat([node](Quat q) { node->SetLocalRotation(q); }), eulerDelta, duration)
                        : m->ToRotationAdd(GetQuat([node] { return node->Rotation(); }),
                                           SetQuat([node](Quat q) { node->SetRotation(q); }), eulerDelta, duration);
  return h.SetTarget(node);
}

TweenHandle TweenScale(SceneNode* node, Vec3 to, float duration) {
  TweenManager* m = ManagerFor(node);
  if (!m) return {};
  return m->To(GetVec3([node] { return node->LocalScale(); }), SetVec3([node](Vec3 v) { node->SetLocalScale(v); }),
               to, duration)
      .SetTarget(node);
}

// A factor of 2 becomes (2, 2, 2); the manager and node checks happen in the vector overload.
TweenHandle TweenScale(SceneNode* node, float to, float duration) { return TweenScale(node, Vec3{to, to, to}, duration); }

TweenHandle TweenPunchScale(SceneNode* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  TweenManager* m = ManagerFor(node);
  if (!m) return {};
  // This writes the same local scale as TweenScale. If both run on one node they overwrite each
  // other, and the last to update in a frame decides what is seen.
  return m->Punch(GetVec3([node] { return node->LocalScale(); }), SetVec3([node](Vec3 v) { node->SetLocalScale(v); }),
                  punch, duration, vibrato, elasticity)
      .SetTarget(node);
}

}  // namespace engine
