/*
 * Stands in for the SDK's ad screens. Handlers on the manager's global open events put a screen
 * up; a click on one of its buttons takes it down and asks the current adapter's sub-adapter to
 * play the outcome, which reaches the requester through the request's own events. Registration
 * depends on the dummy-ads setting, and m_Registered keeps adding and removing in pairs, so
 * toggling neither doubles a handler nor leaves one behind.
 */
#include "ads/AdsScreensDummy.h"

#include "ads/AdsManager.h"
#include "core/ConfigSections.h"

namespace VantrelSDKSlim {

namespace {
IMediationNetwork* Adapter() {
  AdsManager* ads = AdsManager::Instance();
  return ads ? ads->Network() : nullptr;
}
void Show(const engine::Ref<engine::SceneNode>& screen, bool on) {
  if (engine::SceneNode* n = screen.Get()) n->SetActive(on);
}
}  // namespace

AdsMediation* AdsScreensDummy::settings() const {
  return m_Settings ? m_Settings : ConfigSections::Get<AdsMediation>();
}

bool AdsScreensDummy::IsAdsScreensDummyEnabled() const {
  // The editor override wins before any settings are read.
  if (m_IsAdsScreensDummyEnabledEditor) return true;
  const AdsMediation* s = settings();
  return s ? s->UseDummyAdsOnDevice() : ConfigSections::Or<AdsMediation>().UseDummyAdsOnDevice();
}

void AdsScreensDummy::Awake() {
  const AdsMediation* s = settings();
  // The raw flag is kept, not the gated answer of UseDummyAdsOnDevice, because the raw flag is
  // what OnDestroy compares and puts back.
  m_OriginalUseDummyAdsOnDeviceValue = s ? s->m_UseDummyAdsOnDevice : ConfigSections::Or<AdsMediation>().m_UseDummyAdsOnDevice;
  AdsMediation::OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent.Add(this, &AdsScreensDummy::onDummyAdsChanged);
  Show(InterstitialScreen, false);
  Show(RewardVideoScreen, false);
  registerScreens();
}

void AdsScreensDummy::OnDestroy() {
  // Unsubscribed before the flag is restored: with a flag found true and since turned off, the
  // restoring raise would otherwise call registerScreens again on an object being destroyed.
  AdsMediation::OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent.Remove(this, &AdsScreensDummy::onDummyAdsChanged);
  unregisterScreens();
  if (AdsMediation* s = settings(); s && s->m_UseDummyAdsOnDevice != m_OriginalUseDummyAdsOnDeviceValue)
    s->SetForceUseDummyAdsOnDevice(m_OriginalUseDummyAdsOnDeviceValue);
}

void AdsScreensDummy::registerScreens() {
  if (m_Registered || !IsAdsScreensDummyEnabled()) return;
  m_Registered = true;
  AdsManagerBase::InterstitialEventsGlobal.OpenEvent.Add(this, &AdsScreensDummy::onInterstitialOpen);
  AdsManagerBase::RewardVideoEventsGlobal.OpenEvent.Add(this, &AdsScreensDummy::onRewardVideoOpen);
  if (engine::Button* b = InterstitialScreenCloseButton.Get()) b->OnClick.Add(this, &AdsScreensDummy::closeInterstitial);
  if (engine::Button* b = RewardVideoScreenCloseButton.Get()) b->OnClick.Add(this, &AdsScreensDummy::closeRewardVideo);
  if (engine::Button* b = RewardVideoScreenFailButton.Get()) b->OnClick.Add(this, &AdsScreensDummy::failRewardVideo);
}

void AdsScreensDummy::unregisterScreens() {
  if (!m_Registered) return;
  m_Registered = false;
  AdsManagerBase::InterstitialEventsGlobal.OpenEvent.Remove(this, &AdsScreensDummy::onInterstitialOpen);
  AdsManagerBase::RewardVideoEventsGlobal.OpenEvent.Remove(this, &AdsScreensDummy::onRewardVideoOpen);
  if (engine::Button* b = InterstitialScreenCloseButton.Get()) b->OnClick.Remove(this, &AdsScreensDummy::closeInterstitial);
  if (engine::Button* b = RewardVideoScreenCloseButton.Get()) b->OnClick.Remove(this, &AdsScreensDummy::closeRewardVideo);
  if (engine::Button* b = RewardVideoScreenFailButton.Get()) b->OnClick.Remove(this, &AdsScreensDummy::failRewardVideo);
}

void AdsScreensDummy::onDummyAdsChanged(bool value) {
  // Starting from nothing registered makes a repeated true harmless. registerScreens asks the
  // gated setting again, so in a release build a true flag alone registers nothing.
  unregisterScreens();
  if (value) registerScreens();
}

void AdsScreensDummy::onInterstitialOpen(const std::string&) { Show(InterstitialScreen, true); }
void AdsScreensDummy::onRewardVideoOpen(const std::string&) { Show(RewardVideoScreen, true); }

// The sub-adapter is looked up at the click: the adapter may have been swapped since.
void AdsScreensDummy::closeInterstitial() {
  // Hidden first, so a screen that a callback opens during the simulation is not taken down again.
  // Without an adapter the click still hides it.
  Show(InterstitialScreen, false);
  if (IMediationNetwork* net = Adapter())
    if (IInterstitial* i = net->Interstitial()) i->SimulateShownSuccessAndClose();
}
void AdsScreensDummy::closeRewardVideo() {
  Show(RewardVideoScreen, false);
  if (IMediationNetwork* net = Adapter())
    if (IRewardVideo* r = net->RewardVideo()) r->SimulateShownSuccessAndClose();
}
void AdsScreensDummy::failRewardVideo() {
  Show(RewardVideoScreen, false);
  if (IMediationNetwork* net = Adapter())
    if (IRewardVideo* r = net->RewardVideo()) r->SimulateFailedRewardVideoLoad();
}

}  // namespace VantrelSDKSlim
