/*
 * Finds the scene's coin parts and routes requests to them. SetRefs resolves canvases, sender and
 * counters, and the senders later ask for a default counter and the fly layer. SendCollectables
 * passes a send on or books and lands it in the storage, and ShowEarnMessage borrows a label from
 * the pool. Apart from this, icons that ReturnLater puts in a static list wait there for Update to
 * queue them.
 */
#include "currency/CollectableManager.h"

#include <functional>

#include "core/ExtensionMethods.h"
#include "core/StorageManagerBase.h"
#include "currency/CollectableEarnMessage.h"
#include "currency/CollectableSender.h"
#include "currency/CollectableUpdater.h"
#include "currency/CoinWidgets.h"
#include "core/pools/PoolManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace VantrelSDKSlim::Collectable {
namespace {

// Visits a node before its children, and children in order, which gives "first found" a fixed
// meaning. Without includeInactive an inactive node cuts off its whole subtree, so testing
// ActiveSelf is enough below the starting node. A null start visits nothing.
void Walk(engine::SceneNode* node, bool includeInactive, const std::function<void(engine::SceneNode*)>& visit) {
  if (!node || !node->IsAlive() || (!includeInactive && !node->ActiveSelf())) return;
  visit(node);
  for (int i = 0; i < node->ChildCount(); ++i) Walk(node->GetChild(i), includeInactive, visit);
}

}  // namespace

void CollectableManager::SetRefs() {
  engine::SceneNode* self = Node();
  m_WorldCanvas = self->GetComponent<engine::Canvas>();
  engine::Scene* scene = GetScene();
  std::vector<engine::SceneNode*> scope;
  if (engine::SceneNode* parent = self->Parent())
    scope.push_back(parent);
  else if (scene)
    for (int i = 0; i < scene->RootCount(); ++i) scope.push_back(scene->GetRoot(i));
  // Cleared before the walk because the visitor only fills empty refs; old values would otherwise
  // survive a second SetRefs.
  m_HUDCanvas = nullptr;
  m_FlyLayer = nullptr;
  // Inactive nodes are included, so a HUD or fly layer that is switched off at this moment is
  // still found. A node with the right name but without the component is passed over.
  for (engine::SceneNode* root : scope)
    Walk(root, true, [&](engine::SceneNode* n) {
      if (!m_HUDCanvas && n->Name() == kHudCanvasName)
        if (engine::Canvas* c = n->GetComponent<engine::Canvas>()) m_HUDCanvas = c;
      if (!m_FlyLayer && n->Name() == kFlyLayerName)
        if (engine::UiRect* r = n->GetComponent<engine::UiRect>()) m_FlyLayer = r;
    });
  // The sender and, without an override parent, the counters are searched under the HUD, so this
  // part must follow the walk above. With no HUD the sender is null.
  engine::SceneNode* hud = m_HUDCanvas ? m_HUDCanvas->Node() : nullptr;
  m_CollectableSender = hud ? ExtensionMethods::FindDeepChild<UniversalCollectableSender>(hud, "Collectable Sender") : nullptr;
  m_DefaultCollectableTargetDictionary.clear();
  const bool overridden = m_IsOverrideCollectableParent && m_DefaultCollectableParent;
  engine::SceneNode* under = overridden ? m_DefaultCollectableParent.Get() : hud;
  m_DefaultCoinUpdater = nullptr;
  Walk(under, overridden, [&](engine::SceneNode* n) {
    // try_emplace leaves an existing entry alone, so a later counter of the same type does not
    // replace the first.
    if (CollectableUpdater* u = n->GetComponent<CollectableUpdater>())
      m_DefaultCollectableTargetDictionary.try_emplace(u->CollectableType(), u);
    if (!m_DefaultCoinUpdater)
      if (CoinUpdater* c = n->GetComponent<CoinUpdater>()) m_DefaultCoinUpdater = c;
  });
}

void CollectableManager::ReturnLater(engine::SceneNode* icon, ePoolType kind) {
  // The space is reserved once and survives the clear in Update, so up to 64 icons per frame are
  // listed without the vector growing.
  if (s_ToReturn.capacity() < 64) s_ToReturn.reserve(64);
  s_ToReturn.emplace_back(icon, kind);
}

void CollectableManager::Update() {
  if (s_ToReturn.empty()) return;
  PoolManager* pool = PoolManager::Instance();
  for (const auto& [ref, kind] : s_ToReturn) {
    // The icon may have been destroyed since it was listed, which is why the list holds Refs.
    engine::SceneNode* node = ref.Get();
    // Lent again and flying since: it is someone else's now.
    if (!node || node->ActiveInHierarchy()) continue;
    if (pool) pool->Queue(kind, node);
  }
  s_ToReturn.clear();
}

CollectableUpdater* CollectableManager::DefaultCollectableTarget(eCollectableType type) const {
  auto it = m_DefaultCollectableTargetDictionary.find(type);
  // An entry can outlive its counter; Get then gives null, and callers treat that like a type
  // without a counter.
  return it == m_DefaultCollectableTargetDictionary.end() ? nullptr : it->second.Get();
}

void CollectableManager::SendCollectables(eCollectableType type, int amount, eCollectableSendAnimType animType,
                                          engine::Vec3 position, bool isScreenSpace) {
  // The sender works in screen coordinates, so a world position is projected first, and only x and
  // y are passed on.
  if (!isScreenSpace) {
    const engine::Camera* cam = engine::Camera::Main();
    if (cam) position = cam->WorldToScreenPoint(position);
  }
  if (UniversalCollectableSender* sender = m_CollectableSender.Get()) {
    sender->Send(type, amount, animType, {position.x, position.y}, nullptr);
    return;
  }
  // No sender to fly them: the coins count at once.
  if (StorageManager* storage = StorageManager::Instance()) {
    // The same pair of calls a flying send makes, in the same order: the amount is booked before
    // it lands.
    storage->BookPendingCollectable(type, amount);
    storage->LandCollectable(type, amount);
  }
}

void CollectableManager::ShowEarnMessage(eCollectableType type, int amount, eCollectableEarnMessageAnimType animType,
                                         engine::Vec3 position) {
  PoolManager* pool = PoolManager::Instance();
  engine::SceneNode* node = pool ? pool->Dequeue(ePoolType::CollectableEarnMessage) : nullptr;
  CollectableEarnMessage* message = node ? node->GetComponent<CollectableEarnMessage>() : nullptr;
  if (!message) return;
  // The parent is set first, because ShowMessage then writes the position and scale that have to
  // hold under it.
  if (m_WorldCanvas) node->SetParent(m_WorldCanvas->Node(), true);
  message->ShowMessage(type, amount, animType, position);
}

}  // namespace VantrelSDKSlim::Collectable
