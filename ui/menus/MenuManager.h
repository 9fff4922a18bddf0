// Menu manager: opens and closes the registered screens by class name and keeps the object
// names of the screens that are open (a name stands in the list once per finished opening).
// Opening, closing or asking about (IsScreenOpened, GetMenuScreen) a name that no screen is
// registered under is a fault of the caller: a development build reports it as one line naming
// it through engine::DevError (test programs fail on it); a release build ignores it, so the
// call does nothing, IsScreenOpened answers false and GetMenuScreen none. HasMenuScreen asks
// without the check, for names that come from outside the code.
// Before the registry wakes every name counts as unknown.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ExecutionOrder.h"
#include "core/MenuScreens.h"
#include "core/Singleton.h"
#include "engine/base/Event.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/menus/MenuScreensRefs.h"

namespace VantrelSDKSlim {

class MenuManager;

namespace MenuManagerV1 {

class MenuManagerBase : public Singleton<MenuManager>, public IMenuScreens {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::MenuManager);
  using Registry = MenuManagerV1::MenuScreensRefs;


  // Raised when a screen is recorded as opened, with the name it was opened by.
  static inline engine::Event<const std::string&> OnScreenOpened;

  engine::Ref<Registry> MenuScreensRefs;  // set by the registry when it wakes

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnCoreLoop_Reset();
  virtual void OnMenu_ScreenOpenStart(MenuScreenBase* i_MenuScreen);
  virtual void OnMenu_ScreenOpenEnd(MenuScreenBase* i_MenuScreen);
  virtual void OnMenu_ScreenCloseStart(MenuScreenBase* i_MenuScreen);
  virtual void OnMenu_ScreenCloseEnd(MenuScreenBase* i_MenuScreen);

  void OpenMenuScreen(std::string_view i_MenuScreen) override;
  void OpenMenuScreen(std::string_view i_MenuScreen, bool i_Animate);
  void CloseMenuScreen(std::string_view i_MenuScreen) override;
  void CloseMenuScreen(std::string_view i_MenuScreen, bool i_Animate);
  void CloseAll();
  bool IsScreenOpened(std::string_view i_MenuScreen) const override;
  const std::vector<std::string>& OpenedScreens() const { return m_OpenedScreens; }

  MenuScreenBase* GetMenuScreen(std::string_view i_Name) const;
  bool HasMenuScreen(std::string_view i_Name) const { return find(i_Name) != nullptr; }
  template <class T>
  T* GetMenuScreen() const {
    return dynamic_cast<T*>(GetMenuScreen(engine::ShortTypeName<T>()));
  }

 private:
  MenuScreenBase* find(std::string_view i_Name) const;
  // A name no screen is registered under: one development error.
  void reportUnknownName(std::string_view i_Name) const;
  // Opening, closing and resetting reuse their strings and lists, so that once warm they
  // allocate nothing.
  void record(std::string_view i_Name);
  void drop(std::vector<std::string>::iterator i_At);
  void announce(std::string_view i_Name);
  template <class F>
  void forEachScreen(F&& i_Fn);

  std::vector<std::string> m_OpenedScreens;
  std::vector<std::string> m_SpareNames;  // dropped names, kept for their buffers
  // One buffer per nesting level: a handler may open another screen while a name is announced.
  std::vector<std::unique_ptr<std::string>> m_Announced;
  size_t m_AnnounceDepth = 0;
  std::vector<engine::Ref<MenuScreenBase>> m_Walk;  // the registry's screens while they are walked
  bool m_Walking = false;
};

}  // namespace MenuManagerV1

class MenuManager : public MenuManagerV1::MenuManagerBase {
 public:
  // Shows the start screen unless something opened it already.
  void Start() override;
};

}  // namespace VantrelSDKSlim
