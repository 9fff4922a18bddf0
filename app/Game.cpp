#include "app/Game.h"

#include <cstdio>

#include "ads/adapters/MAXMediation.h"
#include "app/AuthoredScene.h"
#include "app/AutoplayBatch.h"
#include "app/CharacterChecks.h"
#include "app/DebugDriver.h"
#include "app/BalanceTargets.h"
#include "app/DataChecks.h"
#include "core/pools/PoolsConfig.h"
#include "app/GameTrace.h"
#include "app/ReferenceChecks.h"
#include "app/RemoteSettingsChecks.h"
#include "app/SceneSettings.h"
#include "app/Windowed.h"
#include "game/GameConfig.h"
#include "core/GameSettings.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "gameplay/themes/LevelThemesLook.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/AnalyticsServices.h"
#include "sdk/mediation/MediationService.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "shop/skins/SkinLooks.h"
#include "services/CrossPromoVid.h"
#include "engine/net/WebRequest.h"
#include "engine/video/VideoPlayer.h"

namespace tilefall {

using namespace VantrelSDKSlim;

std::optional<engine::AssetError> PreloadConfiguration(engine::AssetStore& store) {
  // Required files: a missing one is as fatal as a broken one.
  GameConfig* config = store.Load<GameConfig>();
  if (!config) return store.LastError();
  // The shop section lives in its own file.
  if (auto error = store.LoadInto(Shop::ShopParametersEditor::kAssetFile, config->Shop)) return error;
  config->Publish();
  if (!store.Load<GameSettings>()) return store.LastError();
  if (!store.Load<SceneSettings>()) return store.LastError();
  if (!store.Load<PoolsConfig>()) return store.LastError();
  if (!store.Load<LevelThemesLook>()) return store.LastError();
  if (!store.Load<PhysicsConfig>()) return store.LastError();
  if (!store.Load<SkinLooks>()) return store.LastError();
  if (!store.Load<sdk::RemoteConfigSettings>()) return store.LastError();
  if (!store.Load<sdk::analytics::AnalyticsLimits>()) return store.LastError();
  if (const auto* promo = store.Load<CrossPromoData>()) {
    if (auto error = CheckCrossPromoData(*promo, store.DisplayName(CrossPromoData::kAssetFile), store.Root()))
      return error;
  } else {
    return store.LastError();
  }
  if (auto error = CheckRemoteSettings(store)) return error;
  if (auto error = LoadBalanceTargets(store)) return error;
  if (auto error = CheckConfiguration(store)) return error;
  if (auto error = CheckCharacterData(store)) return error;
  if (auto error = CheckReferences(store)) return error;
  return CheckCatalogue(store);
}

void ResetConfigurationCaches() {
  GameConfig::ResetCache();
  GameSettings::ResetCache();
  PoolsConfig::ResetCache();
}

void FeedEventSystem() {
  engine::EventSystem& events = engine::EventSystem::Main();
  for (const engine::Touch& t : engine::Input::Touches()) {
    switch (t.Phase) {
      case engine::TouchPhase::Began: events.PointerDown(t.FingerId, t.Position); break;
      case engine::TouchPhase::Moved: events.PointerMove(t.FingerId, t.Position); break;
      case engine::TouchPhase::Ended: events.PointerUp(t.FingerId, t.Position); break;
      case engine::TouchPhase::Canceled: events.PointerCancel(t.FingerId); break;
      case engine::TouchPhase::Stationary: break;
    }
  }
}

void InstallHeadlessInput(engine::Engine& engine) {
  engine.SetInputPump([] {
    engine::Input::Update();
    FeedEventSystem();
  });
}

namespace {
// The first interface object of that name that is showing: screens may reuse a name.
const engine::UiRect* ShownRect(const engine::SceneNode* n, std::string_view name) {
  if (!n->ActiveInHierarchy()) return nullptr;
  if (n->Name() == name)
    if (const auto* rect = n->GetComponent<engine::UiRect>()) return rect;
  for (int i = 0; i < n->ChildCount(); ++i)
    if (const engine::UiRect* rect = ShownRect(n->GetChild(i), name)) return rect;
  return nullptr;
}
}  // namespace

bool TapInterfaceObject(std::string_view name, int fingerId) {
  engine::Scene* scene = engine::Scene::Current();
  for (int i = 0; scene && i < scene->RootCount(); ++i)
    if (const engine::UiRect* rect = ShownRect(scene->GetRoot(i), name)) {
      engine::Input::InjectTap(fingerId, rect->ScreenRect().Center());
      return true;
    }
  return false;
}

int RunGame(const Options& options) {
  engine::Application::SetDevelopmentBuild(options.Dev);
  engine::Log::SetTraceEnabled(options.Trace);
  if (options.Trace) GameTrace::InstallPrefixedSink();
  const uint64_t seed = options.Seed ? *options.Seed : engine::Random::EntropySeed();
  engine::Random::Global().Seed(seed);

  engine::AssetStore assets(options.DataDir.empty() ? engine::AssetStore::DefaultRoot()
                                                    : std::filesystem::path(options.DataDir));
  engine::AssetStore::SetCurrent(&assets);
  if (auto error = PreloadConfiguration(assets)) engine::FatalAssetError(*error);

  const bool batch = options.Levels.has_value();
  // A batch without --prefs plays on a fresh store, so a seed always gives the same report.
  std::unique_ptr<engine::PreferenceStore> store;
  // The analytics lines go beside the store; a batch on a memory store keeps them in memory too.
  std::filesystem::path analyticsPath = options.AnalyticsLogPath;
  if (batch && options.PrefsPath.empty()) {
    store = std::make_unique<engine::MemoryPreferenceStore>();
  } else {
    std::filesystem::path prefsPath =
        options.PrefsPath.empty() ? engine::DefaultPreferencesPath() : std::filesystem::path(options.PrefsPath);
    if (analyticsPath.empty()) analyticsPath = prefsPath.parent_path() / "analytics.jsonl";
    // Always a store: one that cannot save says so here and the game plays on.
    auto opened = engine::SqlitePreferenceStore::Open(prefsPath);
    if (!opened.message.empty()) std::fprintf(stderr, "tilefall: %s\n", opened.message.c_str());
    store = std::move(opened.store);
  }

  int exitCode = 0;
  {
    // Written off the main thread. They outlive the engine, so the scene's last words (its pause
    // at the end) are recorded, and the engine's shutdown flushes the file.
    const auto* limits = assets.Find<sdk::analytics::AnalyticsLimits>(sdk::analytics::AnalyticsLimits::kAssetFile);
    sdk::analytics::AnalyticsLog::Options logOptions;
    logOptions.File = analyticsPath;
    sdk::analytics::AnalyticsLog analyticsLog(limits ? *limits : sdk::analytics::AnalyticsLimits{}, logOptions);
    sdk::analytics::AnalyticsLog::SetDefault(&analyticsLog);
    sdk::analytics::GameEventsService gameEvents(&analyticsLog);
    sdk::analytics::AttributionService attribution(&analyticsLog);
    sdk::analytics::EventMetricsService eventMetrics(&analyticsLog);
    sdk::analytics::SocialService social(&analyticsLog);
    sdk::analytics::GameEventsService::SetDefault(&gameEvents);
    sdk::analytics::AttributionService::SetDefault(&attribution);
    sdk::analytics::EventMetricsService::SetDefault(&eventMetrics);
    sdk::analytics::SocialService::SetDefault(&social);
    if (options.Trace) analyticsLog.OnEvent = GameTrace::AnalyticsLine;
    engine::Engine engine;
    engine.AddShutdownHook([&analyticsLog] { analyticsLog.Flush(); });
    engine.SetPrefs(std::move(store));
    // Stopped with the engine; answers reach the game only through the engine's dispatcher.
    const auto* remoteTiming = assets.Find<sdk::RemoteConfigSettings>(sdk::RemoteConfigSettings::kAssetFile);
    sdk::RemoteConfigService remoteConfig(engine, *remoteTiming, seed, options.RemoteConfigPath);
    sdk::RemoteConfigService::SetDefault(&remoteConfig);
    // Idle until the ads manager starts the adapter; a headless run's test ads close themselves.
    sdk::mediation::MediationOptions mediationOptions;
    mediationOptions.RunSeed = seed;
    mediationOptions.SelfClosingAds = options.Headless;
    const auto* mediationSettings =
        assets.Find<sdk::mediation::MediationSettings>(sdk::mediation::MediationSettings::kAssetFile);
    sdk::mediation::MediationService mediation(engine, mediationSettings ? *mediationSettings
                                                                         : sdk::mediation::MediationSettings{},
                                               mediationOptions);
    MAXMediation::SetDefaultService(&mediation);
    // Downloads answer in a frame fixed at the request in stepped runs, so those stay the same
    // per seed; a stepped run's clips show the frame that is due, however the decoder keeps up.
    const bool stepped = options.Headless || !options.ScreenshotPath.empty();
    engine::WebClient web(engine.GetDispatcher(),
                          stepped ? engine::WebClient::Delivery::Gated : engine::WebClient::Delivery::WhenDone);
    engine::WebClient::SetCurrent(&web);
    engine::VideoPlayer::SetWaitForFrames(stepped);
    // A window reports its own size once it opens; a headless run keeps this one.
    if (options.Screen) engine::Screen::Set(options.Screen->first, options.Screen->second, engine::Screen::Dpi());
    BuildAuthoredScene(engine.GetScene(), options);
    if (auto error = CheckSceneReferences(assets)) engine::FatalAssetError(*error);
    engine.GetScene().Load();

    if (batch) {
      InstallHeadlessInput(engine);
      exitCode = RunBatch(engine, options, seed);
    } else if (options.Headless) {
      InstallHeadlessInput(engine);
      const uint64_t frames = options.Frames.value_or(kHeadlessFrames);
      for (uint64_t i = 0; i < frames && !engine::Application::QuitRequested(); ++i) {
        const int fps = engine::Application::TargetFrameRate();
        engine.Frame(1.0 / (fps > 0 ? fps : 60));
      }
    } else {
      exitCode = RunWindowed(engine, options);
    }
    // An --at operation that could not run has said so; the run did not do all it was asked.
    const DebugDriver* at = engine.GetScene().FindObjectOfType<DebugDriver>();
    if (at && at->Failures > 0 && exitCode == 0) exitCode = 1;
    engine.SetPaused(true);  // flushes the store
    engine::WebClient::SetCurrent(nullptr);
    engine::VideoPlayer::SetWaitForFrames(false);
  }
  ResetConfigurationCaches();
  engine::AssetStore::SetCurrent(nullptr);
  return exitCode;
}

}  // namespace tilefall
