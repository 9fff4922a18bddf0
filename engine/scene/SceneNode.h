// SceneNode: a node of the scene hierarchy.
// Rules:
//  - Owns its children (ordered) and its components (in the order they were added).
//  - Local position / rotation / scale; world values are derived from the parent chain.
//  - Active-self vs active-in-hierarchy; changing activation runs enable/disable hooks at once.
//  - Destroy is deferred: disable and destroy hooks run at once, the node is detached from the
//    tree and reads as dead immediately; its memory is freed at the end of the frame.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

enum class Space { Self, World };

class SceneNode : public Object {
 public:
  ~SceneNode() override;

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  Scene* GetScene() const { return m_Scene; }

  // --- hierarchy ---
  SceneNode* Parent() const { return m_Parent; }
  int ChildCount() const { return static_cast<int>(m_Children.size()); }
  SceneNode* GetChild(int i) const { return m_Children[static_cast<size_t>(i)].get(); }
  // Direct child with this name, or nullptr.
  SceneNode* Find(std::string_view name) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // Re-parent. With worldPositionStays the world placement is kept; otherwise the local
  // values are kept. nullptr moves the node to the scene root.
  void SetParent(SceneNode* parent, bool worldPositionStays = true);
  bool IsChildOf(const SceneNode* ancestor) const;  // true for itself too
  SceneNode* Root();

  // --- activation ---
  bool ActiveSelf() const { return m_ActiveSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // --- components ---
  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self first, then descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self first, then each ancestor upward; the nearest match.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  int ComponentCount() const { return static_cast<int>(m_Components.size()); }
  Component* ComponentAt(int i) const { return m_Components[static_cast<size_t>(i)].get(); }
  // Calls `call(c)` for each component that passes `keep(c)` now, in order, skipping any that an
  // earlier call destroyed. The list is taken first (calls may change the node freely) and, for
  // up to 16 components, kept on the stack: event delivery allocates nothing.
  template <class Keep, class Call>
  void ForEachComponentSnapshot(Keep&& keep, Call&& call) const;

  // --- transform ---
  Vec3 LocalPosition() const { return m_LocalPosition; }
  void SetLocalPosition(Vec3 p) {
    m_LocalPosition = p;
    markWorldDirty();
  }
  Quat LocalRotation() const { return m_LocalRotation; }
  void SetLocalRotation(Quat q) {
    m_LocalRotation = q.Normalized();
    localRotationChanged();
  }
  Vec3 LocalScale() const { return m_LocalScale; }
  void SetLocalScale(Vec3 s) {
    m_LocalScale = s;
    markWorldDirty();
  }
  Vec3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) {
    m_LocalRotation = Quat::Euler(e);
    localRotationChanged();
  }

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q) { SetPosition(p); SetRotation(q); }

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  // Turn so that the node's up axis points along `up` (shortest rotation).
  void SetUp(Vec3 up);
  // Rotate by an Euler delta about the node's own axes (Space::Self) or the world axes.
  void Rotate(Vec3 eulerDelta, Space space = Space::Self);
  void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

  Mat4 LocalToWorldMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return worldRotationInverse() * world; }

  // Collision layer (0..31); the physics layer matrix decides which layers touch.
  int Layer() const { return m_Layer; }
  void SetLayer(int layer) { m_Layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  // Survives scene loads (the scene is never reloaded, so this is a flag).
  bool DontDestroyOnLoad() const { return m_DontDestroyOnLoad; }
  void SetDontDestroyOnLoad() { m_DontDestroyOnLoad = true; }

 private:
  friend class Scene;
  SceneNode(Scene* scene, std::string name);

  Component* addComponentImpl(std::unique_ptr<Component> c, std::string_view shortName, std::string_view fullName,
                              int order, unsigned hookMask);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
  // The first match in the same order, without a list: a per-frame look-up allocates nothing.
  template <class T>
  T* findInChildren(bool includeInactive) const;

  // The world transform, kept until this node's or an ancestor's local transform changes.
  // A dirty node's descendants are always dirty too, so marking stops at a dirty node.
  struct WorldCache {
    Mat4 Matrix;
    Quat Rotation{};
    Vec3 Scale{1, 1, 1};
    Quat RotationInverse{};  // Rotation.Inverse(), made on first use
    Mat4 Inverse;            // Matrix's inverse, made on first use
    bool HasRotationInverse = false;
    enum : unsigned char { kUnknown, kInvertible, kSingular } InverseState = kUnknown;
    bool Dirty = true;
  };
  const WorldCache& world() const;
  void markWorldDirty();
  void localRotationChanged() {
    m_HasLocalInverse = false;
    markWorldDirty();
  }
  // The same values as computing the inverses anew (the same operations on the same inputs),
  // kept: moving a node in world space inverts every ancestor's rotation.
  Quat worldRotationInverse() const;
  Quat localRotationInverse() const {
    if (!m_HasLocalInverse) {
      m_LocalInverse = m_LocalRotation.Inverse();
      m_HasLocalInverse = true;
    }
    return m_LocalInverse;
  }
  // A world point in this node's frame, given it in the parent's frame.
  Vec3 fromParentFrame(Vec3 p) const;
  // Frame by frame from the root: for a chain with a scale of (nearly) zero.
  Vec3 inverseThroughChain(Vec3 world) const;

  Scene* m_Scene;
  std::string m_Name;
  SceneNode* m_Parent = nullptr;
  std::vector<std::unique_ptr<SceneNode>> m_Children;
  std::vector<std::unique_ptr<Component>> m_Components;
  Vec3 m_LocalPosition{};
  Quat m_LocalRotation{};
  Vec3 m_LocalScale{1, 1, 1};
  mutable WorldCache m_World;
  mutable Quat m_LocalInverse{};
  mutable bool m_HasLocalInverse = false;
  int m_Layer = 0;
  bool m_ActiveSelf = true;
  bool m_DontDestroyOnLoad = false;
  bool m_Destroying = false;
};

// The authoring step: runs SetRefs of every component in the subtree, inactive nodes included
// (a builder leaves many of them switched off), each node's components before its children's.
void RunSetRefs(SceneNode* root);

// Which per-frame hooks a class (or a base between it and Component) declares, so that the
// scene only schedules those. A redeclared hook has a member-pointer type of that class.
namespace detail {
enum HookBits : unsigned { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };
template <class T>
constexpr unsigned HookMaskOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
    m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
    m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
    m |= kHookLateUpdate;
  return m;
}
}  // namespace detail

template <class T, class... A>
T* SceneNode::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  addComponentImpl(std::move(c), ShortTypeName<T>(), engine::FullTypeName<T>(), T::kExecutionOrder,
                   detail::HookMaskOf<T>());
  return raw;
}

template <class Keep, class Call>
void SceneNode::ForEachComponentSnapshot(Keep&& keep, Call&& call) const {
  constexpr int kInline = 16;
  std::array<ObjectHandle, kInline> inline_;
  std::vector<ObjectHandle> spill;
  int count = 0;
  for (const auto& c : m_Components)
    if (keep(*c)) {
      if (count < kInline) inline_[static_cast<size_t>(count)] = c->Handle();
      else spill.push_back(c->Handle());
      ++count;
    }
  for (int i = 0; i < count; ++i) {
    const ObjectHandle h = i < kInline ? inline_[static_cast<size_t>(i)] : spill[static_cast<size_t>(i - kInline)];
    if (auto* c = static_cast<Component*>(Object::Resolve(h))) call(*c);
  }
}

template <class T>
T* SceneNode::GetComponent() const {
  for (const auto& c : m_Components)
    if (c->IsAlive())
      if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneNode::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : m_Components)
    if (c->IsAlive())
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void SceneNode::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!IsAlive()) return;
  if (!includeInactive && !ActiveInHierarchy()) return;
  for (const auto& c : m_Components)
    if (c->IsAlive())
      if (T* t = dynamic_cast<T*>(c.get())) {
        out.push_back(t);
        if (firstOnly) return;
      }
  for (const auto& ch : m_Children) {
    ch->collectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneNode::findInChildren(bool includeInactive) const {
  if (!IsAlive()) return nullptr;
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  for (const auto& c : m_Components)
    if (c->IsAlive())
      if (T* t = dynamic_cast<T*>(c.get())) return t;
  for (const auto& ch : m_Children)
    if (T* t = ch->findInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* SceneNode::GetComponentInChildren(bool includeInactive) const {
  return findInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> SceneNode::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* SceneNode::GetComponentInParent(bool includeInactive) const {
  for (const SceneNode* n = this; n; n = n->m_Parent) {
    if (!includeInactive && !n->ActiveInHierarchy()) continue;
    if (T* t = n->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine
