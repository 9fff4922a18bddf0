// The heads-up display over the play: the level number, the place of the coin counter, an
// optional progress bar and the invisible full-screen "Input" button whose presses become the
// joystick input. Not a menu screen: it fades on its own through Open / Close.
// Rules:
//  - The level text is rebuilt only on the game's reset events (and when enabled), never per
//    frame; it is hidden from the end of a level until the next reset.
//  - The input button's pointer callbacks are extended, not replaced: whatever was set before
//    still runs. The forwarding is re-added when enabled and whenever the button's own reset has
//    cleared its callbacks.
//  - Presses of kKeyboardFingerId are never forwarded: whoever presses that finger calls the
//    input manager itself.
//  - A new Open / Close stops the fade still running, so the last call decides the alpha.
//  - The coin counter sits on "Coins Target" (may be absent); DefaultCoinsTarget is where coins
//    land: its "Collectable Move Target" when it has one, else the rectangle itself.
#pragma once
#include <cstdint>
#include <functional>

#include "core/Singleton.h"
#include "engine/base/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class ExtendedButton;
class ProgressBar;
using PointerCallback = std::function<void(const engine::PointerEventData&)>;

class HUDManager : public Singleton<HUDManager> {
 public:
  // The virtual finger of development keyboard steering.
  static constexpr int kKeyboardFingerId = 1000;

  engine::Ref<ExtendedButton> m_InputButton;    // "Input"
  engine::Ref<engine::Text> m_LevelText;         // "Level ID"
  engine::Ref<ProgressBar> m_ProgressBar;        // "ProgressBar"
  engine::Ref<engine::UiRect> m_CoinsTarget;     // "Coins Target"
  engine::Ref<engine::UiRect> m_CoinsMoveTarget;  // its "Collectable Move Target"
  engine::Ref<engine::Canvas> m_Canvas;          // on this node
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;  // the first one at or under this node

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Open(bool i_Animate);
  void Close(bool i_Animate);

  void Init();
  void UpdateCurrentLevelText();
  void SetLevelTextVisibility(bool i_IsVisible);

  void OpenProgressBar();
  void CloseProgressBar();
  void SetProgressBarProgress(float i_Progress);

  void InputDown(const engine::PointerEventData& i_Event);
  void InputUp(const engine::PointerEventData& i_Event);

  engine::UiRect* DefaultCoinsTarget() const {
    return m_CoinsMoveTarget ? m_CoinsMoveTarget.Get() : m_CoinsTarget.Get();
  }

 private:
  struct Forwarder;

  static void hookSlot(PointerCallback& slot, const Forwarder& forwarder);
  static void unhookSlot(PointerCallback& slot, const engine::Ref<HUDManager>& owner);

  void fade(float i_Alpha, float i_Duration);
  void hookInputButton();
  void unhookInputButton();
  void onReset();
  void onLevelFinished();

  // Changes on every enable and disable; a forwarder added under another value stays inert.
  uint32_t m_HookGeneration = 0;
};

}  // namespace VantrelSDKSlim
