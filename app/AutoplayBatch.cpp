/*
 * Runs a set number of levels without a person and records how each one went. RunBatch adds a
 * recorder and a camera probe to the scene, then steps the engine with a fixed time step until a
 * quit is requested or the frame limit is reached. A level start clears the running record, game
 * events add to it, and finish() appends it to Results and either heads for the quit or leaves the
 * way open to the next level. What happens between levels is booked on the level finished last, or
 * held for the first level when none has finished. ReportJson then turns the results into the
 * report, adding the state of the game at the end.
 */
#include "app/AutoplayBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "ads/AdsManager.h"
#include "core/remote/RemoteSettingsManager.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Application.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/OutputFile.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Framing.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/player/CameraSwitcher.h"
#include "gameplay/themes/LevelThemesController.h"
#include "shop/ShopManager.h"
#include "ui/screens/Screen_Shop.h"

namespace tilefall {

using VantrelSDKSlim::GameManagerBase;

namespace {

// Game time, used for a level's duration and its time limit. The wait after a level's end is
// measured with UnscaledTime instead, so the two clocks must not be mixed.
double Now() {
  const engine::Time* t = engine::Time::Current();
  return t ? t->TimeSinceStart() : 0;
}

// Rounds to one decimal: 12.34 gives 12.3 and 12.36 gives 12.4.
double Tenths(double v) { return std::round(v * 10.0) / 10.0; }

}  // namespace

// Each subscription here needs its counterpart in OnDisable. The shop handler is a lambda, which
// has no method to be removed by, so its token is kept for that.
void BatchRecorder::OnEnable() {
  GameManagerBase::OnLevelStarted.Add(this, &BatchRecorder::onLevelStarted);
  GameManagerBase::OnLevelCompleted.Add(this, &BatchRecorder::onLevelCompleted);
  GameManagerBase::OnLevelContinue.Add(this, &BatchRecorder::onLevelContinue);
  GameManagerBase::OnLevelFailedNoContinue.Add(this, &BatchRecorder::onLevelFailed);
  LevelManager::OnRoundStateChanged.Add(this, &BatchRecorder::onRoundStateChanged);
  Character::OnKicked.Add(this, &BatchRecorder::onKicked);
  Bot::OnFallToWater.Add(this, &BatchRecorder::onBotFell);
  VantrelSDKSlim::AdsManagerBase::OnAdTally.Add(this, &BatchRecorder::onAdTally);
  m_ShopToken = Screen_Shop::OnShopUnlock.Add([this](const Screen_Shop::ItemData& item, std::string_view, int price) {
    LevelResult& level = currentLevel();
    level.Spent += price;
    level.Unlocked.push_back(item.Identifier());
  });
  VantrelSDKSlim::StorageManagerBase::OnCollectablePayoutBooked.Add(this, &BatchRecorder::onPayoutBooked);
  GameManagerBase::OnGameReset.Add(this, &BatchRecorder::onGameReset);
}

void BatchRecorder::OnDisable() {
  GameManagerBase::OnLevelStarted.Remove(this, &BatchRecorder::onLevelStarted);
  GameManagerBase::OnLevelCompleted.Remove(this, &BatchRecorder::onLevelCompleted);
  GameManagerBase::OnLevelContinue.Remove(this, &BatchRecorder::onLevelContinue);
  GameManagerBase::OnLevelFailedNoContinue.Remove(this, &BatchRecorder::onLevelFailed);
  LevelManager::OnRoundStateChanged.Remove(this, &BatchRecorder::onRoundStateChanged);
  Character::OnKicked.Remove(this, &BatchRecorder::onKicked);
  Bot::OnFallToWater.Remove(this, &BatchRecorder::onBotFell);
  VantrelSDKSlim::AdsManagerBase::OnAdTally.Remove(this, &BatchRecorder::onAdTally);
  Screen_Shop::OnShopUnlock.Remove(m_ShopToken);
  VantrelSDKSlim::StorageManagerBase::OnCollectablePayoutBooked.Remove(this, &BatchRecorder::onPayoutBooked);
  GameManagerBase::OnGameReset.Remove(this, &BatchRecorder::onGameReset);
}

// Picks the record an event belongs to: the running level, else the last finished one, else the
// one held for the first level. An advert shown after level 1 has ended therefore counts for level
// 1. Use the reference at once, since a later push_back to Results can invalidate it.
LevelResult& BatchRecorder::currentLevel() {
  if (m_Running) return m_Current;
  return Results.empty() ? m_BeforeFirstLevel : Results.back();
}

// A win's coins are paid after finish() has stored the level, so they are added to the stored copy
// in Results rather than to m_Current.
void BatchRecorder::onPayoutBooked(VantrelSDKSlim::Collectable::eCollectableType, int amount) {
  currentLevel().Coins += amount;
}

// The last level's end screen has paid and moved on: the batch is over.
void BatchRecorder::onGameReset() {
  // Resets between levels pass through here too; only the one awaited after the last win ends the
  // batch. Clearing the flag first keeps a further reset from asking to quit again.
  if (!m_QuitOnReset) return;
  m_QuitOnReset = false;
  engine::Application::RequestQuit();
}

void BatchRecorder::onAdTally(VantrelSDKSlim::eAdTally what) {
  using VantrelSDKSlim::eAdTally;
  LevelResult& level = currentLevel();
  switch (what) {
    case eAdTally::InterstitialShown: ++level.Interstitials; break;
    case eAdTally::RewardedShown: ++level.Rewarded; break;
    case eAdTally::RewardedWatched: ++level.RewardedWatched; break;
    case eAdTally::RewardGranted: ++level.Rewards; break;
  }
}

void BatchRecorder::onLevelStarted() {
  m_Current = {};
  // What was tallied before any level began is carried into the first one: with one interstitial
  // shown beforehand, that level starts at Interstitials 1. The held record is not cleared, but it
  // is no longer read once Results has an entry.
  if (Results.empty()) {
    m_Current.Interstitials = m_BeforeFirstLevel.Interstitials;
    m_Current.Rewarded = m_BeforeFirstLevel.Rewarded;
    m_Current.RewardedWatched = m_BeforeFirstLevel.RewardedWatched;
    m_Current.Rewards = m_BeforeFirstLevel.Rewards;
    m_Current.Spent = m_BeforeFirstLevel.Spent;
    m_Current.Unlocked = m_BeforeFirstLevel.Unlocked;
    m_Current.Coins = m_BeforeFirstLevel.Coins;
  }
  const VantrelSDKSlim::StorageManagerBase* storage = VantrelSDKSlim::StorageManagerBase::Instance();
  m_Current.Level = storage ? storage->CurrentLevel() : 0;
  if (const LevelManager* level = LevelManager::Instance()) m_Current.Grid = level->m_RowNumber;
  if (const VantrelSDKSlim::GameConfig* config = VantrelSDKSlim::GameConfig::Instance())
    m_Current.Theme = std::string(engine::EnumName(config->Customization.LevelThemeParameters.CurrentTheme().ThemeType));
  m_StartedAt = Now();
  m_Running = true;
  // Clearing m_Ended also makes a nextLevel() call still pending from the last level return
  // without a reset.
  m_Ended = false;
}

// Called once per frame by the probe. Frames under water are counted during a level and after its
// end, while the view of the grid is measured only during play.
void BatchRecorder::ProbeCamera() {
  if (!m_Running && !m_Ended) return;
  const CameraManager* cameras = CameraManager::Instance();
  const engine::Camera* main = cameras ? cameras->MainCamera() : nullptr;
  const CameraSwitcher* rig = CameraSwitcher::Instance();
  if (!main || !rig) return;
  // finish() sets m_Ended and pushes the result in the same call, so Results has a last entry
  // whenever the level is over.
  LevelResult& level = m_Running ? m_Current : Results.back();
  if (main->Node()->Position().y < rig->m_WaterLevel) ++level.CameraUnderWaterFrames;
  if (!m_Running) return;
  const auto type = rig->CurrentType();
  const engine::CameraBrain* brain = main->Node()->GetComponent<engine::CameraBrain>();
  // During a blend the view lies between two cameras, and its passing framing would drag the
  // minimum down. Only the settled stand and move cameras count; readings of 0.98, 0.91 and 0.95
  // leave 0.91.
  const bool settled = brain && !brain->IsBlending();
  if (settled && (type == CameraSwitcher::eCameraType::StandCamera || type == CameraSwitcher::eCameraType::MoveCamera))
    level.GridInViewMin = std::min(level.GridInViewMin, static_cast<double>(engine::FractionInView(*main, rig->BoardPoints())));
}

void CameraProbe::LateUpdate() {
  if (BatchRecorder* recorder = Recorder.Get()) recorder->ProbeCamera();
}

// Counts the falls of the platforms, so a level that ends before the first fall has 0 rounds.
void BatchRecorder::onRoundStateChanged(eRoundState state, int) {
  if (m_Running && state == eRoundState::PlatformsFall) ++m_Current.Rounds;
}

void BatchRecorder::onKicked(::Character* who, float) {
  if (m_Running && dynamic_cast<Bot*>(who)) ++m_Current.Kicks;
}

// Closes the running level. The guard lets only the first call for a level through, so each level
// adds one result however many paths report its end.
void BatchRecorder::finish(bool won) {
  if (!m_Running) return;
  m_Running = false;
  m_Ended = true;
  m_Current.Won = won;
  m_Current.Duration = Tenths(Now() - m_StartedAt);
  if (const LevelManager* level = LevelManager::Instance()) m_Current.Bots = static_cast<int>(level->m_Bots.size());
  // From here on currentLevel() returns this stored copy, so later payouts, adverts and purchases
  // reach the report but not the summary line printed next.
  Results.push_back(m_Current);
  std::printf("%s\n", SummaryLine(m_Current).c_str());
  // Shows the line at once even when the output goes to a pipe or a file, where it would otherwise
  // sit in the buffer.
  std::fflush(stdout);
  m_EndedAt = engine::Time::Current() ? engine::Time::Current()->UnscaledTime() : 0;
  if (Done()) {
    // A won level's screen pays its coins and then resets the game; the batch ends there.
    if (won) m_QuitOnReset = true;
    else engine::Application::RequestQuit();
    return;
  }
  // A won level goes on through its screen's buttons. A lost one goes on through its screen's
  // restart, which the agent taps; after a while, as a development-build reset would (an engine
  // timer: the reset's kill of all tweens cannot cancel it), should nobody go on.
  if (!won) TF_INVOKE(this, nextLevel, kLostFallbackSeconds);
}

void BatchRecorder::nextLevel() {
  GameManagerBase* gm = GameManagerBase::Instance();
  if (!gm || !m_Ended) return;  // the next level is already on its way
  // In other states the game is left alone; Update() calls again after another EndTimeLimit if no
  // level has started by then.
  if (gm->GameState == VantrelSDKSlim::eGameState::Finished || gm->GameState == VantrelSDKSlim::eGameState::GameOver)
    gm->ResetGame();
}

void BatchRecorder::Update() {
  // An end that nobody ends (no screen, or one stuck) must not hold the batch for ever.
  const double now = engine::Time::Current() ? engine::Time::Current()->UnscaledTime() : 0;
  if (m_Ended && !m_Running && now - m_EndedAt > EndTimeLimit) {
    // Restarts the wait, so a screen that stays stuck is retried once per EndTimeLimit and not on
    // every frame.
    m_EndedAt = now;
    // The last win was waiting for a reset that has not come, so the batch quits without it.
    if (m_QuitOnReset) {
      m_QuitOnReset = false;
      engine::Application::RequestQuit();
      return;
    }
    nextLevel();
  }
  if (m_Running && Now() - m_StartedAt > LevelTimeLimit) {
    GameManagerBase* gm = GameManagerBase::Instance();
    // A decided win is on its way to the finish (the dance, then the completion): let it arrive.
    if (gm && gm->IsWinLocked()) return;
    // Running out of time counts as a loss. finish() follows in case nothing has closed the level
    // yet, as when there is no game manager; if it is already closed, the call does nothing.
    if (gm) gm->GameOver(true);
    finish(false);
  }
}

// Builds the line printed for a level. count() adds the plural except for 1, giving "1 kick" but
// "0 rounds", and the invariant culture keeps the decimal point the same on every machine.
std::string SummaryLine(const LevelResult& r) {
  auto count = [](int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
  const std::string grid = std::to_string(r.Grid);
  const std::string seconds = engine::FormatNumber(r.Duration, "0.0", engine::Culture::Invariant());
  return "level " + std::to_string(r.Level) + " (" + r.Theme + ", " + grid + "x" + grid + ", " +
         std::to_string(r.Bots) + " bots): " + (r.Won ? "won" : "lost") + " in " + seconds + " s after " +
         count(r.Rounds, "round") + ", " + count(r.Kicks, "kick") + ", " + count(r.BotsFallen, "bot") + " fallen" +
         (r.Revived ? ", revived" : "");
}

namespace {

// The remote values that steer the adverts, under their remote keys, as they stand now.
nlohmann::ordered_json AdsConfig() {
  using VantrelSDKSlim::FirebaseRemoteConfigBase;
  using VantrelSDKSlim::RemoteSettingsManager;
  // Starts as an empty object so that missing settings are reported as {} and not as null.
  nlohmann::ordered_json config = nlohmann::ordered_json::object();
  if (RemoteSettingsManager::IsInstanceNull()) return config;
  const RemoteSettingsManager* remote = RemoteSettingsManager::Instance();
  if (!remote) return config;
  // Names are compared letter for letter with value.Field, so one that equals no field adds
  // nothing to the report.
  static constexpr std::string_view kAdFields[] = {
      "IsAdsEnabled",          "IsBannerEnabled",       "IsInterstitialEnabled",           "IsRewardVideosEnabled",
      "InterstitalSessionStartEnabled", "InterstitialLevelCompleteCounter", "InterstitialLevelFailedCounter",
      "InterstitialMinLevel",  "RewardVideoCoolDown",   "InterstitialCoolDown"};
  for (const auto& value : remote->m_FirebaseRemoteConfig.Values()) {
    if (std::find(std::begin(kAdFields), std::end(kAdFields), value.Field) == std::end(kAdFields)) continue;
    const std::string& key = FirebaseRemoteConfigBase::KeyOf(value.Value);
    // The visitor stores whichever type the value holds, so a bool stays a JSON bool and a number
    // a number.
    std::visit([&](const auto& v) { config[key] = v; }, FirebaseRemoteConfigBase::CurrentValue(value.Value));
  }
  return config;
}

// The identifiers of the skins owned now, in catalogue order.
nlohmann::ordered_json OwnedSkins() {
  using VantrelSDKSlim::Shop::ShopManager;
  // Likewise an explicit array, so that owning nothing gives [] and not null.
  nlohmann::ordered_json owned = nlohmann::ordered_json::array();
  if (ShopManager::IsInstanceNull()) return owned;
  for (const auto& item : ShopManager::Instance()->GetItems(VantrelSDKSlim::Shop::eItemType::Skin))
    if (item.IsUnlocked()) owned.push_back(item.Identifier());
  return owned;
}

}  // namespace

// Sums the levels and writes the report, whose keys keep the order of assignment because
// ordered_json is used. Only finished levels are in results: a level cut off by the frame limit
// adds neither an entry nor anything to the totals.
std::string ReportJson(uint64_t seed, const std::vector<LevelResult>& results, int balance) {
  nlohmann::ordered_json report;
  report["seed"] = seed;
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  int interstitials = 0, rewarded = 0, watched = 0, rewards = 0, spent = 0;
  long long coinsPaid = 0;
  for (const LevelResult& r : results) {
    spent += r.Spent;
    coinsPaid += r.Coins;
    interstitials += r.Interstitials;
    rewarded += r.Rewarded;
    watched += r.RewardedWatched;
    rewards += r.Rewards;
  }
  // The library reads the braces as an object only while every entry is a pair that begins with a
  // string; one entry of another shape would turn the whole level into an array. The grid's share
  // in view is rounded to three decimals, so 0.98765 becomes 0.988.
  for (const LevelResult& r : results)
    levels.push_back({{"level", r.Level},
                      {"theme", r.Theme},
                      {"grid", r.Grid},
                      {"bots", r.Bots},
                      {"rounds", r.Rounds},
                      {"result", r.Won ? "won" : "lost"},
                      {"duration", r.Duration},
                      {"kicks", r.Kicks},
                      {"bots_fallen", r.BotsFallen},
                      {"grid_in_view_min", std::round(r.GridInViewMin * 1000.0) / 1000.0},
                      {"camera_under_water_frames", r.CameraUnderWaterFrames},
                      {"interstitials", r.Interstitials},
                      {"rewarded", r.Rewarded},
                      {"rewarded_watched", r.RewardedWatched},
                      {"rewards", r.Rewards},
                      {"revived", r.Revived},
                      {"spent", r.Spent},
                      {"unlocked", r.Unlocked},
                      {"coins", r.Coins}});
  report["levels"] = levels;
  report["interstitials"] = interstitials;
  report["rewarded"] = rewarded;
  report["rewarded_watched"] = watched;
  report["rewards"] = rewards;
  report["spent"] = spent;
  report["skins"] = OwnedSkins();
  report["ads_config"] = AdsConfig();
  report["balance"] = balance;
  report["coins_paid"] = coinsPaid;
  return report.dump(2) + "\n";
}

// Needs options.Levels to be set, as it is read without a check. Returns 1 only when the report
// cannot be written; a batch stopped by the frame limit still returns 0, with a warning.
int RunBatch(engine::Engine& engine, const Options& options, uint64_t seed) {
  auto* recorder = engine.GetScene().CreateNode("BatchRecorder")->AddComponent<BatchRecorder>();
  recorder->LevelsWanted = static_cast<int>(*options.Levels);
  if (options.LastLevel) recorder->LastLevel = static_cast<int>(*options.LastLevel);
  engine.GetScene().CreateNode("CameraProbe")->AddComponent<CameraProbe>()->Recorder = recorder;
  // Without a frame limit the largest count stands in, so in practice only a quit request ends the
  // loop.
  const uint64_t limit = options.Frames.value_or(UINT64_MAX);
  for (uint64_t i = 0; i < limit && !engine::Application::QuitRequested(); ++i) {
    const int fps = engine::Application::TargetFrameRate();
    // Each frame advances by a fixed step, however long it really took: 1/30 s at a target of 30,
    // and 1/60 s when the target is zero or negative. The target is read anew each time, so a
    // change takes effect on the next frame.
    engine.Frame(1.0 / (fps > 0 ? fps : 60));
  }
  // Quiet when the levels were all done but the last end screen was still open, and when a quit
  // was requested early.
  if (!recorder->Done() && !engine::Application::QuitRequested()) {
    const std::string line = "tilefall: warning: --frames " + std::to_string(limit) + " stopped the batch after " +
                             std::to_string(recorder->Results.size()) + " of " + std::to_string(*options.Levels) +
                             " levels";
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (options.ReportPath.empty()) return 0;
  // The path was checked before the batch; what fails now (a full disk) fails the run as a
  // screenshot's write does.
  const VantrelSDKSlim::StorageManagerBase* storage =
      VantrelSDKSlim::StorageManagerBase::IsInstanceNull() ? nullptr : VantrelSDKSlim::StorageManagerBase::Instance();
  // The balance is what storage holds now, so it can include coins from before the batch and need
  // not equal coins_paid less spent.
  const int balance = storage ? storage->GetCollectable(VantrelSDKSlim::Collectable::eCollectableType::Coin) : 0;
  if (auto failed = engine::WriteOutputFile(options.ReportPath, ReportJson(seed, recorder->Results, balance))) {
    std::fprintf(stderr, "tilefall: --report: %s\n", failed->c_str());
    return 1;
  }
  return 0;
}

}  // namespace tilefall
