// The game's data for benchmarks that build whole levels: loads data/ and makes every level an
// 8 x 8 grid. Restores the configuration caches when it goes.
#pragma once
#include <string>

#include "app/Game.h"
#include "core/GameConfig.h"
#include "engine/assets/AssetStore.h"
#include "gameplay/level/RangeCurve.h"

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

 private:
  engine::AssetStore m_Assets;
  bool m_Loaded = false;
};

}  // namespace engine_bench
