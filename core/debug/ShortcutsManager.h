// Developer shortcuts: named debug operations that development-only triggers (keys, the
// command line's --at, the registry's developer buttons) invoke by name. Inert in a release build.
// A prefix shortcut ("Open:") answers every longer name that starts with it and is handed the
// rest as its argument; an exact name wins over a prefix, and a longer prefix over a shorter one.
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
  // Answers false when it could not run (nothing to act on); Invoke passes that on.
  using Action = std::function<bool(std::string_view i_Argument)>;

  void Register(const engine::Object* owner, std::string name, std::function<void()> action);
  void Register(const engine::Object* owner, std::string name, Action action);
  void RegisterPrefix(const engine::Object* owner, std::string prefix, Action action);
  void UnregisterAll(const engine::Object* owner);
  // Runs the named shortcut in a development build; false when unknown, not allowed or when
  // the action could not run.
  bool Invoke(std::string_view name);
  // The exact names, then the prefixes.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    engine::ObjectHandle owner;
    Action action;
  };
  using Table = std::map<std::string, Entry, std::less<>>;
  const Entry* find(std::string_view name, std::string_view& argument) const;

  Table m_Shortcuts;
  Table m_Prefixes;
};

}  // namespace VantrelSDKSlim
