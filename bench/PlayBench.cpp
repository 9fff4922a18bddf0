// Whole levels as the batch plays them: the autoplay agent steering the player through touches,
// the level's bots on an 8 x 8 grid, the round cycle, kicks, falls and physics, one 60 Hz frame
// per iteration. A level that ends is built again (outside the timing), so the figure is the
// steady cost of play. Args: the number of bots.
#include <benchmark/benchmark.h>

#include "ads/AdsManager.h"
#include "bench/AllocCounter.h"
#include "bench/BenchData.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/runtime/Engine.h"
#include "gameplay/level/LevelManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// An adapter that always has both ads ready and shows nothing, so the ads manager's every-frame
// availability check and the pacing at each level load run as they do with a real one.
class ReadyNetwork : public VantrelSDKSlim::IMediationNetwork {
 public:
  bool IsInit() const override { return true; }
  void SetIsInit(bool) override {}
  void Init(std::function<void()> cb) override { cb(); }
  void SetRefs() override {}
  bool IsInterstitialAvailable() override { return true; }
  bool IsRewardVideoAvailable() override { return true; }
  void ShowBanner(std::shared_ptr<VantrelSDKSlim::BannerEvents>) override {}
  void ShowInterstitial(std::shared_ptr<VantrelSDKSlim::InterstitialEvents>, bool) override {}
  void ShowRewardVideo(std::shared_ptr<VantrelSDKSlim::RewardVideoEvents>, bool) override {}
  void HideBanner() override {}
  void DestroyBanner() override {}
  void LoadInterstitial() override {}
  void ShowMediationDebugger() override {}
  void OnApplicationPause(bool) override {}
  engine::Event<>& OnInterstitialAdReadyEvent() override { return m_Ready; }
  engine::Event<>& OnInitializedCallback() override { return m_Initialized; }
  VantrelSDKSlim::IBanner* Banner() override { return nullptr; }
  VantrelSDKSlim::IInterstitial* Interstitial() override { return nullptr; }
  VantrelSDKSlim::IRewardVideo* RewardVideo() override { return nullptr; }

 private:
  engine::Event<> m_Ready, m_Initialized;
};

void PlayFrame(benchmark::State& state, bool ads) {
  tilefall::Options o;
  o.Autoplay = true;
  engine_bench::HeadlessGame game(o);
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  auto* cfg = game.Data().Assets().Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile);
  cfg->Levels.BotsNumber = RangeCurve{};
  cfg->Levels.BotsNumber.ConstantMax = static_cast<float>(state.range(0));
  engine::Engine& e = game.GetEngine();
  auto* gm = VantrelSDKSlim::GameManagerBase::Instance();
  ReadyNetwork network;
  if (ads) {
    e.Frame(kFrame);  // past the remote time-out
    auto& remote = VantrelSDKSlim::RemoteSettingsManager::Instance()->m_FirebaseRemoteConfig;
    remote.IsInterstitialEnabled.SetValue(true);
    remote.InterstitialLevelCompleteCounter.SetValue(1);
    auto* manager = VantrelSDKSlim::AdsManager::Instance();
    manager->ShowInterstitialPreview = false;  // the count-down would hold each restart for 2 s
    manager->SetNetwork(&network);
  }
  auto restart = [&] {
    VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
    gm->ResetGame();
    for (int i = 0; i < 120 && gm->GameState != VantrelSDKSlim::eGameState::Playing; ++i) e.Frame(kFrame);
  };
  restart();
  // Warm-up: a full round cycle (about 11 s of play) so pools and lists reach their size.
  for (int i = 0; i < 12 * 60; ++i) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) restart();
    e.Frame(kFrame);
  }
  uint64_t allocations = 0, frames = 0, restarts = 0;
  for (auto _ : state) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) {
      state.PauseTiming();
      restart();
      ++restarts;
      state.ResumeTiming();
    }
    engine_bench::AllocScope scope;
    engine_bench::TraceAllocations(true);
    e.Frame(kFrame);
    engine_bench::TraceAllocations(false);
    allocations += scope.Delta().allocations;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["levels_rebuilt"] = static_cast<double>(restarts);
  state.counters["realtime_x"] = benchmark::Counter(kFrame * static_cast<double>(frames), benchmark::Counter::kIsRate);
}
void PlayFrameNoAds(benchmark::State& state) { PlayFrame(state, false); }
void PlayFrameAds(benchmark::State& state) { PlayFrame(state, true); }
BENCHMARK(PlayFrameNoAds)->Name("PlayFrame")->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// Side by side with PlayFrame/8: the same play with the ads manager over an adapter.
BENCHMARK(PlayFrameAds)->Arg(8)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
