// Section of the ad mediation settings carried by the root configuration.
// Dummy ads (placeholder screens in place of the SDK's adverts) are a development tool: a
// release build never uses them, whatever the flag says.
#pragma once
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

struct AdsMediation {
  using UseDummyAdsOnDeviceFromTestSuiteChange = engine::Event<bool>;
  // Raised with the new value whenever the flag is set or toggled; the dummy ad screens listen.
  static inline UseDummyAdsOnDeviceFromTestSuiteChange OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent;

  std::string dummyText;
  bool m_UseDummyAdsOnDevice = false;

  bool UseDummyAdsOnDevice() const;
  void SetForceUseDummyAdsOnDevice(bool i_Value);
  void ToggleForceUseDummyAdsOnDevice() { SetForceUseDummyAdsOnDevice(!m_UseDummyAdsOnDevice); }

  TF_FIELDS(dummyText, m_UseDummyAdsOnDevice)
};

}  // namespace VantrelSDKSlim
