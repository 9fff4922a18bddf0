#include "core/debug/ShortcutsManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace VantrelSDKSlim {

void ShortcutsManager::Register(const engine::Object* owner, std::string name, std::function<void()> action) {
  if (!owner) return;
  m_Shortcuts[std::move(name)] = Entry{owner->Handle(), std::move(action)};
}

void ShortcutsManager::UnregisterAll(const engine::Object* owner) {
  if (!owner) return;
  std::erase_if(m_Shortcuts, [&](const auto& kv) { return kv.second.owner == owner->Handle(); });
}

bool ShortcutsManager::Invoke(std::string_view name) {
  if (!engine::Application::IsDevelopmentBuild()) return false;
  auto it = m_Shortcuts.find(name);
  if (it == m_Shortcuts.end() || !engine::Object::IsAlive(it->second.owner)) return false;
  engine::Log::Trace("Shortcut " + std::string(name));
  auto action = it->second.action;  // the map may change during the call
  action();
  return true;
}

std::vector<std::string> ShortcutsManager::Names() const {
  std::vector<std::string> out;
  for (const auto& kv : m_Shortcuts) out.push_back(kv.first);
  return out;
}

}  // namespace VantrelSDKSlim
