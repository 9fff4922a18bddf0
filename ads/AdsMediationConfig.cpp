/*
 * Gates the dummy-ads flag by build: the editor takes it as it is, a device needs a development
 * build.
 */
#include "ads/AdsMediationConfig.h"

#include "engine/platform/Application.h"

namespace VantrelSDKSlim {

bool AdsMediation::UseDummyAdsOnDevice() const {
  if (engine::Application::IsEditor()) return m_UseDummyAdsOnDevice;
  return engine::Application::IsDevelopmentBuild() && m_UseDummyAdsOnDevice;
}

// Raises the event even when the value is unchanged.
void AdsMediation::SetForceUseDummyAdsOnDevice(bool i_Value) {
  m_UseDummyAdsOnDevice = i_Value;
  OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent.Raise(i_Value);
}

}  // namespace VantrelSDKSlim
