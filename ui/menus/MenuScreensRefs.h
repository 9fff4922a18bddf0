// Registry of the menu screens below it, filed by class name (the first screen of a name wins).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/ExecutionOrder.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace VantrelSDKSlim::MenuManagerV1 {

class MenuScreenBase;

class MenuScreensRefs : public engine::Component {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::MenuScreenRef);

  std::vector<engine::Ref<MenuScreenBase>> ScreensList;
  std::map<std::string, engine::Ref<MenuScreenBase>, std::less<>> MenuScreenList;

  void Awake() override;
  void AddScreen(const std::string& i_Name, MenuScreenBase* i_MenuScreenBase);
  MenuScreenBase* Find(std::string_view i_Name) const;

  // Authoring: the screens of the direct children, and hiding all of them.
  void reloadScreensList();
  void HideAllScreens();
};

}  // namespace VantrelSDKSlim::MenuManagerV1
