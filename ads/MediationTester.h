// Development overlay for trying adverts by hand: load and show an interstitial, show a reward
// video (a reward counts only when the video was watched to the end), show or hide the banner,
// switch dummy ads, open the mediation debugger. Every request goes through the ads manager
// under its usual rules, and the overlay says what came of it ("REWARD PAID", "CLOSED EARLY",
// "RewardVideoIsNotAvailable"). Callbacks that arrive after the overlay is gone do nothing.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace VantrelSDKSlim {

class MediationTester : public engine::Component {
 public:
  static constexpr std::string_view ClassName = "MediationTester";
  static constexpr std::string_view kRewardsText = "Tester Rewards";
  static constexpr std::string_view kStatusText = "Tester Status";

  struct Control {
    std::string_view Button;  // the button's node, found among the overlay's descendants
    std::string_view Label;
    void (MediationTester::*Run)();
  };
  static std::span<const Control> Controls();

  void LoadInterstitial();
  void ShowInterstitial();
  void ShowRewardVideo();
  void ToggleBanner();
  void ToggleDummyAds();
  void OpenMediationDebugger();

  int RewardsPaid() const { return m_RewardsPaid; }
  const std::string& Status() const { return m_Status; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void say(std::string line);
  void show() const;

  int m_RewardsPaid = 0;
  std::string m_Status = "READY";
  engine::Ref<engine::Text> m_RewardsLabel;
  engine::Ref<engine::Text> m_StatusLabel;
  std::vector<std::pair<engine::Ref<engine::Button>, engine::EventToken>> m_Connected;
};

}  // namespace VantrelSDKSlim
