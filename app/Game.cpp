#include "app/Game.h"

#include <cstdio>

#include "app/AuthoredContent.h"
#include "app/AuthoredScene.h"
#include "app/CharacterChecks.h"
#include "app/SkinLooks.h"
#include "app/DataChecks.h"
#include "core/pools/PoolsConfig.h"
#include "app/GameTrace.h"
#include "app/SceneSettings.h"
#include "app/Windowed.h"
#include "core/GameConfig.h"
#include "core/GameSettings.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/runtime/Engine.h"

namespace tilefall {

using namespace VantrelSDKSlim;

std::optional<engine::AssetError> PreloadConfiguration(engine::AssetStore& store) {
  // Required files: a missing one is as fatal as a broken one.
  GameConfig* config = store.Load<GameConfig>();
  if (!config) return store.LastError();
  // The shop section lives in its own file.
  if (auto error = store.LoadInto(Shop::ShopParametersEditor::kAssetFile, config->Shop)) return error;
  if (!store.Load<GameSettings>()) return store.LastError();
  if (!store.Load<SceneSettings>()) return store.LastError();
  if (!store.Load<PoolsConfig>()) return store.LastError();
  if (!store.Load<LevelThemesLook>()) return store.LastError();
  if (!store.Load<PhysicsConfig>()) return store.LastError();
  if (!store.Load<SkinLooks>()) return store.LastError();
  if (auto error = CheckConfiguration(store)) return error;
  if (auto error = CheckCharacterData(store)) return error;
  return CheckCatalogue(store);
}

void ResetConfigurationCaches() {
  GameConfig::ResetCache();
  GameSettings::ResetCache();
  PoolsConfig::ResetCache();
}

int RunGame(const Options& options) {
  engine::Application::SetDevelopmentBuild(options.Dev);
  engine::Log::SetTraceEnabled(options.Trace);
  if (options.Trace) GameTrace::InstallPrefixedSink();
  engine::Random::Global().Seed(options.Seed ? *options.Seed : engine::Random::EntropySeed());

  engine::AssetStore assets(options.DataDir.empty() ? engine::AssetStore::DefaultRoot()
                                                    : std::filesystem::path(options.DataDir));
  engine::AssetStore::SetCurrent(&assets);
  if (auto error = PreloadConfiguration(assets)) engine::FatalAssetError(*error);

  std::filesystem::path prefsPath =
      options.PrefsPath.empty() ? engine::DefaultPreferencesPath() : std::filesystem::path(options.PrefsPath);
  auto opened = engine::SqlitePreferenceStore::Open(prefsPath);
  if (!opened.message.empty()) std::fprintf(stderr, "tilefall: %s\n", opened.message.c_str());
  if (!opened.store) return 1;

  int exitCode = 0;
  {
    engine::Engine engine;
    engine.SetPrefs(std::move(opened.store));
    BuildAuthoredScene(engine.GetScene(), options);
    engine.GetScene().Load();

    if (options.Headless) {
      const uint64_t frames = options.Frames.value_or(600);
      for (uint64_t i = 0; i < frames && !engine::Application::QuitRequested(); ++i) {
        const int fps = engine::Application::TargetFrameRate();
        engine.Frame(1.0 / (fps > 0 ? fps : 60));
      }
    } else {
      exitCode = RunWindowed(engine, options);
    }
    engine.SetPaused(true);  // flushes the store
  }
  ResetConfigurationCaches();
  engine::AssetStore::SetCurrent(nullptr);
  return exitCode;
}

}  // namespace tilefall
