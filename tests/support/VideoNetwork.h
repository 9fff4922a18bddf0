// A mediation adapter whose reward videos the test holds and closes as it likes; it is ready at
// once and never has an interstitial.
#pragma once
#include <memory>
#include <vector>

#include "support/QuietNetwork.h"

namespace tilefall::testing {

class VideoNetwork : public QuietNetwork {
 public:
  VideoNetwork() { InterstitialReady = false; }
  std::vector<std::shared_ptr<VantrelSDKSlim::RewardVideoEvents>> Videos;

  void ShowRewardVideo(std::shared_ptr<VantrelSDKSlim::RewardVideoEvents> e, bool) override { Videos.push_back(std::move(e)); }
};

}  // namespace tilefall::testing
