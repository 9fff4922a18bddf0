// Shared utilities: store pages, muting around full-screen ads, screen and UI coordinates,
// enum sizes, quitting, building resource prefabs and pruning missing entries from containers.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ExtensionMethods.h"
#include "core/SerializedDictionary.h"
#include "engine/assets/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {
class AudioSource;
class Canvas;
class SceneNode;
}  // namespace engine

namespace VantrelSDKSlim {

// A prefab named by its path in the built-in resource store (engine::PrefabRegistry).
struct ResourcesObject {
  std::string Path;
};

class Utils {
 public:
  // Reports a store-page event (name, application id, second value) to analytics. Empty until
  // the analytics manager sets it.
  using StoreEventReporter =
      std::function<void(std::string_view i_EventName, std::string_view i_Value, std::string_view i_SecondValue)>;
  static inline StoreEventReporter s_ReportStoreEvent;

  static inline const std::string kStoreUrlPrefix = "market://details?id=";

  // This platform's store: only the Google Play id is used.
  static void OpenUrlStore(const std::string& i_GooglePlayId, const std::string& i_AppStoreId);
  static void OpenCrossPromoUrlStore(const std::string& i_GooglePlayId, const std::string& i_AppStoreId);
  static std::string GetUrlStore(const std::string& i_GooglePlayId, const std::string& i_AppStoreId);

  // Mutes every playing, unmuted source of the current scene and adds them to the remembered
  // ones; unmuting restores only those (so sources muted by the settings stay muted) and forgets them.
  static void MuteAllAudioSources();
  static void UnMuteAllAudioSources();
  static const std::vector<engine::Ref<engine::AudioSource>>& MutedAudioSources() { return m_AudioSources; }

  static std::string GetFuncName(std::string i_FuncName) { return i_FuncName; }

  // A world point (or a screen point) as a position on the canvas's plane, where a UI element
  // placed there (engine::UiRect::SetWorldPosition) covers that point on screen. Overlay
  // canvases answer in screen pixels (z = 0), camera and world canvases in world units.
  static engine::Vec3 WorldToUISpace(const engine::Canvas* parentCanvas, engine::Vec3 worldPos);
  static engine::Vec3 ScreenToUISpace(const engine::Canvas* parentCanvas, engine::Vec3 i_ScreenPos);

  template <engine::NamedEnum E>
  static int GetEnumLength() {
    return static_cast<int>(engine::EnumCount<E>());
  }

  static void QuitApplication();
  // A copy of the prefab at i_Object.Path at the scene root; nullptr when there is none.
  static engine::SceneNode* InstantiateResourcesObject(const ResourcesObject& i_Object);

  // Removes every missing element, last index first.
  template <class List>
  static void ClearNullInList(List& i_List) {
    for (std::size_t i = i_List.size(); i-- > 0;)
      if (!ObjectExtensions::HasValue(i_List[i])) i_List.erase(i_List.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Removes every entry whose value is missing.
  template <class Map>
  static void ClearNullInDic(Map& i_SortedList) {
    if constexpr (SerializedDictionaryType<Map>) {
      i_SortedList.RemoveIf([](const auto&, const auto& value) { return !ObjectExtensions::HasValue(value); });
    } else {
      std::erase_if(i_SortedList, [](const auto& pair) { return !ObjectExtensions::HasValue(pair.second); });
    }
  }
  // Creates the table when missing, then empties it.
  template <class T>
  static void InitAndClearDic(std::unique_ptr<std::map<int, T>>& i_SortedList) {
    if (!i_SortedList) i_SortedList = std::make_unique<std::map<int, T>>();
    i_SortedList->clear();
  }

 private:
  static void openStore(const std::string& i_GooglePlayId, std::string_view i_EventName);

  static inline std::vector<engine::Ref<engine::AudioSource>> m_AudioSources;
};

}  // namespace VantrelSDKSlim
