/*
 * Looks at each ad format's latency range and reports the first one that runs backwards, in the
 * order banner, interstitial, rewarded.
 */
#include "sdk/mediation/MediationSettings.h"

#include <string>

#include "engine/platform/NumberFormat.h"

namespace sdk::mediation {

std::optional<engine::AssetError> CheckMediationSettings(const MediationSettings& settings, std::string_view file) {
  struct Format {
    const char* name;
    const AdFormatBehaviour& behaviour;
  };
  // Rewarded binds through its AdFormatBehaviour base, so one loop serves all three formats.
  const Format formats[] = {
      {"Banner", settings.Banner}, {"Interstitial", settings.Interstitial}, {"Rewarded", settings.Rewarded}};
  for (const Format& f : formats) {
    const auto& [min, max] = f.behaviour.LoadLatencySeconds;
    // Equal ends pass: {2, 2} is accepted, {3, 1} is reported.
    if (min <= max) continue;
    const engine::Culture& c = engine::Culture::Invariant();
    return engine::AssetError::At(file, std::string("$.") + f.name + ".LoadLatencySeconds",
                                  "the minimum (" + engine::FormatFloat(min, c) + ") must not lie above the maximum (" +
                                      engine::FormatFloat(max, c) + ")");
  }
  return std::nullopt;
}

}  // namespace sdk::mediation
