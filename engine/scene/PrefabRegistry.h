// Named prefabs that data can refer to by name (templates, pool models).
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Prefab.h"

namespace engine {

class PrefabRegistry {
 public:
  static void Register(Prefab prefab) {
    std::string name = prefab.Name;
    Map()[name] = std::move(prefab);
  }
  static const Prefab* Find(std::string_view name) {
    auto it = Map().find(std::string(name));
    return it == Map().end() ? nullptr : &it->second;
  }
  static void Clear() { Map().clear(); }

 private:
  static std::map<std::string, Prefab>& Map() {
    static std::map<std::string, Prefab> m;
    return m;
  }
};

}  // namespace engine
