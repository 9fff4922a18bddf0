// The whole authored game over the simulated mediation service, as the program runs it: the
// service is made before the scene and is the adapter's default; test ads close themselves.
// Each test picks the service's settings (quiet by default) before Start.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "ads/AdsManager.h"
#include "ads/adapters/MAXMediation.h"
#include "app/ScreenStandIns.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "sdk/MediationFixture.h"
#include "sdk/mediation/MediationService.h"
#include "support/GameFixture.h"

namespace tilefall::testing {

class AdsSceneFixture : public GameFixture {
 protected:
  void SetUp() override {
    settings = sdk::mediation::testing::QuietSettings();
    settings.ConsentRequired = false;
    settings.TestAdSeconds = 0.5f;
    GameFixture::SetUp();
    Prepare();
  }
  void TearDown() override {
    engine::Input::Reset();
    service.reset();  // before the engine, as the program does
    VantrelSDKSlim::MAXMediation::SetDefaultService(nullptr);
    GameFixture::TearDown();
  }
  void BeforeScene(engine::Engine& e) override {
    sdk::mediation::MediationOptions o;
    o.RunSeed = 1;
    o.SelfClosingAds = true;
    service = std::make_unique<sdk::mediation::MediationService>(e, settings, o);
    VantrelSDKSlim::MAXMediation::SetDefaultService(service.get());
  }
  // A new game over the current settings.
  void Restart() {
    engine::Input::Reset();
    service.reset();
    Stop();
    Start();
    Prepare();
  }
  // Nobody taps the start screen, the sub-adapters start at once, interstitials and the banner
  // are switched on.
  void Prepare() {
    if (auto* tapper = m_Engine->GetScene().FindObjectOfType<ScreenStandIns>()) tapper->TapStartScreen = false;
    if (auto* adapter = m_Engine->GetScene().FindObjectOfType<VantrelSDKSlim::MAXMediation>()) adapter->m_DelayInit = 0;
    Frames(1);
    auto& remote = VantrelSDKSlim::RemoteSettingsManager::Instance()->m_FirebaseRemoteConfig;
    remote.IsInterstitialEnabled.SetValue(true);
    remote.IsBannerEnabled.SetValue(true);
  }
  // Until mediation is up and both full-screen kinds are loaded.
  void WaitForAds() {
    auto* ads = VantrelSDKSlim::AdsManager::Instance();
    for (int i = 0; i < 60 * 30 && !(ads->IsInit && ads->IsRewardVideoLoaded() && ads->IsInterstitialLoaded()); ++i)
      Frames(1);
    ASSERT_TRUE(ads->IsInit && ads->IsRewardVideoLoaded() && ads->IsInterstitialLoaded());
  }
  engine::SceneNode* Node(std::string_view name) const { return m_Engine->GetScene().FindNode(name); }
  bool Showing(std::string_view name) const {
    engine::SceneNode* n = Node(name);
    return n && n->ActiveInHierarchy();
  }
  // A tap where a player would put it, once nothing covers the object (the splash fades first).
  void Tap(std::string_view name) {
    engine::SceneNode* n = Node(name);
    ASSERT_TRUE(n && n->ActiveInHierarchy()) << name << " is not showing";
    const engine::Vec2 centre = n->GetComponent<engine::UiRect>()->ScreenRect().Center();
    for (int i = 0; i < 600 && engine::EventSystem::Main().Raycast(centre) != n; ++i) Frames(1);
    ASSERT_EQ(engine::EventSystem::Main().Raycast(centre), n) << name << " is covered";
    engine::Input::InjectTap(0, centre);
    Frames(2);
  }
  // Until no count-down or test ad shows and nothing waits in the dispatcher.
  void Settle() {
    const auto* preview = VantrelSDKSlim::AdsManager::Instance()->AdsInterstitialPreview.Get();
    for (int i = 0; i < 600; ++i) {
      if (m_Engine->GetDispatcher().PendingCount() == 0 && !service->IsShowingFullscreenAd() &&
          !(preview && preview->IsCounting()))
        break;
      Frames(1);
    }
    Frames(10);  // a reward video closes a moment after its hidden
  }

  sdk::mediation::MediationSettings settings;
  std::unique_ptr<sdk::mediation::MediationService> service;
};

}  // namespace tilefall::testing
