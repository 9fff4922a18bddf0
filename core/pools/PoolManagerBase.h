// Object pools: per kind, a list of inactive copies ready to lend and a list of copies lent out.
// Rules:
//  - A copy is in exactly one list of its kind. Available copies are inactive, children of
//    their kind's holder (under "Pool Holder"), at the origin with identity rotation, and named
//    "<Kind> Pool " (pre-baked ones with their round number appended).
//  - An empty pool grows on demand; copies are never destroyed at run time except by Prebake().
//  - New copies are built asleep (under an inactive staging node): their components wake on
//    the first activation, as copies pre-baked into a scene file would.
//  - A kind without a recipe, or a recipe naming no registered prefab, lends nothing: Dequeue
//    returns nullptr and writes one error line. Giving a copy back twice is harmless.
//  - A game reset takes every lent copy back, last lent first.
// Main thread only.
#pragma once
#include <set>
#include <string>
#include <string_view>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "core/pools/PoolTables.h"
#include "engine/base/Math.h"

namespace VantrelSDKSlim {

class PoolManager;

class PoolManagerBase : public Singleton<PoolManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::PoolManager);
  static constexpr std::string_view kPoolHolderName = "Pool Holder";

  DictionaryPoolTypeListPoolConfig PoolItemsDefinition;
  DictionaryPoolTypeListObject ActiveObjects;
  DictionaryPoolTypeListObject AvailableObjects;
  engine::Ref<engine::SceneNode> PoolHolder;
  DictionaryPoolTypeListTransform PoolHolderType;

  // Takes a copy and activates it (after moving it to i_Position).
  engine::SceneNode* Dequeue(ePoolType i_type);
  engine::SceneNode* Dequeue(ePoolType i_type, engine::Vec3 i_Position);
  // Takes a copy and leaves it inactive.
  engine::SceneNode* DequeueObject(ePoolType i_type);
  // Gives a copy back (also one that was never lent out).
  void Queue(ePoolType i_Type, engine::SceneNode* i_Object);

  // Destroys the manager's children and makes every recipe's copies ahead of time.
  void Prebake();
  // Rebuilds the lists from holders already under the manager (a pre-baked scene).
  void CreateFromExistingTransforms();

  int AvailableCount(ePoolType i_Type) const;
  int ActiveCount(ePoolType i_Type) const;
  // "<Kind> Pool ", the name of an available copy.
  static const std::string& CopyName(ePoolType i_Type);

  void OnAwakeEvent() override;
  void OnEnable() override;
  void OnDisable() override;
  void SetRefs() override;

 private:
  void onGameReset();
  engine::SceneNode* holderFor(ePoolType i_Type);
  engine::SceneNode* makeCopy(ePoolType i_Type, const std::string& i_Model, const std::string& i_Name,
                              engine::SceneNode* i_Staging);
  engine::SceneNode* createStaging();
  std::set<int> m_ReportedMissing;
  std::vector<ePoolType> m_ResetKinds;
  std::vector<PooledObject> m_ResetLent;
};

}  // namespace VantrelSDKSlim
