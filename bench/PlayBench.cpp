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
#include "gameplay/characters/Character.h"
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
  game.Data().SetBots(static_cast<int>(state.range(0)));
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

// Steady play, counted by allocator: 3,000 frames of a full level after a warm-up, with the
// round cycle (tiles falling and coming back), kicks and characters dying in the water, some of
// them for the first time in the process. A level that ends is built again; its reset and load
// are counted apart (restart_allocs), as they are a level load's and not play. Args: the bots.
constexpr int kSteadyFrames = 3000;
constexpr int kSteadyWarmUpFrames = 10 * 60;

// What happened in the game, read between frames so that watching allocates nothing counted.
class PlayWatch {
 public:
  PlayWatch() {
    m_Seen.reserve(64);
    m_EverDied.reserve(64);
    m_Kicked = Character::OnKicked.Add([this](Character*, float) { ++m_Counts.Kicks; });
  }
  ~PlayWatch() { Character::OnKicked.Remove(m_Kicked); }
  PlayWatch(const PlayWatch&) = delete;
  PlayWatch& operator=(const PlayWatch&) = delete;

  // A new level: every character starts alive.
  void LevelStarted() { m_Seen.clear(); }
  void AfterFrame(const LevelManager& lm) {
    if (lm.m_RoundState != m_Round) {
      m_Round = lm.m_RoundState;
      if (m_Round == eRoundState::PlatformsFall) ++m_Counts.Falls;
      if (m_Round == eRoundState::PlatformsReset) ++m_Counts.Resets;
    }
    see(lm.m_Player.Get());
    for (const auto& bot : lm.m_Bots) see(bot.Get());
  }

  struct Counts {
    uint64_t Falls = 0, Resets = 0, Kicks = 0, Deaths = 0, FirstDeaths = 0;
    Counts operator-(const Counts& o) const {
      return {Falls - o.Falls, Resets - o.Resets, Kicks - o.Kicks, Deaths - o.Deaths, FirstDeaths - o.FirstDeaths};
    }
  };
  Counts Totals() const { return m_Counts; }

 private:
  void see(const Character* c) {
    if (!c || !c->IsDead()) return;
    if (std::find(m_Seen.begin(), m_Seen.end(), c) != m_Seen.end()) return;
    m_Seen.push_back(c);
    ++m_Counts.Deaths;
    if (std::find(m_EverDied.begin(), m_EverDied.end(), c) != m_EverDied.end()) return;
    m_EverDied.push_back(c);
    ++m_Counts.FirstDeaths;
  }

  std::vector<const Character*> m_Seen;      // dead in this level
  std::vector<const Character*> m_EverDied;  // dead at least once in the process
  eRoundState m_Round = eRoundState::None;
  Counts m_Counts;
  engine::EventToken m_Kicked = 0;
};

void PlaySteady(benchmark::State& state) {
  engine::Random::Global().Seed(kSeed);
  tilefall::Options o;
  o.Autoplay = true;
  engine_bench::HeadlessGame game(o);
  if (!game.Loaded()) {
    state.SkipWithError("data did not load");
    return;
  }
  game.Data().SetBots(static_cast<int>(state.range(0)));
  engine::Engine& e = game.GetEngine();
  auto* gm = VantrelSDKSlim::GameManagerBase::Instance();
  VantrelSDKSlim::StorageManager::Instance()->SetIsGDPRConsentGiven(true);
  PlayWatch watch;
  auto restart = [&] {
    VantrelSDKSlim::StorageManager::Instance()->SetCurrentLevel(2);
    gm->ResetGame();
    for (int i = 0; i < 600 && gm->GameState != VantrelSDKSlim::eGameState::Playing; ++i) e.Frame(kFrame);
    watch.LevelStarted();
  };
  // The warm-up is short on purpose: every list the level knows the size of must have it from
  // the load, not from a first death seen before the count begins.
  restart();
  for (int i = 0; i < kSteadyWarmUpFrames; ++i) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) restart();
    e.Frame(kFrame);
    if (auto* lm = LevelManager::Instance()) watch.AfterFrame(*lm);
  }
  const PlayWatch::Counts before = watch.Totals();
  engine::Random::Global().Seed(kSeed);
  restart();
  engine_bench::AllocStats play{}, restarts{};
  uint64_t frames = 0, levels = 0;
  // Until the first level ends the stretch is one level's play; the frame a level ends in and the
  // next level's first frames are a different path, told apart here.
  uint64_t firstLevelFrames = 0, firstLevelAllocs = 0;
  for (auto _ : state) {
    if (gm->GameState != VantrelSDKSlim::eGameState::Playing) {
      state.PauseTiming();
      engine_bench::AllocScope scope;
      restart();
      restarts += scope.Delta();
      ++levels;
      state.ResumeTiming();
    }
    engine_bench::AllocScope scope;
    engine_bench::TraceAllocations(true);
    e.Frame(kFrame);
    engine_bench::TraceAllocations(false);
    const engine_bench::AllocStats delta = scope.Delta();
    play += delta;
    ++frames;
    if (levels == 0 && gm->GameState == VantrelSDKSlim::eGameState::Playing) {
      ++firstLevelFrames;
      firstLevelAllocs += delta.allocations;
    }
    state.PauseTiming();
    if (auto* lm = LevelManager::Instance()) watch.AfterFrame(*lm);
    state.ResumeTiming();
  }
  const PlayWatch::Counts seen = watch.Totals() - before;
  const auto perFrame = [&](uint64_t n) { return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0; };
  const uint64_t bulletHeap = play.bulletHeap, news = play.news;
  state.counters["allocs"] = static_cast<double>(play.allocations);
  state.counters["allocs_per_frame"] = perFrame(play.allocations);
  state.counters["new"] = static_cast<double>(news);
  state.counters["bullet_heap"] = static_cast<double>(bulletHeap);
  state.counters["malloc_other"] = static_cast<double>(play.allocations - news - bulletHeap);
  state.counters["bullet_requests"] = static_cast<double>(play.bullet);  // pooled: heap only when bullet_heap says so
  state.counters["bytes"] = static_cast<double>(play.bytes);
  state.counters["falls"] = static_cast<double>(seen.Falls);
  state.counters["resets"] = static_cast<double>(seen.Resets);
  state.counters["kicks"] = static_cast<double>(seen.Kicks);
  state.counters["deaths"] = static_cast<double>(seen.Deaths);
  state.counters["first_deaths"] = static_cast<double>(seen.FirstDeaths);
  state.counters["levels_rebuilt"] = static_cast<double>(levels);
  state.counters["restart_allocs"] = static_cast<double>(restarts.allocations);
  state.counters["first_level_frames"] = static_cast<double>(firstLevelFrames);
  state.counters["first_level_allocs"] = static_cast<double>(firstLevelAllocs);
}
BENCHMARK(PlaySteady)->Arg(10)->Unit(benchmark::kMicrosecond)->Iterations(kSteadyFrames);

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
