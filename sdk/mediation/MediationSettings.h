// How the simulated mediation service behaves: per ad format how often a load fills, how long
// it takes and how often a loaded ad fails to display; for rewarded ads how often the viewer
// stays to the end and in which order the reward and the close arrive; how often a callback is
// delivered twice; whether consent applies; how long a test ad runs. Read from sdk/Mediation.json.
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "engine/assets/AssetError.h"
#include "engine/assets/EnumNames.h"
#include "engine/assets/Reflect.h"

namespace sdk::mediation {

enum class eRewardCallbackOrder { RewardThenHidden, HiddenThenReward, Random };
TF_ENUM_NAMES(eRewardCallbackOrder, RewardThenHidden, HiddenThenReward, Random)

struct AdFormatBehaviour {
  float FillRate = 1;                             // share of loads that bring an ad
  std::array<float, 2> LoadLatencySeconds{1, 3};  // [min, max] until a load is answered
  float DisplayFailureRate = 0;                   // share of loaded ads that fail to show
  TF_FIELDS(FillRate, LoadLatencySeconds, DisplayFailureRate)
  TF_RANGES(TF_RANGE(FillRate, 0, 1), TF_RANGE(LoadLatencySeconds, 0, 600), TF_RANGE(DisplayFailureRate, 0, 1))
};

struct RewardedBehaviour : AdFormatBehaviour {
  float WatchedToEndRate = 1;  // share of shown videos not closed early where the ad closes itself
  eRewardCallbackOrder RewardCallbackOrder = eRewardCallbackOrder::RewardThenHidden;
  TF_FIELDS_WITH_BASE(AdFormatBehaviour, WatchedToEndRate, RewardCallbackOrder)
  TF_RANGES(TF_RANGE(WatchedToEndRate, 0, 1))
};

struct MediationSettings {
  static constexpr std::string_view kAssetFile = "sdk/Mediation.json";

  AdFormatBehaviour Banner;
  AdFormatBehaviour Interstitial;
  RewardedBehaviour Rewarded;
  float DuplicateCallbackRate = 0;  // share of callbacks delivered twice
  bool ConsentRequired = true;      // the consent state the service reports once initialised
  float TestAdSeconds = 5;          // a full-screen test ad's countdown
  TF_FIELDS(Banner, Interstitial, Rewarded, DuplicateCallbackRate, ConsentRequired, TestAdSeconds)
  TF_RANGES(TF_RANGE(DuplicateCallbackRate, 0, 1), TF_RANGE(TestAdSeconds, 0, 600))
};

// What the reader's ranges cannot say: a latency range whose minimum lies above its maximum.
// The fault names `file` and the JSON path.
std::optional<engine::AssetError> CheckMediationSettings(const MediationSettings& settings, std::string_view file);

}  // namespace sdk::mediation
