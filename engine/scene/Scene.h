// Scene: owns the nodes and runs the lifecycle of their components.
// Rules (see Component.h for the hook rules):
//  - Before Load() nodes and components can be built freely; nothing wakes.
//  - Load() wakes every component on an active node in (execution order, hierarchy order).
//  - After Load(), AddComponent / Instantiate / SetActive(true) wake synchronously.
//  - Destroy(node|component) runs disable and destroy hooks at once, marks the object dead and
//    frees it in EndFrame().
//  - The per-frame passes iterate over a snapshot length of an ordered list, so components may
//    be added, destroyed, enabled or disabled from inside any hook.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Prefab.h"
#include "engine/scene/SceneNode.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene of the running game (set by the runtime; tests may set their own).
  static Scene* Current();
  static void SetCurrent(Scene* s);

  SceneNode* CreateNode(std::string name, SceneNode* parent = nullptr);
  SceneNode* Instantiate(const Prefab& prefab, SceneNode* parent = nullptr);
  void Destroy(SceneNode* node);
  void Destroy(Component* component);

  void Load();
  bool IsLoaded() const { return m_Loaded; }

  int RootCount() const { return static_cast<int>(m_Roots.size()); }
  SceneNode* GetRoot(int i) const { return m_Roots[static_cast<size_t>(i)].get(); }
  // First node with this name anywhere (depth-first, roots in order), or nullptr.
  SceneNode* FindNode(std::string_view name) const;

  // Components of type T in hierarchy order; active objects only unless includeInactive.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // Frame passes, called by the frame loop.
  void RunStarts();
  void RunUpdates();
  void RunFixedUpdates();
  void RunLateUpdates();
  void SendApplicationPause(bool paused);
  // Frees destroyed objects.
  void EndFrame();

  // Every live component that is active and enabled and overrides Update (for tests/diagnostics).
  size_t UpdateListSize() const;

 private:
  friend class SceneNode;
  friend class Component;

  // A scheduled hook call; stale once the component dies or is unscheduled (ticket changes).
  struct Entry {
    Component* component;
    ObjectHandle handle;
    int order;
    unsigned sequence;
    unsigned ticket;
  };
  struct HookList {
    std::vector<Entry> entries;  // sorted by (order, sequence)
    std::vector<Entry> pending;  // added since the last pass; merged before the next one
    std::vector<Entry> merged;   // the merge's output, swapped with entries: no allocation once warm
    bool dirty = false;          // holds stale entries
  };

  // Reusable buffers for tree walks, one per nesting level, so activation allocates nothing.
  struct Scratch {
    std::vector<Component*> components;
    std::vector<ObjectHandle> handles;
  };
  class ScratchLease {
   public:
    explicit ScratchLease(Scene& s);
    ~ScratchLease() { --m_Scene.m_ScratchDepth; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    Scratch& operator*() { return *m_Scratch; }
    Scratch* operator->() { return m_Scratch; }

   private:
    Scene& m_Scene;
    Scratch* m_Scratch;
  };

  void onComponentAdded(Component* c);
  void wake(Component* c);
  void wakeAll(Scratch& scratch, bool sortByOrder);
  void enableComponent(Component* c);
  void disableComponent(Component* c);
  void activateTree(SceneNode* node);
  void deactivateTree(SceneNode* node);
  void schedule(Component* c);
  void unschedule(Component* c);
  bool valid(const Entry& e) const;
  void merge(HookList& list);
  void runPass(HookList& list, void (Component::*hook)());
  void collectComponents(SceneNode* node, std::vector<Component*>& out, bool activeOnly) const;
  void destroyTree(SceneNode* node);
  std::unique_ptr<SceneNode> detach(SceneNode* node);
  std::vector<std::unique_ptr<SceneNode>>& siblingsOf(SceneNode* node);

  std::vector<std::unique_ptr<Scratch>> m_ScratchPool;
  size_t m_ScratchDepth = 0;
  std::vector<std::unique_ptr<SceneNode>> m_Roots;
  std::vector<std::unique_ptr<SceneNode>> m_DeadNodes;
  std::vector<std::unique_ptr<Component>> m_DeadComponents;
  HookList m_Updates, m_FixedUpdates, m_LateUpdates, m_Starts;
  std::vector<Entry> m_StartBatch;  // the buffer the running starts are read from, kept between frames
  unsigned m_NextSequence = 1;
  int m_HoldWake = 0;  // >0 while a prefab builds
  // Bumped whenever a node enters or leaves the hierarchy or anything is destroyed, so a walk over
  // a list of components knows whether a hook it ran may have changed one of them.
  unsigned m_ActivationSerial = 0, m_DeactivationSerial = 0, m_DestroySerial = 0;
  bool m_Loaded = false;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (const auto& r : m_Roots)
    if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& r : m_Roots) {
    auto part = r->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace engine
