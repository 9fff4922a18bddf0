#include "ui/menus/MenuManager.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "engine/platform/Log.h"

namespace VantrelSDKSlim::MenuManagerV1 {

using GameManagerV1::GameManagerBase;

void MenuManagerBase::Start() {}

void MenuManagerBase::OnEnable() { GameManagerBase::OnGameReset.Add(this, &MenuManagerBase::OnCoreLoop_Reset); }
void MenuManagerBase::OnDisable() { GameManagerBase::OnGameReset.Remove(this, &MenuManagerBase::OnCoreLoop_Reset); }

MenuScreenBase* MenuManagerBase::GetMenuScreen(std::string_view name) const {
  const Registry* refs = MenuScreensRefs.Get();
  return refs ? refs->Find(name) : nullptr;
}

void MenuManagerBase::openUnregistered(std::string_view name) {
  if (std::find(m_OpenedScreens.begin(), m_OpenedScreens.end(), name) != m_OpenedScreens.end()) return;
  m_OpenedScreens.emplace_back(name);
  engine::Log::Trace("MenuManager.OpenMenuScreen " + std::string(name));
  std::string announced(name);  // the list may change under the handlers
  OnScreenOpened.Raise(announced);
}

void MenuManagerBase::OpenMenuScreen(std::string_view name) {
  if (MenuScreenBase* s = GetMenuScreen(name)) s->Open();
  else openUnregistered(name);
}

void MenuManagerBase::OpenMenuScreen(std::string_view name, bool animate) {
  if (MenuScreenBase* s = GetMenuScreen(name)) s->Open(animate);
  else openUnregistered(name);
}

void MenuManagerBase::CloseMenuScreen(std::string_view name) {
  if (MenuScreenBase* s = GetMenuScreen(name)) s->Close();
  else std::erase_if(m_OpenedScreens, [&](const std::string& o) { return o == name; });
}

void MenuManagerBase::CloseMenuScreen(std::string_view name, bool animate) {
  if (MenuScreenBase* s = GetMenuScreen(name)) s->Close(animate);
  else std::erase_if(m_OpenedScreens, [&](const std::string& o) { return o == name; });
}

void MenuManagerBase::CloseAll() {
  const Registry* refs = MenuScreensRefs.Get();
  if (!refs) return;
  std::vector<engine::Ref<MenuScreenBase>> screens;  // closing may run handlers that touch the map
  for (const auto& [name, screen] : refs->MenuScreenList) screens.push_back(screen);
  for (const auto& s : screens)
    if (MenuScreenBase* screen = s.Get()) screen->Close();
}

bool MenuManagerBase::IsScreenOpened(std::string_view name) const {
  const MenuScreenBase* s = GetMenuScreen(name);
  std::string_view key = s ? std::string_view(s->Name()) : name;
  return std::find(m_OpenedScreens.begin(), m_OpenedScreens.end(), key) != m_OpenedScreens.end();
}

void MenuManagerBase::OnMenu_ScreenOpenStart(MenuScreenBase*) {}
void MenuManagerBase::OnMenu_ScreenCloseStart(MenuScreenBase*) {}

void MenuManagerBase::OnMenu_ScreenOpenEnd(MenuScreenBase* screen) {
  if (!screen) return;
  m_OpenedScreens.push_back(screen->Name());
  std::string announced(screen->TypeName());
  OnScreenOpened.Raise(announced);
}

void MenuManagerBase::OnMenu_ScreenCloseEnd(MenuScreenBase* screen) {
  if (!screen) return;
  auto it = std::find(m_OpenedScreens.begin(), m_OpenedScreens.end(), screen->Name());
  if (it != m_OpenedScreens.end()) m_OpenedScreens.erase(it);
}

void MenuManagerBase::OnCoreLoop_Reset() {
  m_OpenedScreens.clear();
  const Registry* refs = MenuScreensRefs.Get();
  if (!refs) return;
  std::vector<engine::Ref<MenuScreenBase>> screens;
  for (const auto& [name, screen] : refs->MenuScreenList) screens.push_back(screen);
  for (const auto& s : screens)
    if (MenuScreenBase* screen = s.Get()) screen->Reset();
}

}  // namespace VantrelSDKSlim::MenuManagerV1

namespace VantrelSDKSlim {

void MenuManager::Start() {
  MenuManagerBase::Start();
  if (!IsScreenOpened("Screen_Welcome")) OpenMenuScreen("Screen_Welcome");
}

}  // namespace VantrelSDKSlim
