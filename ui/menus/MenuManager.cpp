#include "ui/menus/MenuManager.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "engine/platform/Log.h"

namespace VantrelSDKSlim::MenuManagerV1 {

using GameManagerV1::GameManagerBase;

void MenuManagerBase::OnEnable() { GameManagerBase::OnGameReset.Add(this, &MenuManagerBase::onGameReset); }
void MenuManagerBase::OnDisable() { GameManagerBase::OnGameReset.Remove(this, &MenuManagerBase::onGameReset); }

void MenuManagerBase::OpenMenuScreen(std::string_view name) {
  if (IsScreenOpened(name)) return;
  m_OpenedScreens.emplace_back(name);
  engine::Log::Trace("MenuManager.OpenMenuScreen " + std::string(name));
  OnScreenOpened.Raise(m_OpenedScreens.back());
}

void MenuManagerBase::CloseMenuScreen(std::string_view name) {
  std::erase_if(m_OpenedScreens, [&](const std::string& s) { return s == name; });
}

bool MenuManagerBase::IsScreenOpened(std::string_view name) const {
  return std::find(m_OpenedScreens.begin(), m_OpenedScreens.end(), name) != m_OpenedScreens.end();
}

void MenuManagerBase::onGameReset() { m_OpenedScreens.clear(); }

}  // namespace VantrelSDKSlim::MenuManagerV1
