#include "core/pools/PoolManagerBase.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "core/pools/PoolManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"

namespace VantrelSDKSlim {
namespace {

using engine::SceneNode;

bool Holds(const ObjectList& list, const SceneNode* node) {
  return std::any_of(list.List.begin(), list.List.end(), [&](const PooledObject& o) { return o == node; });
}

// Searched from the back: copies mostly come back last lent first (a game reset gives them back
// in that order), so this finds them at once.
bool EraseLast(ObjectList& list, const SceneNode* node) {
  auto it = std::find_if(list.List.rbegin(), list.List.rend(), [&](const PooledObject& o) { return o == node; });
  if (it == list.List.rend()) return false;
  list.List.erase(std::next(it).base());
  return true;
}

// Drops the entry at `index` and returns its node when it is still alive.
SceneNode* Take(ObjectList& list, size_t index) {
  SceneNode* node = list.List[index].Get();
  list.List.erase(list.List.begin() + static_cast<std::ptrdiff_t>(index));
  return node;
}

std::string KindName(ePoolType kind) { return engine::EnumToString(kind); }

void Park(SceneNode* node, SceneNode* holder, const std::string& name) {
  node->SetParent(holder);
  node->SetPositionAndRotation(engine::Vec3::Zero(), engine::Quat::Identity());
  if (node->Name() != name) node->SetName(name);
  node->SetActive(false);
}

}  // namespace

const std::string& PoolManagerBase::CopyName(ePoolType i_Type) {
  // Built once per kind, so giving copies back allocates no names.
  static const auto s_Names = [] {
    std::array<std::string, engine::EnumCount<ePoolType>()> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = KindName(engine::EnumValues<ePoolType>()[i]) + " Pool ";
    return names;
  }();
  const auto& kinds = engine::EnumValues<ePoolType>();
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == i_Type) return s_Names[i];
  static std::string s_Other;  // a value outside the enum; main thread only
  s_Other = KindName(i_Type) + " Pool ";
  return s_Other;
}

int PoolManagerBase::AvailableCount(ePoolType i_Type) const {
  const ObjectList* list = AvailableObjects.Find(i_Type);
  return list ? static_cast<int>(list->List.size()) : 0;
}

int PoolManagerBase::ActiveCount(ePoolType i_Type) const {
  const ObjectList* list = ActiveObjects.Find(i_Type);
  return list ? static_cast<int>(list->List.size()) : 0;
}

void PoolManagerBase::SetRefs() {
  if (!PoolHolder) PoolHolder = Node()->Find(kPoolHolderName);
}

void PoolManagerBase::OnAwakeEvent() {
  if (PoolItemsDefinition.Empty()) {
    CreateFromExistingTransforms();
  } else if (PoolHolder && static_cast<size_t>(PoolHolder->ChildCount()) == PoolItemsDefinition.Count()) {
    CreateFromExistingTransforms();
  } else {
    Prebake();
  }
}

void PoolManagerBase::OnEnable() {
  GameManagerV1::GameManagerBase::OnGameReset.Add(this, &PoolManagerBase::onGameReset);
}

void PoolManagerBase::OnDisable() {
  GameManagerV1::GameManagerBase::OnGameReset.Remove(this, &PoolManagerBase::onGameReset);
}

engine::SceneNode* PoolManagerBase::Dequeue(ePoolType i_type) {
  SceneNode* copy = DequeueObject(i_type);
  if (copy) copy->SetActive(true);
  return copy;
}

engine::SceneNode* PoolManagerBase::Dequeue(ePoolType i_type, engine::Vec3 i_Position) {
  SceneNode* copy = DequeueObject(i_type);
  if (!copy) return nullptr;
  copy->SetPosition(i_Position);
  copy->SetActive(true);
  return copy;
}

engine::SceneNode* PoolManagerBase::DequeueObject(ePoolType i_type) {
  const PoolConfig* recipe = PoolItemsDefinition.Find(i_type);
  const bool useList = recipe && recipe->UseList;
  SceneNode* copy = nullptr;
  // Copies destroyed by their users are dropped as they come up.
  if (ObjectList* available = AvailableObjects.Find(i_type)) {
    while (!copy && !available->List.empty()) {
      size_t n = available->List.size();
      size_t index = useList ? engine::Random::Global().Below(static_cast<uint32_t>(n)) : n - 1;
      copy = Take(*available, index);
    }
  }
  if (!copy) {
    if (!recipe) {
      // Once per kind: a level asks for the same missing kind at every load.
      if (m_ReportedMissing.insert(static_cast<int>(i_type)).second)
        engine::Log::Error("PoolManager: no recipe for pool kind " + KindName(i_type));
      return nullptr;
    }
    std::string model = recipe->Model;
    if (useList) {
      std::vector<const std::string*> models;
      for (const std::string& m : recipe->ModelList)
        if (!m.empty()) models.push_back(&m);
      model = models.empty() ? std::string()
                             : *models[engine::Random::Global().Below(static_cast<uint32_t>(models.size()))];
    }
    SceneNode* staging = createStaging();
    copy = makeCopy(i_type, model, CopyName(i_type), staging);
    GetScene()->Destroy(staging);
    if (!copy) return nullptr;
  }
  ActiveObjects[i_type].List.push_back(copy);
  return copy;
}

void PoolManagerBase::Queue(ePoolType i_Type, engine::SceneNode* i_Object) {
  if (!engine::IsAlive(i_Object)) return;
  ObjectList* active = ActiveObjects.Find(i_Type);
  const bool wasLent = active && EraseLast(*active, i_Object);
  ObjectList& available = AvailableObjects[i_Type];
  // A copy is in one list of its kind: one that was lent is not also available.
  if (!wasLent && Holds(available, i_Object)) return;
  available.List.push_back(i_Object);
  Park(i_Object, holderFor(i_Type), CopyName(i_Type));
}

void PoolManagerBase::onGameReset() {
  // Kept buffers: a reset runs at every level load and must not allocate once warm.
  std::vector<ePoolType>& kinds = m_ResetKinds;
  kinds.clear();
  for (const auto& [kind, list] : ActiveObjects) kinds.push_back(kind);
  for (ePoolType kind : kinds) {
    const ObjectList* active = ActiveObjects.Find(kind);
    if (!active) continue;
    std::vector<PooledObject>& lent = m_ResetLent;
    lent.assign(active->List.begin(), active->List.end());
    for (auto it = lent.rbegin(); it != lent.rend(); ++it)
      if (SceneNode* node = it->Get()) Queue(kind, node);
    // Copies their users destroyed are simply forgotten.
    if (ObjectList* list = ActiveObjects.Find(kind))
      std::erase_if(list->List, [](const PooledObject& o) { return !o; });
  }
}

void PoolManagerBase::CreateFromExistingTransforms() {
  ActiveObjects.Clear();
  AvailableObjects.Clear();
  PoolHolderType.Clear();
  for (const auto& [kind, recipe] : PoolItemsDefinition) {
    ActiveObjects[kind];
    ObjectList& available = AvailableObjects[kind];
    SceneNode* holder = ExtensionMethods::FindDeepChild(Node(), KindName(kind));
    if (!holder) continue;
    PoolHolderType.Set(kind, holder);
    for (int i = 0; i < holder->ChildCount(); ++i) {
      SceneNode* child = holder->GetChild(i);
      if (PoolHolder != child) available.List.push_back(child);
    }
    ActiveObjects[kind].List.reserve(available.List.size());
  }
}

void PoolManagerBase::Prebake() {
  engine::Scene* scene = GetScene();
  while (Node()->ChildCount() > 0) scene->Destroy(Node()->GetChild(Node()->ChildCount() - 1));
  ActiveObjects.Clear();
  AvailableObjects.Clear();
  PoolHolderType.Clear();
  PoolHolder = scene->CreateNode(std::string(kPoolHolderName), Node());

  // A copy of the recipes: building a copy runs prefab code.
  std::vector<std::pair<ePoolType, PoolConfig>> recipes(PoolItemsDefinition.begin(), PoolItemsDefinition.end());
  SceneNode* staging = createStaging();
  for (const auto& entry : recipes) {
    // Named, not bound: a lambda below uses the kind, and clang 14 cannot capture a binding.
    const ePoolType kind = entry.first;
    const PoolConfig& recipe = entry.second;
    PoolHolderType.Set(kind, scene->CreateNode(KindName(kind), PoolHolder.Get()));
    ActiveObjects[kind];
    AvailableObjects[kind];
    for (int k = 0; k < recipe.InitialQuantity; ++k) {
      std::string name = CopyName(kind) + std::to_string(k);
      auto add = [&](const std::string& model) {
        if (SceneNode* copy = makeCopy(kind, model, name, staging)) AvailableObjects[kind].List.push_back(copy);
      };
      if (!recipe.UseList) {
        add(recipe.Model);
      } else {
        for (const std::string& model : recipe.ModelList)
          if (!model.empty()) add(model);
      }
    }
    // Every copy made here may be lent at once: the lent list has room for them all from the start.
    ActiveObjects[kind].List.reserve(AvailableObjects[kind].List.size());
  }
  scene->Destroy(staging);
}

engine::SceneNode* PoolManagerBase::holderFor(ePoolType i_Type) {
  if (const PooledObject* holder = PoolHolderType.Find(i_Type); holder && *holder) return holder->Get();
  // A kind without a recipe still gets a holder, so a copy given back is kept, not left out.
  engine::Scene* scene = GetScene();
  if (!PoolHolder) PoolHolder = scene->CreateNode(std::string(kPoolHolderName), Node());
  SceneNode* holder = scene->CreateNode(KindName(i_Type), PoolHolder.Get());
  PoolHolderType.Set(i_Type, holder);
  return holder;
}

engine::SceneNode* PoolManagerBase::createStaging() {
  SceneNode* staging = GetScene()->CreateNode("Pool Staging", Node());
  staging->SetActive(false);
  return staging;
}

engine::SceneNode* PoolManagerBase::makeCopy(ePoolType i_Type, const std::string& i_Model, const std::string& i_Name,
                                             engine::SceneNode* i_Staging) {
  const engine::Prefab* prefab = engine::PrefabRegistry::Find(i_Model);
  if (!prefab || !*prefab) {
    engine::Log::Error("PoolManager: pool kind " + KindName(i_Type) + " names no registered prefab \"" + i_Model +
                       "\"");
    return nullptr;
  }
  SceneNode* copy = GetScene()->Instantiate(*prefab, i_Staging);
  if (!copy) {
    engine::Log::Error("PoolManager: prefab \"" + i_Model + "\" built nothing");
    return nullptr;
  }
  copy->SetActive(false);
  Park(copy, holderFor(i_Type), i_Name);
  return copy;
}

}  // namespace VantrelSDKSlim
