#include "engine/scene/Scene.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {
Scene* s_Current = nullptr;
}

Scene* Scene::Current() { return s_Current; }
void Scene::SetCurrent(Scene* s) { s_Current = s; }

Scene::ScratchLease::ScratchLease(Scene& s) : m_Scene(s) {
  if (s.m_ScratchDepth == s.m_ScratchPool.size()) s.m_ScratchPool.push_back(std::make_unique<Scratch>());
  m_Scratch = s.m_ScratchPool[s.m_ScratchDepth++].get();
  m_Scratch->components.clear();
  m_Scratch->handles.clear();
}

Scene::Scene() = default;

Scene::~Scene() {
  // Run disable and destroy hooks so that nothing keeps handlers of freed components.
  // A hook may create nodes during teardown (a lazily created manager); bound the passes.
  for (int pass = 0; pass < 8 && !m_Roots.empty(); ++pass)
    while (!m_Roots.empty()) Destroy(m_Roots.back().get());
  m_DeadNodes.clear();
  m_DeadComponents.clear();
  if (s_Current == this) s_Current = nullptr;
}

SceneNode* Scene::CreateNode(std::string name, SceneNode* parent) {
  if (parent && (!parent->IsAlive() || parent->m_Scene != this)) parent = nullptr;
  std::unique_ptr<SceneNode> n(new SceneNode(this, std::move(name)));
  SceneNode* raw = n.get();
  raw->m_Parent = parent;
  (parent ? parent->m_Children : m_Roots).push_back(std::move(n));
  return raw;
}

SceneNode* Scene::Instantiate(const Prefab& prefab, SceneNode* parent) {
  if (!prefab.Build) return nullptr;
  ++m_HoldWake;
  SceneNode* root = prefab.Build(*this, parent);
  --m_HoldWake;
  if (!root || !root->IsAlive()) return nullptr;
  if (m_Loaded && m_HoldWake == 0 && root->ActiveInHierarchy()) {
    ScratchLease scratch(*this);
    collectComponents(root, scratch->components, true);
    wakeAll(*scratch, true);
  }
  return root;
}

void Scene::Load() {
  if (m_Loaded) return;
  m_Loaded = true;
  ScratchLease scratch(*this);
  for (auto& r : m_Roots) collectComponents(r.get(), scratch->components, true);
  wakeAll(*scratch, true);
}

SceneNode* Scene::FindNode(std::string_view name) const {
  struct Walk {
    static SceneNode* Find(SceneNode* n, std::string_view name) {
      if (n->Name() == name) return n;
      for (int i = 0; i < n->ChildCount(); ++i)
        if (SceneNode* f = Find(n->GetChild(i), name)) return f;
      return nullptr;
    }
  };
  for (const auto& r : m_Roots)
    if (SceneNode* f = Walk::Find(r.get(), name)) return f;
  return nullptr;
}

// --- waking and activation ---

void Scene::onComponentAdded(Component* c) {
  if (m_Loaded && m_HoldWake == 0 && c->m_Node->ActiveInHierarchy()) wake(c);
}

void Scene::wake(Component* c) {
  if (c->m_Awoken || !c->IsAlive()) return;
  c->m_Awoken = true;
  c->m_Sequence = m_NextSequence++;
  c->Awake();
  if (c->IsAlive() && c->m_Enabled && c->m_Node->ActiveInHierarchy()) enableComponent(c);
}

void Scene::wakeAll(Scratch& scratch, bool sortByOrder) {
  std::vector<Component*>& list = scratch.components;
  if (sortByOrder)
    std::stable_sort(list.begin(), list.end(),
                     [](const Component* a, const Component* b) { return a->m_ExecutionOrder < b->m_ExecutionOrder; });
  std::vector<ObjectHandle>& handles = scratch.handles;
  for (Component* c : list) handles.push_back(c->Handle());
  // Everything listed was alive and active when listed; only a hook that destroys or deactivates
  // something can change that, so the checks are made only once one has.
  const unsigned destroys = m_DestroySerial, deactivations = m_DeactivationSerial;
  for (size_t i = 0; i < list.size(); ++i) {
    if (m_DestroySerial != destroys && !Object::IsAlive(handles[i])) continue;  // destroyed by an earlier hook
    Component* c = list[i];
    if (m_DeactivationSerial != deactivations && !c->m_Node->ActiveInHierarchy()) continue;
    if (!c->m_Awoken)
      wake(c);
    else if (c->m_Enabled)
      enableComponent(c);
  }
}

void Scene::enableComponent(Component* c) {
  if (c->m_EnabledHookRan) return;
  c->m_EnabledHookRan = true;
  schedule(c);
  c->OnEnable();
}

void Scene::disableComponent(Component* c) {
  if (!c->m_EnabledHookRan) return;
  c->m_EnabledHookRan = false;
  unschedule(c);
  c->OnDisable();
}

void Scene::activateTree(SceneNode* node) {
  ++m_ActivationSerial;  // the node is in the hierarchy again, woken or not
  if (!m_Loaded || m_HoldWake > 0) return;
  ScratchLease scratch(*this);
  collectComponents(node, scratch->components, true);
  wakeAll(*scratch, false);
}

void Scene::deactivateTree(SceneNode* node) {
  ++m_DeactivationSerial;
  ScratchLease scratch(*this);
  std::vector<Component*>& list = scratch->components;
  // The node itself has just left the hierarchy (inactive itself, or moved under an inactive
  // parent); below it, a subtree that is inactive on its own left earlier and has nothing enabled.
  if (node->IsAlive()) {
    for (auto& c : node->m_Components)
      if (c->IsAlive()) list.push_back(c.get());
    for (auto& ch : node->m_Children) collectComponents(ch.get(), list, true);
  }
  std::vector<ObjectHandle>& handles = scratch->handles;
  for (Component* c : list) handles.push_back(c->Handle());
  for (Component* c : list) ++c->m_DeactivationCount;
  // All listed are alive and out of the hierarchy; the checks are needed only once a hook has
  // destroyed or activated something.
  const unsigned destroys = m_DestroySerial, activations = m_ActivationSerial;
  for (size_t i = 0; i < list.size(); ++i) {
    if (m_DestroySerial != destroys && !Object::IsAlive(handles[i])) continue;
    Component* c = list[i];
    if (m_ActivationSerial != activations && c->m_Node->ActiveInHierarchy()) continue;  // re-activated by an earlier hook
    disableComponent(c);
  }
}

void Scene::collectComponents(SceneNode* node, std::vector<Component*>& out, bool activeOnly) const {
  if (!node->IsAlive() || (activeOnly && !node->m_ActiveSelf)) return;
  for (auto& c : node->m_Components)
    if (c->IsAlive()) out.push_back(c.get());
  for (auto& ch : node->m_Children) collectComponents(ch.get(), out, activeOnly);
}

// --- scheduling ---

void Scene::schedule(Component* c) {
  Entry e{c, c->Handle(), c->m_ExecutionOrder, c->m_Sequence, c->m_ScheduleTicket};
  if (c->m_HookMask & detail::kHookUpdate) m_Updates.pending.push_back(e);
  if (c->m_HookMask & detail::kHookFixedUpdate) m_FixedUpdates.pending.push_back(e);
  if (c->m_HookMask & detail::kHookLateUpdate) m_LateUpdates.pending.push_back(e);
  if (!c->m_Started) m_Starts.pending.push_back(e);
}

void Scene::unschedule(Component* c) {
  ++c->m_ScheduleTicket;
  m_Updates.dirty = m_FixedUpdates.dirty = m_LateUpdates.dirty = m_Starts.dirty = true;
}

bool Scene::valid(const Entry& e) const {
  return Object::Resolve(e.handle) != nullptr && e.component->m_ScheduleTicket == e.ticket;
}

void Scene::merge(HookList& list) {
  auto less = [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  };
  if (list.dirty) {
    std::erase_if(list.entries, [this](const Entry& e) { return !valid(e); });
    list.dirty = false;
  }
  if (list.pending.empty()) return;
  std::erase_if(list.pending, [this](const Entry& e) { return !valid(e); });
  std::sort(list.pending.begin(), list.pending.end(), less);
  // std::inplace_merge would take a temporary buffer at every merge.
  list.merged.clear();
  const size_t need = list.entries.size() + list.pending.size();
  if (list.merged.capacity() < need) list.merged.reserve(std::max(need, 2 * list.merged.capacity()));
  std::merge(list.entries.begin(), list.entries.end(), list.pending.begin(), list.pending.end(),
             std::back_inserter(list.merged), less);
  list.entries.swap(list.merged);
  list.pending.clear();
}

void Scene::runPass(HookList& list, void (Component::*hook)()) {
  merge(list);
  // Hooks may schedule (goes to pending) or unschedule (marks stale); the vector itself is
  // not resized until the next merge, so indexing stays valid.
  const size_t n = list.entries.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = list.entries[i];
    if (!valid(e)) {
      list.dirty = true;
      continue;
    }
    if (!e.component->m_Started) continue;
    (e.component->*hook)();
  }
}

void Scene::RunStarts() {
  // Starts may enable further components; run until none is waiting.
  while (!m_Starts.pending.empty()) {
    merge(m_Starts);
    // The batch is read from a kept buffer and the list gets an empty one with its capacity, so
    // a frame with new components allocates nothing once the buffers have their size. A nested
    // run finds the kept buffer taken and uses a fresh one.
    std::vector<Entry> batch;
    batch.swap(m_StartBatch);
    batch.swap(m_Starts.entries);
    for (const Entry& e : batch) {
      if (!valid(e) || e.component->m_Started) continue;
      e.component->m_Started = true;
      e.component->Start();
    }
    batch.clear();
    if (batch.capacity() > m_StartBatch.capacity()) m_StartBatch.swap(batch);
  }
}

void Scene::RunUpdates() { runPass(m_Updates, &Component::Update); }
void Scene::RunFixedUpdates() { runPass(m_FixedUpdates, &Component::FixedUpdate); }
void Scene::RunLateUpdates() { runPass(m_LateUpdates, &Component::LateUpdate); }

void Scene::SendApplicationPause(bool paused) {
  std::vector<Component*> list;
  for (auto& r : m_Roots) collectComponents(r.get(), list, true);
  std::vector<ObjectHandle> handles;
  for (Component* c : list) handles.push_back(c->Handle());
  for (size_t i = 0; i < list.size(); ++i)
    if (Object::IsAlive(handles[i]) && list[i]->m_EnabledHookRan) list[i]->OnApplicationPause(paused);
}

size_t Scene::UpdateListSize() const {
  size_t n = 0;
  for (const Entry& e : m_Updates.entries) n += valid(e) ? 1 : 0;
  for (const Entry& e : m_Updates.pending) n += valid(e) ? 1 : 0;
  return n;
}

// --- destruction ---

void Scene::Destroy(Component* c) {
  if (!c || !c->IsAlive()) return;
  ++m_DestroySerial;
  SceneNode* node = c->m_Node;
  disableComponent(c);
  if (!c->IsAlive()) return;
  if (c->m_Awoken) c->OnDestroy();
  if (!c->IsAlive()) return;
  c->MarkDestroyed();
  auto& comps = node->m_Components;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      m_DeadComponents.push_back(std::move(*it));
      comps.erase(it);
      break;
    }
}

void Scene::Destroy(SceneNode* node) {
  if (!node || !node->IsAlive() || node->m_Destroying) return;
  ++m_DestroySerial;
  node->m_Destroying = true;
  std::vector<Component*> list;
  collectComponents(node, list, false);
  std::vector<ObjectHandle> handles;
  for (Component* c : list) handles.push_back(c->Handle());
  for (size_t i = 0; i < list.size(); ++i)
    if (Object::IsAlive(handles[i])) disableComponent(list[i]);
  for (size_t i = 0; i < list.size(); ++i)
    if (Object::IsAlive(handles[i]) && list[i]->m_Awoken) list[i]->OnDestroy();
  destroyTree(node);
  if (auto owned = detach(node)) m_DeadNodes.push_back(std::move(owned));
}

void Scene::destroyTree(SceneNode* node) {
  for (auto& c : node->m_Components) c->MarkDestroyed();
  for (auto& ch : node->m_Children) destroyTree(ch.get());
  node->MarkDestroyed();
}

std::vector<std::unique_ptr<SceneNode>>& Scene::siblingsOf(SceneNode* node) {
  return node->m_Parent ? node->m_Parent->m_Children : m_Roots;
}

std::unique_ptr<SceneNode> Scene::detach(SceneNode* node) {
  auto& list = siblingsOf(node);
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == node) {
      std::unique_ptr<SceneNode> owned = std::move(*it);
      list.erase(it);
      return owned;
    }
  return nullptr;
}

void Scene::EndFrame() {
  m_DeadNodes.clear();
  m_DeadComponents.clear();
}

}  // namespace engine
