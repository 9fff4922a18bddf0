// Splash screen: a timed fade of the logo and then the background, built as one tween sequence.
// It swallows taps until its background starts to fade, not until it has gone.
#pragma once
#include <functional>

#include "core/Singleton.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class SplashScreenManager : public Singleton<SplashScreenManager> {
 public:
  std::function<void()> OnSplashScreenShownStart = [] {};
  std::function<void()> OnSplashScreenShownFinished = [] {};
  bool ShowSplash = false;
  bool ShowSplashOnEditor = false;
  bool IsFinished = true;
  float LogoFadeDuration = 1.75f;
  float LogoFadeDelay = 1.0f;
  float BackgroundFadeDuration = 1.25f;
  float BackgroundFadeDelay = 0;
  engine::Ref<engine::Canvas> m_SplashCanvas;
  engine::Ref<engine::Image> m_SplashBackground;
  engine::Ref<engine::Image> m_SplashLogo;

  void OnAwakeEvent() override;
  void SetRefs() override { fillRefs(); }

 private:
  void fillRefs();
  void finish();
  void setBlocksTaps(bool blocks);
  engine::TweenHandle m_Sequence;
};

}  // namespace VantrelSDKSlim
