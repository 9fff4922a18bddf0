// Configuration sections: each feature owns the record of its section of the root configuration
// (data/GameConfig.json) and reads it here, without knowing the root. The root is composed above
// every feature (game/GameConfig.h); when it is loaded it publishes its sections, and when it
// goes they are withdrawn, so a section never outlives its asset store.
// Get<T>() is nullptr while no root is published; Or<T>() then answers T's defaults.
// Main thread only.
#pragma once
#include <vector>

namespace VantrelSDKSlim {

class ConfigSections {
 public:
  template <class T>
  static T* Get() {
    return Slot<T>::s_Section;
  }
  template <class T>
  static const T& Or() {
    static const T defaults = T();
    const T* section = Get<T>();
    return section ? *section : defaults;
  }

  // The root's side: publish every section, withdraw them all when the root goes.
  template <class T>
  static void Publish(T& i_Section) {
    if (!Slot<T>::s_Registered) {
      Slot<T>::s_Registered = true;
      withdrawals().push_back(+[] { Slot<T>::s_Section = nullptr; });
    }
    Slot<T>::s_Section = &i_Section;
  }
  static void WithdrawAll() {
    for (void (*withdraw)() : withdrawals()) withdraw();
  }

 private:
  template <class T>
  struct Slot {
    static inline T* s_Section = nullptr;
    static inline bool s_Registered = false;
  };
  static std::vector<void (*)()>& withdrawals() {
    static std::vector<void (*)()> list;
    return list;
  }
};

}  // namespace VantrelSDKSlim
