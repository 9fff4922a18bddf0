// The game's data for benchmarks that build whole levels: loads data/ and makes every level an
// 8 x 8 grid. Restores the configuration caches when it goes.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/AuthoredScene.h"
#include "app/Game.h"
#include "game/GameConfig.h"
#include "engine/assets/AssetStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "core/RangeCurve.h"
#include "tests/support/Paths.h"

namespace engine_bench {

class BenchData {
 public:
  BenchData() : m_Assets(std::string(TILEFALL_SOURCE_DIR) + "/data") {
    engine::AssetStore::SetCurrent(&m_Assets);
    m_Loaded = !tilefall::PreloadConfiguration(m_Assets);
    if (!m_Loaded) return;
    auto* cfg = m_Assets.Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile);
    cfg->Levels.RowNumberPerLevel = RangeCurve{};
    cfg->Levels.RowNumberPerLevel.ConstantMax = 8;
  }
  ~BenchData() {
    tilefall::ResetConfigurationCaches();
    engine::AssetStore::SetCurrent(nullptr);
  }
  BenchData(const BenchData&) = delete;
  BenchData& operator=(const BenchData&) = delete;

  bool Loaded() const { return m_Loaded; }
  engine::AssetStore& Assets() { return m_Assets; }
  // Every level gets `bots` bots, whatever the curve says.
  void SetBots(int bots) {
    auto* cfg = m_Assets.Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile);
    cfg->Levels.BotsNumber = RangeCurve{};
    cfg->Levels.BotsNumber.ConstantMax = static_cast<float>(bots);
  }

 private:
  engine::AssetStore m_Assets;
  bool m_Loaded = false;
};

// The authored scene loaded on an engine with no window and no saved preferences, over BenchData.
// The engine is made only once the data loaded, and goes before the data does.
class HeadlessGame {
 public:
  // `beforeScene` runs on the new engine before the scene is built: where outside services are made.
  explicit HeadlessGame(tilefall::Options o = {}, const std::function<void(engine::Engine&)>& beforeScene = {}) {
    if (!m_Data.Loaded()) return;
    m_Engine = std::make_unique<engine::Engine>();
    m_Engine->SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    tilefall::InstallHeadlessInput(*m_Engine);
    if (beforeScene) beforeScene(*m_Engine);
    o.Headless = true;  // the start screen taps itself
    tilefall::BuildAuthoredScene(m_Engine->GetScene(), o);
    m_Engine->GetScene().Load();
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  bool Loaded() const { return m_Engine != nullptr; }
  engine::Engine& GetEngine() { return *m_Engine; }
  BenchData& Data() { return m_Data; }

 private:
  BenchData m_Data;
  std::unique_ptr<engine::Engine> m_Engine;
};

}  // namespace engine_bench
