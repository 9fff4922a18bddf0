/*
 * Turns calls that name a screen into calls on the registered screen object, and learns from the
 * screens' own notices which of them are open. An open call only starts the work: the name enters
 * the list when the screen reports OnMenu_ScreenOpenEnd and leaves it at OnMenu_ScreenCloseEnd.
 * Lookups go by type name while the list holds object names, so IsScreenOpened finds the screen
 * first and then searches for its Name().
 */
#include "ui/menus/MenuManager.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "engine/platform/Application.h"
#include "engine/platform/DevError.h"
#include "engine/platform/Log.h"

namespace VantrelSDKSlim::MenuManagerV1 {

using GameManagerV1::GameManagerBase;

void MenuManagerBase::Start() {}

void MenuManagerBase::OnEnable() {
  GameManagerBase::OnGameReset.Add(this, &MenuManagerBase::OnCoreLoop_Reset);
  Serve();
}
void MenuManagerBase::OnDisable() {
  GameManagerBase::OnGameReset.Remove(this, &MenuManagerBase::OnCoreLoop_Reset);
  StopServing();
}

// Stays silent on a miss so that HasMenuScreen can use it; callers that count a miss as an error
// report it themselves.
MenuScreenBase* MenuManagerBase::find(std::string_view name) const {
  const Registry* refs = MenuScreensRefs.Get();
  return refs ? refs->Find(name) : nullptr;
}

void MenuManagerBase::reportUnknownName(std::string_view name) const {
  if (engine::Application::IsDevelopmentBuild()) {  // the line is built only where it is shown
    std::string line = "menu: no screen named \"" + std::string(name) + "\"";
    if (!MenuScreensRefs.Get()) line += " (the screen registry has not woken yet)";
    engine::DevError::Report(line);
  }
}

MenuScreenBase* MenuManagerBase::GetMenuScreen(std::string_view name) const {
  MenuScreenBase* screen = find(name);
  if (!screen) reportUnknownName(name);
  return screen;
}

void MenuManagerBase::record(std::string_view name) {
  std::string entry;
  if (!m_SpareNames.empty()) {
    entry = std::move(m_SpareNames.back());
    m_SpareNames.pop_back();
  }
  entry.assign(name);  // before the list may grow: the name may be one of its entries
  m_OpenedScreens.push_back(std::move(entry));
}

// Removes one entry and keeps the order of the others, as erase does.
void MenuManagerBase::drop(std::vector<std::string>::iterator at) {
  // Dropping A from {A, B, C} gives {B, C, A}; A's string then moves to the spares with its
  // buffer, and the pop leaves {B, C}.
  std::rotate(at, at + 1, m_OpenedScreens.end());
  m_SpareNames.push_back(std::move(m_OpenedScreens.back()));
  m_OpenedScreens.pop_back();
}

void MenuManagerBase::announce(std::string_view name) {
  // The strings sit behind pointers, so a nested call that grows this vector does not move the
  // text an outer handler is still reading.
  if (m_AnnounceDepth == m_Announced.size()) m_Announced.push_back(std::make_unique<std::string>());
  const std::string& announced = m_Announced[m_AnnounceDepth]->assign(name);
  // Raised before the event, so that an opening made by a handler at depth 0 writes to buffer 1,
  // not over buffer 0.
  ++m_AnnounceDepth;
  OnScreenOpened.Raise(announced);
  --m_AnnounceDepth;
}

// Over a copy of the registry's screens, since the calls may run handlers that touch the map.
// The copy is a reused member unless a handler calls back in while it is being walked.
template <class F>
void MenuManagerBase::forEachScreen(F&& fn) {
  const Registry* refs = MenuScreensRefs.Get();
  if (!refs) return;
  std::vector<engine::Ref<MenuScreenBase>> nested;
  const bool outer = !m_Walking;
  std::vector<engine::Ref<MenuScreenBase>>& screens = outer ? m_Walk : nested;
  screens.clear();
  for (const auto& [name, screen] : refs->MenuScreenList) screens.push_back(screen);
  m_Walking = true;
  for (size_t i = 0; i < screens.size(); ++i)
    if (MenuScreenBase* screen = screens[i].Get()) fn(*screen);
  // Only the call that took m_Walk gives it back. If a nested call cleared the flag, the next one
  // would refill the list under the outer loop.
  if (outer) {
    m_Walking = false;
    screens.clear();
  }
}

void MenuManagerBase::OpenMenuScreen(std::string_view name) {
  if (MenuScreenBase* s = find(name)) s->Open();
  else reportUnknownName(name);
}

void MenuManagerBase::OpenMenuScreen(std::string_view name, bool animate) {
  if (MenuScreenBase* s = find(name)) s->Open(animate);
  else reportUnknownName(name);
}

void MenuManagerBase::CloseMenuScreen(std::string_view name) {
  if (MenuScreenBase* s = find(name)) s->Close();
  else reportUnknownName(name);
}

void MenuManagerBase::CloseMenuScreen(std::string_view name, bool animate) {
  if (MenuScreenBase* s = find(name)) s->Close(animate);
  else reportUnknownName(name);
}

void MenuManagerBase::CloseAll() {
  forEachScreen([](MenuScreenBase& screen) { screen.Close(); });
}

bool MenuManagerBase::IsScreenOpened(std::string_view name) const {
  const MenuScreenBase* s = find(name);
  if (!s) {
    reportUnknownName(name);
    return false;
  }
  return std::find(m_OpenedScreens.begin(), m_OpenedScreens.end(), s->Name()) != m_OpenedScreens.end();
}

void MenuManagerBase::OnMenu_ScreenOpenStart(MenuScreenBase*) {}
void MenuManagerBase::OnMenu_ScreenCloseStart(MenuScreenBase*) {}

void MenuManagerBase::OnMenu_ScreenOpenEnd(MenuScreenBase* screen) {
  if (!screen) return;
  // Recorded first, so a handler of the event that asks IsScreenOpened already gets true.
  record(screen->Name());
  announce(screen->TypeName());
}

void MenuManagerBase::OnMenu_ScreenCloseEnd(MenuScreenBase* screen) {
  if (!screen) return;
  auto it = std::find(m_OpenedScreens.begin(), m_OpenedScreens.end(), screen->Name());
  // A screen that is not listed, such as one closed after a reset, is ignored.
  if (it != m_OpenedScreens.end()) drop(it);
}

void MenuManagerBase::OnCoreLoop_Reset() {
  // The base screen's Reset sends no close notice, so the list has to be emptied here.
  for (std::string& name : m_OpenedScreens) m_SpareNames.push_back(std::move(name));
  m_OpenedScreens.clear();
  forEachScreen([](MenuScreenBase& screen) { screen.Reset(); });
}

}  // namespace VantrelSDKSlim::MenuManagerV1

namespace VantrelSDKSlim {

void MenuManager::Start() {
  MenuManagerBase::Start();
  if (!IsScreenOpened("Screen_Welcome")) OpenMenuScreen("Screen_Welcome");
}

}  // namespace VantrelSDKSlim
