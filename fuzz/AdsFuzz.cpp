// Streams of mediation callbacks into the main mediation adapter and the ads manager above it:
// loaded, load failed, displayed, display failed, hidden and reward for any format and ad unit
// (a wrong unit too), repeated at will, in any order against the requests the game makes, with
// level ends, game resets and the manager destroyed in between, while the simulated service
// answers its loads and shows from its worker. Whatever the order:
//  - a reward video pays at most once per request, and only after a reward callback that came
//    while that request was waiting;
//  - every request the manager accepted ends in exactly one close (while the manager lives);
//  - nothing crashes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/adapters/MAXMediation.h"
#include "core/StorageManagerBase.h"
#include "core/TweenIDs.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace VantrelSDKSlim;
using sdk::mediation::AdError;
using sdk::mediation::AdInfo;
using sdk::mediation::eAdFormat;
using sdk::mediation::MediationService;
using sdk::mediation::MediationSettings;

constexpr double kFrame = 1.0 / 60.0;
const std::string kBannerUnit = "00000000000000b1";
const std::string kInterstitialUnit = "00000000000000b2";
const std::string kRewardedUnit = "00000000000000b3";

[[noreturn]] void Fault(const char* what, size_t request) {
  std::fprintf(stderr, "ads: %s (request %zu)\n", what, request);
  std::abort();
}

// What the game heard of one accepted request.
struct Request {
  bool rewarded = false;
  int rewardsHeardSince = 0;  // reward callbacks raised for the rewarded unit since the request
  int closes = 0;
  int earnedCloses = 0;
};

GameSettingsAdsMediation UsableIds() {
  GameSettingsAdsMediation s;
  s.MAXSDKKey = std::string(86, 'k');
  s.MAXBannerAdUnitIdAndroid = s.MAXBannerAdUnitIdIOS = kBannerUnit;
  s.MAXInterstitialAdUnitIdAndroid = s.MAXInterstitialAdUnitIdIOS = kInterstitialUnit;
  s.MAXRewardVideoAdUnitIdAndroid = s.MAXRewardVideoAdUnitIdIOS = kRewardedUnit;
  return s;
}

MediationSettings Behaviour(FuzzedDataProvider& in) {
  MediationSettings s;
  const float fill = in.PickValueInArray({1.0f, 1.0f, 0.5f, 0.0f});
  for (sdk::mediation::AdFormatBehaviour* b :
       {&s.Banner, &s.Interstitial, static_cast<sdk::mediation::AdFormatBehaviour*>(&s.Rewarded)}) {
    b->FillRate = fill;
    b->LoadLatencySeconds = {0.05f, 0.3f};
    b->DisplayFailureRate = in.PickValueInArray({0.0f, 0.0f, 0.5f});
  }
  s.DuplicateCallbackRate = in.PickValueInArray({0.0f, 0.5f});
  s.ConsentRequired = false;
  s.TestAdSeconds = 1;
  return s;
}

class Run {
 public:
  Run(engine::Engine& engine, FuzzedDataProvider& in) : m_Engine(engine), m_In(in) {
    engine.SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    engine::Scene& scene = engine.GetScene();
    sdk::mediation::MediationOptions options;
    options.RunSeed = in.ConsumeIntegral<uint8_t>();
    options.SelfClosingAds = in.ConsumeBool();  // else only the callbacks below end a show
    m_Service = std::make_unique<MediationService>(engine, Behaviour(in), options);
    // Every reward callback, ours or the service's own (a self-closing ad watched to the end),
    // heard before the adapter hears it.
    m_Service->RewardedCallbacks.ReceivedReward.Add([this](const AdInfo& info, const sdk::mediation::Reward&) {
      if (info.AdUnitId != kRewardedUnit) return;
      for (auto& r : m_Requests)
        if (r->rewarded && r->closes == 0) ++r->rewardsHeardSince;
    });

    m_Roots.push_back(scene.CreateNode("StorageManager"));
    m_Roots.back()->AddComponent<StorageManager>();
    m_Roots.push_back(scene.CreateNode("RemoteSettingsManager"));
    auto* remoteSettings = m_Roots.back()->AddComponent<RemoteSettingsManager>();

    // Into a scene that has loaded once, a component wakes as it is added: the adapter's
    // children first, the adapter, then the manager that finds it.
    m_AdsNode = scene.CreateNode("AdsManager");
    m_Roots.push_back(m_AdsNode);
    engine::SceneNode* node = scene.CreateNode("MAXMediation", m_AdsNode);
    scene.CreateNode("MAXBanner", node)->AddComponent<MAXBanner>();
    scene.CreateNode("MAXInterstitial", node)->AddComponent<MAXInterstitial>();
    scene.CreateNode("MAXRewardVideo", node)->AddComponent<MAXRewardVideo>();
    auto* adapter = node->AddComponent<MAXMediation>();
    adapter->Settings = UsableIds();
    adapter->SetService(m_Service.get());
    adapter->m_DelayInit = 0;
    adapter->OpenConsentScreen = [] {};
    adapter->SetGlobalEvents({&AdsManagerBase::BannerEventsGlobal, &AdsManagerBase::InterstitialEventsGlobal,
                              &AdsManagerBase::RewardVideoEventsGlobal});
    m_Ads = m_AdsNode->AddComponent<AdsManager>();
    m_Ads->ShowInterstitialPreview = false;
    m_Ads->BannerDelayStart = 0;
    scene.Load();
    // Its defaults are set at wake-up; these stand for the fetched values.
    FirebaseRemoteConfig& remote = remoteSettings->m_FirebaseRemoteConfig;
    remote.IsAdsEnabled.SetValue(true);
    remote.IsBannerEnabled.SetValue(true);
    remote.IsInterstitialEnabled.SetValue(true);
    remote.IsRewardVideosEnabled.SetValue(true);
    remote.InterstitialLevelCompleteCounter.SetValue(in.ConsumeIntegralInRange(0, 2));
    remote.InterstitialMinLevel.SetValue(in.ConsumeIntegralInRange(0, 2));
    // The sub-adapters start one after another over the first ten seconds.
    Frames(static_cast<int>(10.5 / kFrame));
  }

  ~Run() {
    engine::Scene& scene = m_Engine.GetScene();
    for (engine::SceneNode* n : m_Roots)
      if (n) scene.Destroy(n);
    Frames(1);
    m_Service.reset();
    Frames(1);
  }

  void Play() {
    while (m_In.remaining_bytes() > 0) Step();
    // Every show still on screen goes away; then every request must have closed.
    Raise(eAdFormat::Interstitial, 4, kInterstitialUnit);
    Raise(eAdFormat::Rewarded, 4, kRewardedUnit);
    Frames(30);
    if (!m_AdsAlive) return;
    for (size_t i = 0; i < m_Requests.size(); ++i)
      if (m_Requests[i]->closes != 1) Fault("a request did not close exactly once", i);
  }

 private:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_Engine.Frame(kFrame);
  }

  const std::string& Unit(eAdFormat format) {
    switch (m_In.ConsumeIntegralInRange(0, 7)) {
      case 0: return kBannerUnit;
      case 1: return kInterstitialUnit;
      case 2: return kRewardedUnit;
      case 3: return m_Wrong;
      default: return format == eAdFormat::Banner         ? kBannerUnit
                      : format == eAdFormat::Interstitial ? kInterstitialUnit
                                                          : kRewardedUnit;
    }
  }

  // 0 loaded, 1 load failed, 2 displayed, 3 display failed, 4 hidden, 5 reward.
  void Raise(eAdFormat format, int what, const std::string& unit, int code = 204) {
    m_Last = {format, what, unit, code};
    const AdInfo info{unit, format, "Fuzz"};
    const AdError error{code, "fuzz"};
    if (format == eAdFormat::Banner) {
      auto& c = m_Service->BannerCallbacks;
      if (what == 0) c.Loaded.Raise(info);
      else c.LoadFailed.Raise(info, error);
      return;
    }
    auto& c = format == eAdFormat::Interstitial ? static_cast<sdk::mediation::FullscreenAdCallbacks&>(
                                                      m_Service->InterstitialCallbacks)
                                                : m_Service->RewardedCallbacks;
    switch (what) {
      case 0: c.Loaded.Raise(info); break;
      case 1: c.LoadFailed.Raise(info, error); break;
      case 2: c.Displayed.Raise(info); break;
      case 3: c.DisplayFailed.Raise(info, error); break;
      case 4: c.Hidden.Raise(info); break;
      default:
        if (format != eAdFormat::Rewarded) break;
        m_Service->RewardedCallbacks.ReceivedReward.Raise(info, sdk::mediation::Reward{});
        break;
    }
  }

  void RequestVideo() {
    auto request = std::make_shared<Request>();
    request->rewarded = true;
    const size_t index = m_Requests.size();
    auto close = [request, index](bool earned) {
      ++request->closes;
      if (request->closes > 1) Fault("a reward video closed twice", index);
      if (!earned) return;
      ++request->earnedCloses;
      if (request->rewardsHeardSince == 0) Fault("a reward paid with no reward callback for its show", index);
    };
    const auto result = m_Ads->ShowRewardVideo([close] { close(true); }, [close] { close(false); },
                                               RewardVideoPlacementIDs::Debug);
    if (result == eRewardVideoCallResult::Success) m_Requests.push_back(std::move(request));
  }

  void RequestInterstitial() {
    auto request = std::make_shared<Request>();
    const size_t index = m_Requests.size();
    // Only a request the manager hands to the adapter is owed a close; one refused at once
    // (ads off, nothing loaded) runs none of its callbacks.
    bool accepted = false;
    const auto token = AdsManagerBase::OnAdTrace.Add([&accepted](std::string_view line) {
      if (line.starts_with("interstitial requested")) accepted = true;
    });
    m_Ads->ShowInterstitial(
        {}, "Fuzz", {},
        [request, index](const std::string&) {
          if (++request->closes > 1) Fault("an interstitial closed twice", index);
        },
        {});
    AdsManagerBase::OnAdTrace.Remove(token);
    if (accepted) m_Requests.push_back(std::move(request));
  }

  void Step() {
    const int op = m_In.ConsumeIntegralInRange(0, 13);
    if (!m_AdsAlive && op >= 7 && op <= 10) return;  // the game has nothing left to ask
    switch (op) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const eAdFormat format = m_In.PickValueInArray({eAdFormat::Banner, eAdFormat::Interstitial,
                                                        eAdFormat::Rewarded, eAdFormat::Rewarded});
        const int what = m_In.ConsumeIntegralInRange(0, 5);
        const std::string& unit = Unit(format);
        Raise(format, what, unit, m_In.PickValueInArray({204, -23, -24, 100, 0}));
        break;
      }
      case 4:  // a duplicate of the last callback
        if (m_Last.unit) Raise(m_Last.format, m_Last.what, *m_Last.unit, m_Last.code);
        break;
      case 5:
      case 6: Frames(m_In.ConsumeIntegralInRange(1, 20)); break;
      case 7: RequestVideo(); break;
      case 8: RequestInterstitial(); break;
      case 9:
        if (m_In.ConsumeBool()) m_Ads->LevelCompleted();
        else m_Ads->LevelFailed();
        if (StorageManagerBase* s = StorageManagerBase::Instance(); s && m_In.ConsumeBool())
          s->SetCurrentLevel(s->CurrentLevel() + 1);
        m_Ads->LevelLoaded();
        break;
      case 10:  // a game reset: tweens die, the level loads again
        if (engine::TweenManager* t = engine::TweenManager::Current()) t->KillAllExcept(TweenIDs::IdsToExcludeFromGameReset());
        m_Ads->LevelLoaded();
        break;
      case 11: Frames(m_In.ConsumeIntegralInRange(30, 120)); break;
      case 12:
        if (m_Ads && m_In.ConsumeIntegralInRange(0, 3) == 0) {
          m_Ads->ShowRewardVideo_Debug();
        }
        break;
      default:
        // The manager and its adapter go; the service's answers and late callbacks still come.
        if (m_AdsAlive && m_In.ConsumeIntegralInRange(0, 31) == 0) {
          m_Engine.GetScene().Destroy(m_AdsNode);
          m_Roots[2] = nullptr;
          m_AdsAlive = false;
          m_Ads = nullptr;
          Frames(1);
        }
        break;
    }
  }

  struct Last {
    eAdFormat format = eAdFormat::Rewarded;
    int what = 0;
    const std::string* unit = nullptr;
    int code = 0;
    Last() = default;
    Last(eAdFormat f, int w, const std::string& u, int c) : format(f), what(w), unit(&u), code(c) {}
  };

  engine::Engine& m_Engine;
  FuzzedDataProvider& m_In;
  std::unique_ptr<MediationService> m_Service;
  std::vector<engine::SceneNode*> m_Roots;
  engine::SceneNode* m_AdsNode = nullptr;
  AdsManager* m_Ads = nullptr;
  bool m_AdsAlive = true;
  std::vector<std::shared_ptr<Request>> m_Requests;
  Last m_Last;
  const std::string m_Wrong = "ffffffffffffffff";
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::eLogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // One engine for the process (building its physics world is most of an input's time); each
  // input gets fresh managers, a fresh store and a fresh service.
  static engine::Engine& engine = *new engine::Engine;
  {
    Run run(engine, in);
    run.Play();
  }
  return 0;
}
