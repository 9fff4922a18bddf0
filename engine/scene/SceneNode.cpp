/*
 * Keeps the tree's order, placement and activation consistent, and derives world transforms from
 * local ones on demand. Setters write local values and mark the subtree dirty; the next read
 * rebuilds through world(), parent before child, and keeps the result with its lazily made
 * inverses. Code that writes m_LocalRotation must also clear m_HasLocalInverse, since that cache
 * is separate from the world one. Changes in effective activation go to the Scene, which also
 * holds the list of root nodes.
 */
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Builds the half-angle quaternion without trigonometry: the cross product gives the axis, 1 + dot
// gives w, and normalizing fixes the length. From (1,0,0) to (0,1,0) this is (0,0,1,1), normalized
// to about (0,0,0.707,0.707), a 90 degree turn about z.
Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  float d = Vec3::Dot(a, b);
  if (d > 0.999999f) return Quat::Identity();
  // For opposite directions the cross product and 1 + d both vanish, so a perpendicular axis is
  // chosen by hand. Right fails when `a` lies along it; Up then works, as `a` cannot be parallel
  // to both.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
    return Quat::AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

// Divides per component and gives 0 where the divisor is nearly zero, so a flattened axis yields
// no infinity or NaN: (6,5,2) by (2,0,4) gives (3,0,0.5).
Vec3 SafeDivide(Vec3 a, Vec3 b) {
  auto div = [](float x, float y) { return std::fabs(y) > 1e-8f ? x / y : 0.0f; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

}  // namespace

SceneNode::SceneNode(Scene* scene, std::string name) : m_Scene(scene), m_Name(std::move(name)) {}

SceneNode::~SceneNode() {
  // Children and components go first so that their handles die before ours.
  m_Children.clear();
  m_Components.clear();
}

SceneNode* SceneNode::Find(std::string_view name) const {
  for (const auto& c : m_Children)
    if (c->IsAlive() && c->m_Name == name) return c.get();
  return nullptr;
}

int SceneNode::SiblingIndex() const {
  // A root has no parent, so its siblings are the scene's root list.
  const auto& list = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneNode::SetSiblingIndex(int index) {
  auto& list = m_Scene->siblingsOf(this);
  int cur = SiblingIndex();
  if (cur < 0) return;
  // The index is the final position, counted with the node already taken out. Moving A to 2 in
  // [A,B,C,D] leaves [B,C,D] and then gives [B,C,A,D]; size - 1 is therefore the append position.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  // Ownership is taken out first, so erase removes an empty slot and not the node.
  auto node = std::move(list[static_cast<size_t>(cur)]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(node));
}

bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
  for (const SceneNode* n = this; n; n = n->m_Parent)
    if (n == ancestor) return true;
  return false;
}

SceneNode* SceneNode::Root() {
  SceneNode* n = this;
  while (n->m_Parent) n = n->m_Parent;
  return n;
}

void SceneNode::SetParent(SceneNode* parent, bool worldPositionStays) {
  if (!IsAlive() || parent == m_Parent) return;
  // IsChildOf is true for the node itself, so this refuses both a node as its own parent and a
  // cycle through a descendant.
  if (parent && (parent->IsChildOf(this) || parent->m_Scene != m_Scene || !parent->IsAlive())) return;
  // A node inside a subtree being destroyed goes with it, even if a destroy hook moves it.
  for (const SceneNode* n = this; n; n = n->m_Parent)
    if (n->m_Destroying) return;
  if (parent)
    for (const SceneNode* n = parent; n; n = n->m_Parent)
      if (n->m_Destroying) return;
  // World values and activation must be read while the old parent chain is still in place.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  bool wasActive = ActiveInHierarchy();

  // `self` is the sole owner between the two lists; the node would be freed if it were dropped
  // here.
  std::unique_ptr<SceneNode> self = m_Scene->detach(this);
  m_Parent = parent;
  (parent ? parent->m_Children : m_Scene->m_Roots).push_back(std::move(self));

  if (worldPositionStays) {
    if (parent) {
      m_LocalRotation = (parent->worldRotationInverse() * worldRot).Normalized();
      // Component-wise: a world scale of 6 under a parent scale of 2 becomes a local scale of 3.
      // An axis the parent flattens to zero gets 0.
      m_LocalScale = SafeDivide(worldScale, parent->LossyScale());
      m_LocalPosition = parent->InverseTransformPoint(worldPos);
    } else {
      m_LocalPosition = worldPos;
      m_LocalRotation = worldRot;
      m_LocalScale = worldScale;
    }
    m_HasLocalInverse = false;
  }
  // Needed even when the local values are kept, because the world values now derive from another
  // parent.
  markWorldDirty();
  // Compared only after links and transform are settled, so the activation calls see the node in
  // its new place.
  bool nowActive = ActiveInHierarchy();
  if (!wasActive && nowActive)
    m_Scene->activateTree(this);
  else if (wasActive && !nowActive)
    m_Scene->deactivateTree(this);
}

bool SceneNode::ActiveInHierarchy() const {
  for (const SceneNode* n = this; n; n = n->m_Parent)
    if (!n->m_ActiveSelf) return false;
  return true;
}

void SceneNode::SetActive(bool active) {
  if (m_ActiveSelf == active || !IsAlive()) return;
  bool was = ActiveInHierarchy();
  m_ActiveSelf = active;
  // Under an inactive ancestor both readings are false: the flag is stored and nothing is
  // activated until the ancestor is.
  bool now = ActiveInHierarchy();
  if (!was && now)
    m_Scene->activateTree(this);
  else if (was && !now)
    m_Scene->deactivateTree(this);
}

Component* SceneNode::addComponentImpl(std::unique_ptr<Component> c, std::string_view shortName,
                                       std::string_view fullName, int order, unsigned hookMask) {
  Component* raw = c.get();
  raw->m_Node = this;
  raw->m_TypeName = shortName;
  raw->m_FullTypeName = fullName;
  raw->m_ExecutionOrder = order;
  raw->m_HookMask = hookMask;
  m_Components.push_back(std::move(c));
  // The scene is told last, so it finds the node, order and hook mask already filled in.
  m_Scene->onComponentAdded(raw);
  return raw;
}

// Rebuilds by recursing to the nearest clean ancestor, so a clean node implies clean ancestors.
// The reference points into this node's cache, and a later rebuild overwrites it.
const SceneNode::WorldCache& SceneNode::world() const {
  if (!m_World.Dirty) return m_World;
  const Mat4 local = Mat4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
  if (m_Parent) {
    const WorldCache& p = m_Parent->world();
    m_World.Matrix = p.Matrix * local;
    m_World.Rotation = p.Rotation * m_LocalRotation;
    m_World.Scale = Vec3::Scale(p.Scale, m_LocalScale);
  } else {
    m_World.Matrix = local;
    m_World.Rotation = m_LocalRotation;
    m_World.Scale = m_LocalScale;
  }
  // Both inverses belong to the old matrix and rotation; these resets make their next use compute
  // them again.
  m_World.HasRotationInverse = false;
  m_World.InverseState = WorldCache::kUnknown;
  m_World.Dirty = false;
  return m_World;
}

void SceneNode::markWorldDirty() {
  // Descendants of a dirty node are already dirty, so repeated writes between two reads walk the
  // subtree only once.
  if (m_World.Dirty) return;
  m_World.Dirty = true;
  for (const auto& child : m_Children) child->markWorldDirty();
}

Vec3 SceneNode::Position() const {
  const Mat4& m = world().Matrix;
  return {m.m[12], m.m[13], m.m[14]};
}

void SceneNode::SetPosition(Vec3 p) {
  m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
  markWorldDirty();
}

Quat SceneNode::Rotation() const { return world().Rotation; }

void SceneNode::SetRotation(Quat q) {
  m_LocalRotation = (m_Parent ? m_Parent->worldRotationInverse() * q : q).Normalized();
  localRotationChanged();
}

Quat SceneNode::worldRotationInverse() const {
  const WorldCache& w = world();
  if (!w.HasRotationInverse) {
    m_World.RotationInverse = w.Rotation.Inverse();
    m_World.HasRotationInverse = true;
  }
  return m_World.RotationInverse;
}

Vec3 SceneNode::LossyScale() const { return world().Scale; }

// The correction is a world-space turn, so it goes on the left of the current rotation.
void SceneNode::SetUp(Vec3 up) { SetRotation(FromToRotation(Up(), up) * Rotation()); }

void SceneNode::Rotate(Vec3 eulerDelta, Space space) {
  Quat d = Quat::Euler(eulerDelta);
  if (space == Space::Self) {
    // Multiplying on the right turns about the node's own axes; the world branch multiplies on the
    // left.
    m_LocalRotation = (m_LocalRotation * d).Normalized();
    localRotationChanged();
  } else
    SetRotation(d * Rotation());
}

void SceneNode::LookAt(Vec3 worldPoint, Vec3 up) { SetRotation(Quat::LookRotation(worldPoint - Position(), up)); }

Mat4 SceneNode::LocalToWorldMatrix() const { return world().Matrix; }

Vec3 SceneNode::TransformPoint(Vec3 local) const { return world().Matrix.MultiplyPoint(local); }

// Undoes translation, rotation and scale, in that order, the reverse of how TRS applies them. With
// position (1,0,0), no rotation and scale 2, the point (5,0,0) becomes (4,0,0), then (2,0,0).
Vec3 SceneNode::fromParentFrame(Vec3 p) const {
  const Vec3 v = localRotationInverse() * (p - m_LocalPosition);
  // Dividing by exactly 1 changes no bit: skipped.
  return m_LocalScale == Vec3{1, 1, 1} ? v : SafeDivide(v, m_LocalScale);
}

Vec3 SceneNode::InverseTransformPoint(Vec3 world) const {
  // The world matrix inverted once and kept: placing many children of one node in world space
  // (a ragdoll's bones after each step) costs one matrix product each, not a walk to the root.
  const WorldCache& w = this->world();
  // `w` refers to m_World itself, so the state set here is what the next test reads.
  if (w.InverseState == WorldCache::kUnknown)
    m_World.InverseState = w.Matrix.InverseAffine(m_World.Inverse) ? WorldCache::kInvertible : WorldCache::kSingular;
  if (w.InverseState == WorldCache::kInvertible) return w.Inverse.MultiplyPoint(world);
  return inverseThroughChain(world);
}

Vec3 SceneNode::inverseThroughChain(Vec3 world) const {
  // Root first, one frame at a time, without recursion (deep chains go on through the top node).
  constexpr int kInline = 32;
  std::array<const SceneNode*, kInline> chain;
  int n = 0;
  const SceneNode* top = this;
  // Collects up to 32 nodes from this one upward. In a chain of 40, the 8 nearest the root are
  // left to the nested call, which must finish first because each frame takes its parent's result.
  for (; top && n < kInline; top = top->m_Parent) chain[static_cast<size_t>(n++)] = top;
  Vec3 p = top ? top->inverseThroughChain(world) : world;
  while (n > 0) p = chain[static_cast<size_t>(--n)]->fromParentFrame(p);
  return p;
}

void RunSetRefs(SceneNode* root) {
  if (!root) return;
  // Counts are read again on each pass, so components or children that SetRefs appends are visited
  // too.
  for (int i = 0; i < root->ComponentCount(); ++i) root->ComponentAt(i)->SetRefs();
  for (int i = 0; i < root->ChildCount(); ++i) RunSetRefs(root->GetChild(i));
}

}  // namespace engine
