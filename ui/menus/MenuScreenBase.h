// A full-screen panel: opens by fading its "Canvas Group" in and closes by fading it out.
// A screen counts as opened only once its opening fade has finished, and until its closing
// fade has finished. Buttons are reset when closing starts, so taps during a closing fade do
// nothing; plain buttons get their recorded interactivity back right after opening starts.
#pragma once
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {
class ExtendedButton;
}

namespace VantrelSDKSlim::MenuManagerV1 {

class MenuScreenBase : public engine::Component {
 public:
  bool DefaultAnimateOnOpen = false;
  bool DefaultAnimateOnClose = false;

  void SetRefs() override;
  virtual void Reset();
  virtual void Open();
  virtual void Open(bool i_Animate);
  virtual void OpenAnim();
  virtual void OnScreenOpenEnd();
  virtual void Close();
  virtual void Close(bool i_Animate);
  virtual void CloseAnim();
  virtual void OnScreenCloseEnd();
  virtual void ResetButtonsState();
  virtual void ResetPlainButtonsToOriginalInteractivity();
  virtual void OpenDebug();
  virtual void CloseDebug();

  void SetButtonsInteractivity(bool i_Value);
  void SetButtonsInteractivityOn();
  // Blocks every button; with the timer they come back after the menu's RV_ButtonBlockDuration.
  void SetButtonsInteractivityOff(bool i_TurnOnWithTimer);

  engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
  bool HideOnReset() const { return m_HideOnReset; }
  void SetHideOnReset(bool v) { m_HideOnReset = v; }

 protected:
  void OnScreenOpenStart();
  void OnScreenCloseStart();

  bool m_AnimateOnOpen = false;
  bool m_AnimateOnClose = false;
  bool m_HideOnReset = true;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  std::vector<engine::Ref<engine::Button>> m_AllPlainButtons;
  std::vector<bool> m_AllPlainButtonsOriginalInteractivity;
  std::vector<engine::Ref<ExtendedButton>> m_AllExtendedButtons;

 private:
  // Ends with OnScreenOpenEnd when opening, else OnScreenCloseEnd.
  void fade(float i_Alpha, float i_Duration, bool i_Opening);
};

}  // namespace VantrelSDKSlim::MenuManagerV1
