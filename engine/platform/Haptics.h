// Haptics: plays a named vibration pattern on the device. Desktop has no vibration motor, so
// the platform keeps the last pattern and a count (tests and the trace read them) and, when a
// sink is set, hands each play to it. Main thread only.
#pragma once
#include <functional>
#include <string_view>

#include "engine/assets/EnumNames.h"

namespace engine {

enum class HapticTypes { Selection = 0, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact, None };
TF_ENUM_NAMES(HapticTypes, Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact,
              SoftImpact, None)

class Haptics {
 public:
  static void Play(HapticTypes pattern, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices);
  static int PlayCount();
  static HapticTypes LastPattern();
  static void Reset();
  using Sink = std::function<void(HapticTypes)>;
  static void SetSink(Sink sink);
};

}  // namespace engine
