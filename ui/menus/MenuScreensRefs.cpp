/*
 * Collects the screens of its subtree on waking and hands itself to the menu manager, whose
 * lookups by name end in Find. ScreensList is separate: reloadScreensList fills it for
 * HideAllScreens, and Find does not read it.
 */
#include "ui/menus/MenuScreensRefs.h"

#include "engine/scene/SceneNode.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuScreenBase.h"

namespace VantrelSDKSlim::MenuManagerV1 {

void MenuScreensRefs::Awake() {
  if (MenuManager* menus = MenuManager::Instance()) menus->MenuScreensRefs = this;
  for (MenuScreenBase* screen : Node()->GetComponentsInChildren<MenuScreenBase>(true))
    AddScreen(std::string(screen->TypeName()), screen);
}

void MenuScreensRefs::AddScreen(const std::string& name, MenuScreenBase* screen) {
  if (!screen || MenuScreenList.contains(name)) return;
  MenuScreenList.emplace(name, screen);
}

MenuScreenBase* MenuScreensRefs::Find(std::string_view name) const {
  // The map's std::less<> lets a string_view be searched for without building a std::string.
  auto it = MenuScreenList.find(name);
  return it == MenuScreenList.end() ? nullptr : it->second.Get();
}

void MenuScreensRefs::reloadScreensList() {
  ScreensList.clear();
  for (int i = 0; i < Node()->ChildCount(); ++i)
    if (MenuScreenBase* s = Node()->GetChild(i)->GetComponent<MenuScreenBase>()) ScreensList.emplace_back(s);
}

void MenuScreensRefs::HideAllScreens() {
  // Deactivates the nodes directly, so no closing steps run.
  for (const auto& s : ScreensList)
    if (MenuScreenBase* screen = s.Get()) screen->Node()->SetActive(false);
}

}  // namespace VantrelSDKSlim::MenuManagerV1
