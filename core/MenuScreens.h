// Screens are opened and closed by name from every layer; the menu manager (ui/menus) serves
// the requests. The layers below the interface ask through this and never see the menu manager.
#pragma once
#include <string_view>

namespace VantrelSDKSlim {

class IMenuScreens {
 public:
  virtual void OpenMenuScreen(std::string_view i_MenuScreen) = 0;
  virtual void CloseMenuScreen(std::string_view i_MenuScreen) = 0;
  virtual bool IsScreenOpened(std::string_view i_MenuScreen) const = 0;

  // The menu manager in service (enabled), or nullptr.
  static IMenuScreens* Current() { return s_Current; }

 protected:
  ~IMenuScreens() = default;
  void Serve() { s_Current = this; }
  void StopServing() {
    if (s_Current == this) s_Current = nullptr;
  }

 private:
  static inline IMenuScreens* s_Current = nullptr;
};

}  // namespace VantrelSDKSlim
