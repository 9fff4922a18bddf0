// Developer shortcuts: named debug operations that development-only triggers (keys, the
// command line's --at) invoke by name. Inert in a release build.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"

namespace VantrelSDKSlim {

class ShortcutsManager : public Singleton<ShortcutsManager> {
 public:
  void Register(const engine::Object* owner, std::string name, std::function<void()> action);
  void UnregisterAll(const engine::Object* owner);
  // Runs the named shortcut in a development build; false when unknown or not allowed.
  bool Invoke(std::string_view name);
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    engine::ObjectHandle owner;
    std::function<void()> action;
  };
  std::map<std::string, Entry, std::less<>> m_Shortcuts;
};

}  // namespace VantrelSDKSlim
