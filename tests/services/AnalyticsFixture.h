// The whole game with the analytics services' stand-ins recording into a memory log, as the
// program connects them; a test may change the scene's components before it loads, and connect
// a remote-config service.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/StorageManagerBase.h"
#include "engine/scene/Scene.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/AnalyticsServices.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "services/AnalyticsManager.h"
#include "support/GameFixture.h"

namespace tilefall::testing {

class AnalyticsFixture : public GameFixture {
 protected:
  void SetUp() override { StartWith({}); }
  void TearDown() override {
    Stop();
    sdk::RemoteConfigService::SetDefault(nullptr);
    m_Remote.reset();
    m_Social.reset();
    m_Attribution.reset();
    m_GameEvents.reset();
    m_Metrics.reset();
    m_Log.reset();
  }

  // Starts a fresh game; `tweak` runs on the built scene before it loads. With `remote`, a
  // remote-config service (no source file: ready after its latency, fetches never answer).
  void StartWith(std::function<void(engine::Scene&)> tweak, bool remote = false) {
    engine::Application::SetDevelopmentBuild(true);
    m_Assets = std::make_unique<engine::AssetStore>(std::string(TILEFALL_SOURCE_DIR) + "/data");
    engine::AssetStore::SetCurrent(m_Assets.get());
    auto error = PreloadConfiguration(*m_Assets);
    ASSERT_FALSE(error) << error->What();
    const auto* limits = m_Assets->Find<sdk::analytics::AnalyticsLimits>(sdk::analytics::AnalyticsLimits::kAssetFile);
    ASSERT_NE(limits, nullptr);
    m_Log = std::make_unique<sdk::analytics::AnalyticsLog>(*limits, sdk::analytics::AnalyticsLog::Options{});
    m_GameEvents = std::make_unique<sdk::analytics::GameEventsService>(m_Log.get());
    m_Attribution = std::make_unique<sdk::analytics::AttributionService>(m_Log.get());
    m_Metrics = std::make_unique<sdk::analytics::EventMetricsService>(m_Log.get());
    m_Social = std::make_unique<sdk::analytics::SocialService>(m_Log.get());
    sdk::analytics::GameEventsService::SetDefault(m_GameEvents.get());
    sdk::analytics::AttributionService::SetDefault(m_Attribution.get());
    sdk::analytics::EventMetricsService::SetDefault(m_Metrics.get());
    sdk::analytics::SocialService::SetDefault(m_Social.get());
    m_Engine = std::make_unique<engine::Engine>();
    m_Engine->SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    if (remote) {
      const auto* timing = m_Assets->Find<sdk::RemoteConfigSettings>(sdk::RemoteConfigSettings::kAssetFile);
      m_Remote = std::make_unique<sdk::RemoteConfigService>(*m_Engine, *timing, 1, "");
      sdk::RemoteConfigService::SetDefault(m_Remote.get());
    }
    Options o = m_Options;
    o.Headless = true;
    engine::Input::Reset();
    InstallHeadlessInput(*m_Engine);
    BuildAuthoredScene(m_Engine->GetScene(), o);
    if (tweak) tweak(m_Engine->GetScene());
    m_Engine->GetScene().Load();
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  // The recorded lines as JSON, optionally only one service's events of one call.
  std::vector<nlohmann::ordered_json> Lines(std::string_view service = {}, std::string_view call = {}) const {
    std::vector<nlohmann::ordered_json> out;
    for (const std::string& line : m_Log->Lines()) {
      nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
      if (!service.empty() && j["service"] != service) continue;
      if (!call.empty() && j["call"] != call) continue;
      out.push_back(std::move(j));
    }
    return out;
  }
  std::vector<std::string> Names(std::string_view service, std::string_view call) const {
    std::vector<std::string> names;
    for (const nlohmann::ordered_json& j : Lines(service, call)) names.push_back(j["name"]);
    return names;
  }
  std::vector<std::string> DesignEvents() const { return Names("game-events", "AddDesignEvent"); }
  size_t Mark() const { return m_Log->LineCount(); }
  // The lines since Mark() (the memory keeps them all in these short runs).
  std::vector<nlohmann::ordered_json> LinesSince(size_t mark) const {
    std::vector<nlohmann::ordered_json> all = Lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
  }

  VantrelSDKSlim::AnalyticsManager* Analytics() { return VantrelSDKSlim::AnalyticsManager::Instance(); }
  VantrelSDKSlim::StorageManager* Storage() { return VantrelSDKSlim::StorageManager::Instance(); }

  std::unique_ptr<sdk::analytics::AnalyticsLog> m_Log;
  std::unique_ptr<sdk::analytics::GameEventsService> m_GameEvents;
  std::unique_ptr<sdk::analytics::AttributionService> m_Attribution;
  std::unique_ptr<sdk::analytics::EventMetricsService> m_Metrics;
  std::unique_ptr<sdk::analytics::SocialService> m_Social;
  std::unique_ptr<sdk::RemoteConfigService> m_Remote;
};

}  // namespace tilefall::testing
