// A short count-down (3, 2, 1) over the game before a real interstitial, so the advert does not
// cut in without warning.
// Rules:
//  - Show(showAd, close) with the preview disabled runs showAd, then close, at once.
//  - Otherwise it remembers both, shows StepCount and counts down one number per DelayPerStep
//    seconds of unscaled time (it runs while the game is paused). showAd runs once, as the 1
//    ends; the number then reads 0 for one more step and the preview closes.
//  - A second Show restarts the count-down and replaces the remembered actions.
//  - Close() runs the remembered close action once, hides Root and stops the count-down.
//  - A level or game reset drops a running count-down (Close): the advert it would have started
//    does not show over the new level.
// Main thread only.
#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class AdsInterstitialPreview : public engine::Component {
 public:
  bool IsEnabled = true;
  int StepCount = 3;
  float DelayPerStep = 0.5f;
  engine::Ref<engine::SceneNode> Root;
  engine::Ref<engine::Text> CountText;

  // Finds Root (the descendant "Root") and CountText (the text on the descendant "Count").
  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Show(std::function<void()> i_ShowAdCallback, std::function<void()> i_CloseCallback);
  void Show() { Show({}, {}); }
  void Close();

  bool IsCounting() const { return m_IsCounting; }
  int Step() const { return m_Step; }

 private:
  void setText(int value);

  std::function<void()> m_ShowAdCallback, m_CloseCallback;
  float m_DelayNow = 0;
  int m_Step = 0;
  bool m_IsCounting = false;
};

}  // namespace VantrelSDKSlim
