// Small helpers used across the game: scene search by name, safe callback calls, random picks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Event.h"
#include "engine/platform/Random.h"
#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim {

class ExtensionMethods {
 public:
  // A direct child of that name, else the first match depth-first in child order.
  static engine::SceneNode* FindDeepChild(const engine::SceneNode* aParent, std::string_view aName) {
    if (!aParent) return nullptr;
    if (engine::SceneNode* direct = aParent->Find(aName)) return direct;
    for (int i = 0; i < aParent->ChildCount(); ++i)
      if (engine::SceneNode* found = FindDeepChild(aParent->GetChild(i), aName)) return found;
    return nullptr;
  }
  template <class T>
  static T* FindDeepChild(const engine::SceneNode* aParent, std::string_view aName) {
    engine::SceneNode* n = FindDeepChild(aParent, aName);
    return n ? n->GetComponent<T>() : nullptr;
  }

  template <class F, class... A>
  static void InvokeSafe(const F& callback, A&&... args) {
    engine::InvokeSafe(callback, std::forward<A>(args)...);
  }

  // Uniform pick. An empty list gives a default-made item rather than reading past the end.
  template <class T>
  static const T& GetRandomItem(const std::vector<T>& i_List) {
    return pick<T>(i_List.data(), i_List.size());
  }
  template <class T, std::size_t N>
  static const T& GetRandomItem(const std::array<T, N>& i_List) {
    return pick<T>(i_List.data(), N);
  }

  template <class T, class F>
  static void ForEach2(const std::vector<T>& i_Array, F i_Action) {
    for (const T& e : i_Array) i_Action(e);
  }
  template <class T, std::size_t N, class F>
  static void ForEach2(const std::array<T, N>& i_Array, F i_Action) {
    for (const T& e : i_Array) i_Action(e);
  }

 private:
  template <class T>
  static const T& pick(const T* items, std::size_t count) {
    if (count == 0) {
      static const T s_None{};
      return s_None;
    }
    return items[engine::Random::Global().Below(static_cast<uint32_t>(count))];
  }
};

// "Present": an engine object that is alive (a destroyed one reads as missing), a non-null
// pointer, a live Ref, a set optional, smart pointer or callback; plain values always are.
class ObjectExtensions {
 public:
  template <class T>
  static bool HasValue(const T& obj) {
    if constexpr (std::is_null_pointer_v<T>) {
      return false;
    } else if constexpr (std::is_pointer_v<T>) {
      if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
        return engine::IsAlive(obj);
      else
        return obj != nullptr;
    } else if constexpr (std::is_constructible_v<bool, const T&>) {
      return static_cast<bool>(obj);
    } else {
      return true;
    }
  }
};

}  // namespace VantrelSDKSlim
