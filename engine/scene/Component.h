// Component: the base of everything attached to a SceneNode.
// Lifecycle rules (enforced by Scene, tested in tests/engine/scene):
//  1. Awake runs once, when the node is first active in the hierarchy: at scene load, inside
//     AddComponent/Instantiate, or at first activation. Awake and then OnEnable run back to back.
//  2. At scene load components wake in ascending kExecutionOrder; equal orders keep scene order.
//     Every scene-load wake comes before any Start.
//  3. Start runs once, before the component's first Update. Update, FixedUpdate and LateUpdate
//     run in execution order, then in the order components were woken.
//  4. Deactivating a node runs OnDisable of every enabled component below it at once;
//     destroying runs OnDisable then OnDestroy.
//  5. A component added during an update does not update in that frame; one destroyed during
//     an update is skipped from then on.
// Execution order is a class constant: `static constexpr int kExecutionOrder = ...;`.
#pragma once
#include <string>
#include <string_view>

#include "engine/base/Object.h"

namespace engine {

class SceneNode;
class Scene;
class Collider;

class Component : public Object {
 public:
  static constexpr int kExecutionOrder = 0;

  Component() = default;
  ~Component() override = default;

  SceneNode* Node() const { return m_Node; }
  Scene* GetScene() const;
  const std::string& Name() const;  // the node's name

  bool Enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy.
  bool IsActiveAndEnabled() const;

  int ExecutionOrder() const { return m_ExecutionOrder; }
  std::string_view TypeName() const { return m_TypeName; }          // short class name
  std::string_view FullTypeName() const { return m_FullTypeName; }  // namespace-qualified

  bool HasAwoken() const { return m_Awoken; }
  bool HasStarted() const { return m_Started; }
  bool IsDestroyed() const { return !IsAlive(); }
  // Bumped each time the component's node leaves the active hierarchy (routines stop on it).
  unsigned DeactivationCount() const { return m_DeactivationCount; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  // Authoring step: gather references to children by name. Run by the scene builder.
  virtual void SetRefs() {}

 private:
  friend class Scene;
  friend class SceneNode;
  SceneNode* m_Node = nullptr;
  std::string_view m_TypeName;
  std::string_view m_FullTypeName;
  int m_ExecutionOrder = 0;
  unsigned m_HookMask = 0;   // which of Update/FixedUpdate/LateUpdate the class overrides
  unsigned m_Sequence = 0;   // wake order, tie-breaker for equal execution orders
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_EnabledHookRan = false;  // OnEnable ran and OnDisable has not yet
  unsigned m_ScheduleTicket = 0;
  unsigned m_DeactivationCount = 0;  // bumped on unschedule so old hook entries go stale
};

}  // namespace engine
