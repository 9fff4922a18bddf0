/*
 * Builds the splash as one tween sequence at wake-up: wait, fade the logo, wait, fade the
 * background. Callbacks inserted at absolute times release taps and set IsFinished while the
 * background is still fading, so both come before the finished callback. The sequence's kill
 * handler is the single way out, and it hides the canvas and tells the listener.
 */
#include "core/SplashScreenManager.h"

#include "core/ExtensionMethods.h"
#include "engine/platform/Application.h"
#include "engine/ui/UiTweens.h"

namespace VantrelSDKSlim {

void SplashScreenManager::fillRefs() {
  if (!m_SplashCanvas) m_SplashCanvas = Node()->GetComponentInChildren<engine::Canvas>(true);
  if (!m_SplashBackground) m_SplashBackground = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "SplashBackground");
  if (!m_SplashLogo) m_SplashLogo = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "SplashLogo");
}

void SplashScreenManager::OnAwakeEvent() {
  Singleton<SplashScreenManager>::OnAwakeEvent();
  fillRefs();
  bool show = engine::Application::IsEditor() ? ShowSplashOnEditor : ShowSplash;
  engine::TweenManager* tweens = engine::TweenManager::Current();
  // Without a splash IsFinished stays as it was set, true by default, and neither callback is
  // invoked.
  if (!show || !tweens) return;

  IsFinished = false;
  if (m_SplashBackground) m_SplashBackground->Node()->SetActive(true);
  setBlocksTaps(true);
  engine::Sequence seq = tweens->CreateSequence();
  seq.InsertCallback(0.025f, [this] { ExtensionMethods::InvokeSafe(OnSplashScreenShownStart); });
  seq.AppendInterval(LogoFadeDelay);
  // A missing image is replaced by an interval of the same length, which keeps the steps in line
  // with the callbacks inserted at absolute times.
  if (m_SplashLogo)
    seq.Append(engine::TweenFade(m_SplashLogo.Get(), 0.0f, LogoFadeDuration).OnComplete([] {
      engine::Application::RequestGarbageCollection();
    }));
  else
    seq.AppendInterval(LogoFadeDuration);
  seq.AppendInterval(BackgroundFadeDelay);
  // Halfway through the background fade: with the default timings 1 + 1.75 + 0 + 0.625 = 3.375
  // seconds, against 2.75 for the release of taps below.
  seq.InsertCallback(LogoFadeDelay + LogoFadeDuration + BackgroundFadeDelay + BackgroundFadeDuration * 0.5f,
                     [this] { IsFinished = true; });
  // Once the background starts to clear, the start screen shows through it and takes taps.
  seq.InsertCallback(LogoFadeDelay + LogoFadeDuration + BackgroundFadeDelay, [this] { setBlocksTaps(false); });
  if (m_SplashBackground)
    seq.Append(engine::TweenFade(m_SplashBackground.Get(), 0.0f, BackgroundFadeDuration));
  else
    seq.AppendInterval(BackgroundFadeDuration);
  // OnKill fires once, on completion and on an early kill alike.
  seq.OnKill([this] { finish(); });
  m_Sequence = seq;
}

void SplashScreenManager::setBlocksTaps(bool blocks) {
  for (engine::Image* image : {m_SplashBackground.Get(), m_SplashLogo.Get()})
    if (image) image->RaycastTarget = blocks;
}

void SplashScreenManager::finish() {
  // The canvas is hidden first, so the listener already finds the splash gone.
  if (m_SplashCanvas) m_SplashCanvas->Node()->SetActive(false);
  ExtensionMethods::InvokeSafe(OnSplashScreenShownFinished);
}

}  // namespace VantrelSDKSlim
