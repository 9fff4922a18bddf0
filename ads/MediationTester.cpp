/*
 * Connects a set of overlay buttons to the ads manager and writes the outcome of each press into a
 * status label. Awake walks the control table, finds each button by name and hooks its click to
 * the member function in the same row; OnDestroy unhooks them. The actions check what they need,
 * make the request and report through say, which stores the line and redraws both labels. Answers
 * that come later reach the same path through callbacks holding a Ref to the tester.
 */
#include "ads/MediationTester.h"

#include "ads/AdsManager.h"
#include "ads/AdsMediationConfig.h"
#include "ads/BannerPanel.h"
#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

namespace {
// Each row ties a node name to a label and an action. The first text must match the button's node
// in the overlay, or Awake leaves that row unconnected.
constexpr MediationTester::Control kControls[] = {
    {"Tester Load Interstitial", "LOAD INTERSTITIAL", &MediationTester::LoadInterstitial},
    {"Tester Show Interstitial", "SHOW INTERSTITIAL", &MediationTester::ShowInterstitial},
    {"Tester Show Rewarded", "SHOW REWARDED", &MediationTester::ShowRewardVideo},
    {"Tester Banner", "BANNER ON/OFF", &MediationTester::ToggleBanner},
    {"Tester Dummy Ads", "DUMMY ADS ON/OFF", &MediationTester::ToggleDummyAds},
    {"Tester Debugger", "DEBUGGER", &MediationTester::OpenMediationDebugger},
};

// Why a request cannot go out, or empty when it can.
const char* NotReady(const AdsManager* ads) {
  // The null test has to come first, as the two below it read through the pointer.
  if (!ads) return "NO ADS MANAGER";
  if (!ads->IsInit) return "MEDIATION NOT READY";
  if (!ads->IsAdsMediationRemotelyEnabled()) return "ADS OFF BY REMOTE";
  return nullptr;
}
}  // namespace

std::span<const MediationTester::Control> MediationTester::Controls() { return kControls; }

void MediationTester::Awake() {
  m_RewardsLabel = ExtensionMethods::FindDeepChild<engine::Text>(Node(), kRewardsText);
  m_StatusLabel = ExtensionMethods::FindDeepChild<engine::Text>(Node(), kStatusText);
  for (const Control& control : kControls) {
    auto* button = ExtensionMethods::FindDeepChild<engine::Button>(Node(), control.Button);
    // A button that is not found is passed over, so an overlay with only some of the controls
    // still works.
    if (!button) continue;
    engine::Ref<MediationTester> self(this);
    auto run = control.Run;
    // The token is kept beside its button because OnDestroy needs both to take this one handler
    // off again.
    m_Connected.emplace_back(button, button->OnClick.Add([self, run] {
      if (MediationTester* t = self.Get()) (t->*run)();
    }));
  }
  show();
}

void MediationTester::OnDestroy() {
  // A button may be gone before the tester, so its Ref is resolved first.
  for (auto& [button, token] : m_Connected)
    if (engine::Button* b = button.Get()) b->OnClick.Remove(token);
  m_Connected.clear();
}

void MediationTester::LoadInterstitial() {
  AdsManager* ads = AdsManager::Instance();
  if (const char* why = NotReady(ads)) return say(why);
  if (!ads->IsInterstitialRemotelyEnabled()) return say("INTERSTITIALS OFF BY REMOTE");
  ads->LoadInterstitial();
  // Asked after the request, since an ad may be ready already and then there is nothing to wait
  // for.
  say(ads->IsInterstitialLoaded() ? "INTERSTITIAL READY" : "INTERSTITIAL LOADING");
}

void MediationTester::ShowInterstitial() {
  AdsManager* ads = AdsManager::Instance();
  if (const char* why = NotReady(ads)) return say(why);
  if (!ads->IsInterstitialRemotelyEnabled()) return say("INTERSTITIALS OFF BY REMOTE");
  if (!ads->IsInterstitialLoaded()) {
    ads->LoadInterstitial();
    return say("NO INTERSTITIAL YET, LOADING");
  }
  engine::Ref<MediationTester> self(this);
  auto tell = [self](const char* line) {
    if (MediationTester* t = self.Get()) t->say(line);
  };
  // Written before the call, so that a callback running inside it has the last word.
  say("INTERSTITIAL REQUESTED");
  ads->ShowInterstitial([tell](const std::string&) { tell("INTERSTITIAL SHOWN"); },
                        RewardVideoPlacementIDs::Debug, {}, [tell](const std::string&) { tell("INTERSTITIAL CLOSED"); },
                        [tell](const std::string&, const IAdNetworkError&) { tell("INTERSTITIAL FAILED"); });
}

void MediationTester::ShowRewardVideo() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return say("NO ADS MANAGER");
  engine::Ref<MediationTester> self(this);
  say("REWARDED REQUESTED");  // before the call: an answer may come within it
  const eRewardVideoCallResult r = ads->ShowRewardVideo(
      [self] {
        if (MediationTester* t = self.Get()) {
          // Counted before say, because say redraws the rewards label too.
          ++t->m_RewardsPaid;
          t->say("REWARD PAID");
        }
      },
      [self] {
        if (MediationTester* t = self.Get()) t->say("CLOSED EARLY, NO REWARD");
      },
      RewardVideoPlacementIDs::Debug);
  // Success writes nothing here: the line may already hold an answer that came within the call.
  if (r != eRewardVideoCallResult::Success) say(RewardVideoCallResultName(r));
}

void MediationTester::ToggleBanner() {
  AdsManager* ads = AdsManager::Instance();
  if (const char* why = NotReady(ads)) return say(why);
  if (!ads->IsBannerRemotelyEnabled()) return say("BANNER OFF BY REMOTE");
  const BannerHelpManager* banner = BannerHelpManager::Instance();
  // Without a banner manager the banner counts as hidden, so the press shows it.
  if (banner && banner->m_IsHaveBanner) {
    ads->HideBanner();
    return say("BANNER HIDDEN");
  }
  ads->ShowBanner({}, kNoPlacement, {}, {}, {});
  say("BANNER SHOWN");
}

void MediationTester::ToggleDummyAds() {
  AdsMediation* settings = ConfigSections::Get<AdsMediation>();
  if (!settings) return say("NO AD SETTINGS");
  settings->ToggleForceUseDummyAdsOnDevice();
  // Read back after the switch, so the line tells the setting in force and not an assumed one.
  say(settings->UseDummyAdsOnDevice() ? "DUMMY ADS ON" : "DUMMY ADS OFF");
}

void MediationTester::OpenMediationDebugger() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return say("NO ADS MANAGER");
  ads->ShowMediationDebugPanel();
  say("DEBUGGER OPENED");
}

void MediationTester::say(std::string line) {
  m_Status = std::move(line);
  show();
}

void MediationTester::show() const {
  // Each label is optional; Status and RewardsPaid hold the values even when neither label exists.
  if (engine::Text* t = m_RewardsLabel.Get()) t->Value = "REWARDS PAID: " + std::to_string(m_RewardsPaid);
  if (engine::Text* t = m_StatusLabel.Get()) t->Value = m_Status;
}

}  // namespace VantrelSDKSlim
