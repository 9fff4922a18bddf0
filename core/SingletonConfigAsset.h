// Configuration data assets reached from anywhere: T::Instance() returns the first loaded asset
// of type T, loading every file of T from the data store when none is loaded yet. It never
// creates an asset; without a store or a file it returns nullptr.
#pragma once
#include "engine/assets/AssetStore.h"

namespace VantrelSDKSlim {

template <class T>
class SingletonConfigAsset {
 public:
  static T* Instance() {
    engine::AssetStore* store = engine::AssetStore::Current();
    // The cache belongs to one store: a new store (a restart, a test) looks again.
    if (s_Instance && s_Store == store) return s_Instance;
    s_Instance = nullptr;
    s_Store = store;
    if (!store) return nullptr;
    std::vector<T*> found = store->template FindLoaded<T>();
    if (found.empty()) found = store->template LoadAll<T>();
    if (!found.empty() && found.front()) s_Instance = found.front();
    return s_Instance;
  }
  static void ResetCache() {
    s_Instance = nullptr;
    s_Store = nullptr;
  }

 private:
  static inline T* s_Instance = nullptr;
  static inline engine::AssetStore* s_Store = nullptr;
};

}  // namespace VantrelSDKSlim
