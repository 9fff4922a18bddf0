// An extended button that fades in after a delay; it becomes clickable when its fade starts.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/SceneNode.h"
#include "engine/tween/Ease.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace VantrelSDKSlim {

namespace Animation {
// Delay holds back both the fade and the enabling: with Delay 0.5 and Duration 0.3, the button is
// enabled at 0.5 and the fade runs from there to 0.8.
struct TweenData {
  float Delay = 0;
  float Duration = 0;
  engine::Ease Ease = engine::Ease::Unset;
  int LoopCount = 0;
};
}  // namespace Animation

class ExtendedButton_FadeAnim : public ExtendedButton {
 public:
  using ExtendedButton::Setup;
  using ExtendedButton::SetInteractable;
  void Setup(const Animation::TweenData& i_TweenData, ClickCallback i_OnClick = {}, PointerCallback i_OnDownEvent = {},
             PointerCallback i_OnUpEvent = {}, PointerCallback i_OnBeginDragEvent = {},
             PointerCallback i_OnDragEvent = {}, PointerCallback i_OnEndDragEvent = {},
             InteractivityChangedCallback i_OnInteractivityChanged = {});
  void ResetState() override;
  // Runs when the delay ends; a subclass can override it to decide whether the button really
  // becomes interactable.
  virtual void OnFadeAnimDelayCallback();
  virtual void FadeButton(bool i_Enable, const Animation::TweenData& i_TweenData, std::function<void()> i_OnComplete);

  // The ids come from the node's instance id: 42 gives "42" for the delay and "4242" for the fade.
  std::string DelayId() const { return std::to_string(Node()->GetInstanceID()); }
  std::string FadeId() const { return DelayId() + DelayId(); }
};

}  // namespace VantrelSDKSlim
