// Whole levels as the batch plays them: the autoplay agent steering the player through touches,
// the level's bots on an 8 x 8 grid, the round cycle, kicks, falls and physics, one 60 Hz frame
// per iteration, from a level's start for a fixed number of frames (a level that ends is built
// again outside the timing). Args: the number of bots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/BannerPanel.h"
#include "ads/adapters/MAXMediation.h"
#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "support/QuietNetwork.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "gameplay/level/LevelManager.h"
#include "sdk/mediation/MediationService.h"
#include "sdk/mediation/MediationSettings.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// An adapter that always has both ads ready and shows nothing, so the ads manager's every-frame
// availability check and the pacing at each level load run as they do with a real one.
using ReadyNetwork = tilefall::testing::QuietNetwork;

constexpr uint64_t kSeed = 7;
// The timed stretch: the first 15 s of level 2 after a restart, which no level ends before
// (levels_rebuilt says so).
constexpr int kTimedFrames = 15 * 60;
constexpr int kWarmUpFrames = 25 * 60;

// Every frame of one stretch of play, timed; the level is built outside the timing. With ads,
// the game runs as the program does: the simulated mediation service made before the scene,
// the adapter over it, the banner up, an interstitial and a reward video loaded, interstitials
// switched on for every won level, the availability check running.
void PlayFrame(benchmark::State& state, bool ads) {
  engine::Random::Global().Seed(kSeed);
  tilefall::Options o;
  o.Autoplay = true;
  std::unique_ptr<sdk::mediation::MediationService> service;
  auto makeService = [&](engine::Engine& e) {
    if (!ads) return;
    const auto* found = engine::AssetStore::Current()->Find<sdk::mediation::MediationSettings>(
        sdk::mediation::MediationSettings::kAssetFile);
    sdk::mediation::MediationOptions options;
    options.RunSeed = kSeed;
    options.SelfClosingAds = true;
    service = std::make_unique<sdk::mediation::MediationService>(e, found ? *found : sdk::mediation::MediationSettings{},
                                                                 options);
    VantrelSDKSlim::MAXMediation::SetDefaultService(service.get());
  };
  engine_bench::HeadlessGame game(o, makeService);
  // The service stops before the engine goes, as in the program.
  struct StopService {
    std::unique_ptr<sdk::mediation::MediationService>& s;
    ~StopService() {
      s.reset();
      VantrelSDKSlim::MAXMediation::SetDefaultService(nullptr);
    }
  } stopService{service};
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  auto* cfg = game.Data().Assets().Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile);
  cfg->Levels.BotsNumber = RangeCurve{};
  cfg->Levels.BotsNumber.ConstantMax = static_cast<float>(state.range(0));
  engine::Engine& e = game.GetEngine();
  auto* gm = VantrelSDKSlim::GameManagerBase::Instance();
  auto* manager = VantrelSDKSlim::AdsManager::Instance();
  // Consent given, as after a first start: the consent screen would hold the start screen.
  VantrelSDKSlim::StorageManager::Instance()->SetIsGDPRConsentGiven(true);
  auto& remote = VantrelSDKSlim::RemoteSettingsManager::Instance()->m_FirebaseRemoteConfig;
  if (ads) {
    if (auto* adapter = e.GetScene().FindObjectOfType<VantrelSDKSlim::MAXMediation>()) adapter->m_DelayInit = 0;
    e.Frame(kFrame);
    remote.IsInterstitialEnabled.SetValue(true);
    remote.IsBannerEnabled.SetValue(true);
    // No test ad during the warm-up; the pacing is asked at every level load all the same.
    remote.InterstitialLevelCompleteCounter.SetValue(1000000);
    manager->ShowInterstitialPreview = false;
  }
  auto restart = [&] {
    VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
    gm->ResetGame();
    for (int i = 0; i < 600 && gm->GameState != VantrelSDKSlim::eGameState::Playing; ++i) e.Frame(kFrame);
  };
  auto adsReady = [&] {
    const auto* banner = VantrelSDKSlim::BannerHelpManager::Instance();
    return manager->IsInit && manager->IsInterstitialLoaded() && manager->IsRewardVideoLoaded() && banner &&
           banner->m_IsHaveBanner;
  };
  // Warm-up, the same length for both: levels played until pools and lists reach their size and,
  // with ads, the banner, an interstitial and a reward video are up.
  restart();
  for (int i = 0; i < kWarmUpFrames; ++i) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) restart();
    e.Frame(kFrame);
  }
  if (ads && !adsReady()) {
    state.SkipWithError("the ads did not come up");
    return;
  }
  if (ads) remote.InterstitialLevelCompleteCounter.SetValue(1);
  // The same start for both: the same seed, the same level from its start screen.
  engine::Random::Global().Seed(kSeed);
  restart();
  uint64_t allocations = 0, bullet = 0, frames = 0, restarts = 0, adEvents = 0;
  std::vector<double> frameUs;  // every timed frame, for the tail
  frameUs.reserve(kTimedFrames);
  const engine::EventToken adTrace = VantrelSDKSlim::AdsManagerBase::OnAdTrace.Add([&](std::string_view) { ++adEvents; });
  for (auto _ : state) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) {
      state.PauseTiming();
      restart();
      ++restarts;
      state.ResumeTiming();
    }
    engine_bench::AllocScope scope;
    engine_bench::TraceAllocations(true);
    const auto begin = std::chrono::steady_clock::now();
    e.Frame(kFrame);
    frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    engine_bench::TraceAllocations(false);
    const engine_bench::AllocStats delta = scope.Delta();
    allocations += delta.allocations;
    bullet += delta.bullet;
    ++frames;
  }
  VantrelSDKSlim::AdsManagerBase::OnAdTrace.Remove(adTrace);
  const auto perFrame = [&](uint64_t n) { return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0; };
  state.counters["allocs_per_frame"] = perFrame(allocations);
  state.counters["bullet_allocs_per_frame"] = perFrame(bullet);
  if (!frameUs.empty()) {
    std::sort(frameUs.begin(), frameUs.end());
    auto at = [&](double q) { return frameUs[std::min(frameUs.size() - 1, static_cast<size_t>(q * frameUs.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = frameUs.back();
  }
  state.counters["ad_events"] = static_cast<double>(adEvents);  // ad trace lines in the timed frames
  state.counters["levels_rebuilt"] = static_cast<double>(restarts);
  state.counters["realtime_x"] = benchmark::Counter(kFrame * static_cast<double>(frames), benchmark::Counter::kIsRate);
}
void PlayFrameNoAds(benchmark::State& state) { PlayFrame(state, false); }
void PlayFrameAds(benchmark::State& state) { PlayFrame(state, true); }
// 10 bots is the configuration's most.
BENCHMARK(PlayFrameNoAds)->Name("PlayFrame")->Arg(4)->Arg(8)->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);
// Side by side with PlayFrame/8 (run both with --benchmark_enable_random_interleaving): the same
// level from the same seed with the ads running.
BENCHMARK(PlayFrameAds)->Arg(8)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);

// The ads manager's own frame (the availability check every 2 s) and a level load's pacing
// question: allocations per call.
void AdsAvailabilityAndPacing(benchmark::State& state) {
  tilefall::Options o;
  engine_bench::HeadlessGame game(o);
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  engine::Engine& e = game.GetEngine();
  e.Frame(kFrame);
  ReadyNetwork network;
  auto* ads = VantrelSDKSlim::AdsManager::Instance();
  ads->SetNetwork(&network);
  auto& remote = VantrelSDKSlim::RemoteSettingsManager::Instance()->m_FirebaseRemoteConfig;
  remote.IsInterstitialEnabled.SetValue(true);
  remote.InterstitialLevelCompleteCounter.SetValue(1000000);  // counts, never shows
  for (int i = 0; i < 240; ++i) ads->Update();
  uint64_t allocations = 0, calls = 0;
  for (auto _ : state) {
    engine_bench::AllocScope scope;
    for (int i = 0; i < 120; ++i) ads->Update();  // at least one real check
    ads->TryShowInterstitial(true, 5);
    allocations += scope.Delta().allocations;
    ++calls;
  }
  state.counters["allocs_per_call"] = calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0;
}
BENCHMARK(AdsAvailabilityAndPacing)->Unit(benchmark::kMicrosecond);

}  // namespace
