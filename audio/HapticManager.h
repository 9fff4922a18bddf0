// Haptics entry point: plays a pattern when the registry allows haptics and the player has
// vibration on.
#pragma once
#include "engine/platform/Haptics.h"
#include "engine/scene/Component.h"

namespace VantrelSDKSlim {

using HapticTypes = engine::HapticTypes;

class HapticManager : public engine::Component {
 public:
  void Haptic(HapticTypes i_Haptic, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices);
};

}  // namespace VantrelSDKSlim
