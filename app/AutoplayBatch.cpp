#include "app/AutoplayBatch.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/themes/LevelThemesController.h"

namespace tilefall {

using VantrelSDKSlim::GameManagerBase;

namespace {

double Now() {
  const engine::Time* t = engine::Time::Current();
  return t ? t->TimeSinceStart() : 0;
}

double Tenths(double v) { return std::round(v * 10.0) / 10.0; }

}  // namespace

void BatchRecorder::OnEnable() {
  GameManagerBase::OnLevelStarted.Add(this, &BatchRecorder::onLevelStarted);
  GameManagerBase::OnLevelCompleted.Add(this, &BatchRecorder::onLevelCompleted);
  GameManagerBase::OnLevelFailed.Add(this, &BatchRecorder::onLevelFailed);
  GameManagerBase::OnLevelFailedNoContinue.Add(this, &BatchRecorder::onLevelFailed);
  LevelManager::OnRoundStateChanged.Add(this, &BatchRecorder::onRoundStateChanged);
  Character::OnKicked.Add(this, &BatchRecorder::onKicked);
  Bot::OnFallToWater.Add(this, &BatchRecorder::onBotFell);
}

void BatchRecorder::OnDisable() {
  GameManagerBase::OnLevelStarted.Remove(this, &BatchRecorder::onLevelStarted);
  GameManagerBase::OnLevelCompleted.Remove(this, &BatchRecorder::onLevelCompleted);
  GameManagerBase::OnLevelFailed.Remove(this, &BatchRecorder::onLevelFailed);
  GameManagerBase::OnLevelFailedNoContinue.Remove(this, &BatchRecorder::onLevelFailed);
  LevelManager::OnRoundStateChanged.Remove(this, &BatchRecorder::onRoundStateChanged);
  Character::OnKicked.Remove(this, &BatchRecorder::onKicked);
  Bot::OnFallToWater.Remove(this, &BatchRecorder::onBotFell);
}

void BatchRecorder::onLevelStarted() {
  m_Current = {};
  const VantrelSDKSlim::StorageManagerBase* storage = VantrelSDKSlim::StorageManagerBase::Instance();
  m_Current.Level = storage ? storage->CurrentLevel() : 0;
  if (const LevelManager* level = LevelManager::Instance()) m_Current.Grid = level->m_RowNumber;
  if (const VantrelSDKSlim::GameConfig* config = VantrelSDKSlim::GameConfig::Instance())
    m_Current.Theme = std::string(engine::EnumName(config->Customization.LevelThemeParameters.CurrentTheme().ThemeType));
  m_StartedAt = Now();
  m_Running = true;
}

void BatchRecorder::onRoundStateChanged(eRoundState state, int) {
  if (m_Running && state == eRoundState::PlatformsFall) ++m_Current.Rounds;
}

void BatchRecorder::onKicked(::Character* who, float) {
  if (m_Running && dynamic_cast<Bot*>(who)) ++m_Current.Kicks;
}

void BatchRecorder::finish(bool won) {
  if (!m_Running) return;
  m_Running = false;
  m_Current.Won = won;
  m_Current.Duration = Tenths(Now() - m_StartedAt);
  if (const LevelManager* level = LevelManager::Instance()) m_Current.Bots = static_cast<int>(level->m_Bots.size());
  Results.push_back(m_Current);
  std::printf("%s\n", SummaryLine(m_Current).c_str());
  std::fflush(stdout);
  if (Done()) {
    engine::Application::RequestQuit();
    return;
  }
  // The next level after a moment, as a development-build reset would (an engine timer: the
  // reset's kill of all tweens cannot cancel it).
  TF_INVOKE(this, nextLevel, 1.0f);
}

void BatchRecorder::nextLevel() {
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->ResetGame();
}

void BatchRecorder::Update() {
  if (m_Running && Now() - m_StartedAt > LevelTimeLimit) {
    if (GameManagerBase* gm = GameManagerBase::Instance()) gm->GameOver(true);
    finish(false);
  }
}

std::string SummaryLine(const LevelResult& r) {
  char line[256];
  std::snprintf(line, sizeof line, "level %d (%s, %dx%d, %d bots): %s in %.1f s after %d round%s, %d kick%s, %d bot%s fallen",
                r.Level, r.Theme.c_str(), r.Grid, r.Grid, r.Bots, r.Won ? "won" : "lost", r.Duration, r.Rounds,
                r.Rounds == 1 ? "" : "s", r.Kicks, r.Kicks == 1 ? "" : "s", r.BotsFallen, r.BotsFallen == 1 ? "" : "s");
  return line;
}

std::string ReportJson(uint64_t seed, const std::vector<LevelResult>& results) {
  nlohmann::ordered_json report;
  report["seed"] = seed;
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelResult& r : results)
    levels.push_back({{"level", r.Level},
                      {"theme", r.Theme},
                      {"grid", r.Grid},
                      {"bots", r.Bots},
                      {"rounds", r.Rounds},
                      {"result", r.Won ? "won" : "lost"},
                      {"duration", r.Duration},
                      {"kicks", r.Kicks},
                      {"bots_fallen", r.BotsFallen}});
  report["levels"] = levels;
  return report.dump(2) + "\n";
}

bool CheckReportPath(const std::string& path, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    *why = "\"" + path + "\" is a folder";
    return false;
  }
  const fs::path probe = fs::path(path).concat(".tmp");
  std::ofstream out(probe, std::ios::trunc);
  if (!out) {
    *why = "cannot write \"" + probe.string() + "\"";
    return false;
  }
  out.close();
  fs::remove(probe, ec);
  return true;
}

int RunBatch(engine::Engine& engine, const Options& options, uint64_t seed) {
  auto* recorder = engine.GetScene().CreateNode("BatchRecorder")->AddComponent<BatchRecorder>();
  recorder->LevelsWanted = static_cast<int>(*options.Levels);
  const uint64_t limit = options.Frames.value_or(UINT64_MAX);
  for (uint64_t i = 0; i < limit && !engine::Application::QuitRequested(); ++i) {
    const int fps = engine::Application::TargetFrameRate();
    engine.Frame(1.0 / (fps > 0 ? fps : 60));
  }
  if (options.ReportPath.empty()) return 0;
  namespace fs = std::filesystem;
  const fs::path tmp = fs::path(options.ReportPath).concat(".tmp");
  {
    std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
    out << ReportJson(seed, recorder->Results);
    if (!out) {
      std::fprintf(stderr, "tilefall: cannot write the report to %s\n", options.ReportPath.c_str());
      return 2;
    }
  }
  std::error_code ec;
  fs::rename(tmp, options.ReportPath, ec);
  if (ec) {
    std::fprintf(stderr, "tilefall: cannot write the report to %s: %s\n", options.ReportPath.c_str(), ec.message().c_str());
    return 2;
  }
  return 0;
}

}  // namespace tilefall
