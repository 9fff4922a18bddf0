// The keyed tables of the pools and the lists of pooled scene objects they hold.
#pragma once
#include <cstddef>
#include <functional>
#include <unordered_set>
#include <vector>

#include "core/SerializedDictionary.h"
#include "core/pools/PoolConfig.h"
#include "core/pools/ePoolType.h"
#include "engine/base/Object.h"
#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim {

using PooledObject = engine::Ref<engine::SceneNode>;

// The index is widened to 64 bits before the shift so it can sit above the generation: index 1,
// generation 2 hashes 0x100000002. Handles that share an index but differ in generation therefore
// give different hash inputs.
struct PooledObjectHash {
  std::size_t operator()(const PooledObject& o) const {
    engine::ObjectHandle h = o.Handle();
    return std::hash<uint64_t>{}((static_cast<uint64_t>(h.index) << 32) | h.generation);
  }
};

// Order matters to the pool manager, which adds at the back and, for kinds with a single model,
// also lends from the back.
struct ObjectList {
  std::vector<PooledObject> List;
  ObjectList() = default;
  explicit ObjectList(std::vector<PooledObject> list) : List(std::move(list)) {}
};

struct ObjectHashSet {
  std::unordered_set<PooledObject, PooledObjectHash> HashSet;
  ObjectHashSet() = default;
  explicit ObjectHashSet(std::unordered_set<PooledObject, PooledObjectHash> set) : HashSet(std::move(set)) {}
};

// Each table is a class of its own, not an alias, so two tables never share a type.
class DictionaryPoolTypeListPoolConfig : public SerializedDictionary<ePoolType, PoolConfig> {};
class DictionaryPoolTypeListObject : public SerializedDictionary<ePoolType, ObjectList> {};
class DictionaryPoolTypeListTransform : public SerializedDictionary<ePoolType, PooledObject> {};
class DictionaryPoolTypeHashSetObject : public SerializedDictionary<ePoolType, ObjectHashSet> {};

}  // namespace VantrelSDKSlim
