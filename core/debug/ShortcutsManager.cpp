#include "core/debug/ShortcutsManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace VantrelSDKSlim {

void ShortcutsManager::Register(const engine::Object* owner, std::string name, std::function<void()> action) {
  if (!action) return;
  Register(owner, std::move(name), Action([action = std::move(action)](std::string_view) {
             action();
             return true;
           }));
}

void ShortcutsManager::Register(const engine::Object* owner, std::string name, Action action) {
  if (!owner || !action) return;
  m_Shortcuts[std::move(name)] = Entry{owner->Handle(), std::move(action)};
}

void ShortcutsManager::RegisterPrefix(const engine::Object* owner, std::string prefix, Action action) {
  if (!owner || !action || prefix.empty()) return;
  m_Prefixes[std::move(prefix)] = Entry{owner->Handle(), std::move(action)};
}

void ShortcutsManager::UnregisterAll(const engine::Object* owner) {
  if (!owner) return;
  auto owned = [&](const auto& kv) { return kv.second.owner == owner->Handle(); };
  std::erase_if(m_Shortcuts, owned);
  std::erase_if(m_Prefixes, owned);
}

const ShortcutsManager::Entry* ShortcutsManager::find(std::string_view name, std::string_view& argument) const {
  auto it = m_Shortcuts.find(name);
  if (it != m_Shortcuts.end() && engine::Object::IsAlive(it->second.owner)) {
    argument = {};
    return &it->second;
  }
  const Entry* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, entry] : m_Prefixes)
    if (name.size() > prefix.size() && name.starts_with(prefix) && prefix.size() > bestLength &&
        engine::Object::IsAlive(entry.owner)) {
      best = &entry;
      bestLength = prefix.size();
    }
  if (best) argument = name.substr(bestLength);
  return best;
}

bool ShortcutsManager::Invoke(std::string_view name) {
  if (!engine::Application::IsDevelopmentBuild()) return false;
  std::string_view argument;
  const Entry* entry = find(name, argument);
  if (!entry) return false;
  engine::Log::Trace("Shortcut " + std::string(name));
  Action action = entry->action;  // the tables may change during the call
  return action(argument);
}

std::vector<std::string> ShortcutsManager::Names() const {
  std::vector<std::string> out;
  for (const auto& kv : m_Shortcuts) out.push_back(kv.first);
  for (const auto& kv : m_Prefixes) out.push_back(kv.first);
  return out;
}

}  // namespace VantrelSDKSlim
