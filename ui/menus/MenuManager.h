// Menu manager: opens screens by name. Until the screen framework exists it only keeps the
// list of opened screen names (cleared by a game reset), which is what the game loop asks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

class MenuManager;

namespace MenuManagerV1 {

class MenuManagerBase : public Singleton<MenuManager> {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::MenuManager);
  // Raised after a screen is recorded as opened, with its name.
  static inline engine::Event<const std::string&> OnScreenOpened;

  void OnEnable() override;
  void OnDisable() override;
  virtual void OpenMenuScreen(std::string_view i_ScreenName);
  virtual void CloseMenuScreen(std::string_view i_ScreenName);
  bool IsScreenOpened(std::string_view i_ScreenName) const;
  const std::vector<std::string>& OpenedScreens() const { return m_OpenedScreens; }

 private:
  void onGameReset();
  std::vector<std::string> m_OpenedScreens;
};

}  // namespace MenuManagerV1

class MenuManager : public MenuManagerV1::MenuManagerBase {};

}  // namespace VantrelSDKSlim
