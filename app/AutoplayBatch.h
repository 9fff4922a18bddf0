// A headless batch: the autoplay agent plays N levels in a row; after each result a game reset
// starts the next level (the won level's successor, or the lost level again). Each level is one
// line on the terminal and one entry of a JSON report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"

class Character;
enum class eRoundState : int32_t;
namespace VantrelSDKSlim {
enum class eAdTally;
namespace Collectable {
enum class eCollectableType : int32_t;
}
}  // namespace VantrelSDKSlim

namespace engine {
class Engine;
}

namespace tilefall {

struct LevelResult {
  int Level = 0;
  std::string Theme;
  int Grid = 0;
  int Bots = 0;
  int Rounds = 0;
  bool Won = false;
  double Duration = 0;  // game seconds from the level's start to its result
  int Kicks = 0;
  int BotsFallen = 0;
  // The smallest share of the board's standable tile corners and the billboard picture's corners
  // inside the real camera's view, over the frames the settled play camera shows the level.
  double GridInViewMin = 1;
  // Frames from the level's start until the next one starts with the real camera under water.
  int CameraUnderWaterFrames = 0;
  // Adverts counted in the level during or after whose play they showed.
  int Interstitials = 0;    // shown
  int Rewarded = 0;         // reward videos shown
  int RewardedWatched = 0;  // of those, watched to the end
  int Rewards = 0;          // rewards paid
  bool Revived = false;     // played on after a revive video
  // Shop purchases made during the level or on the way to the next one.
  int Spent = 0;                      // coins
  std::vector<std::string> Unlocked;  // identifiers of the items unlocked
  int Coins = 0;            // coins paid out during the level or on its end screens
};

// Watches the game's events and keeps one result per level.
class BatchRecorder : public engine::Component {
 public:
  static constexpr float kLostFallbackSeconds = 5;  // a lost level left waiting is reset then
  int LevelsWanted = 1;
  int LastLevel = 0;  // > 0: the batch also ends once this level (or a later one) is won
  double LevelTimeLimit = 300;  // game seconds; a level still running then counts as lost
  double EndTimeLimit = 120;    // real seconds a level may wait at its end before the batch resets it
  std::vector<LevelResult> Results;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool Done() const {
    if (static_cast<int>(Results.size()) >= LevelsWanted) return true;
    return LastLevel > 0 && !Results.empty() && Results.back().Won && Results.back().Level >= LastLevel;
  }
  // Reads the real camera once its frame's pose is final (CameraProbe).
  void ProbeCamera();

 private:
  void onLevelStarted();
  void onLevelCompleted() { finish(true); }
  void onLevelFailed() { finish(false); }
  // A revive offer leaves the level running: only its decline (or a lost level) ends it.
  void onLevelContinue() {
    if (m_Running) m_Current.Revived = true;
  }
  void onRoundStateChanged(eRoundState state, int round);
  void onKicked(::Character* who, float value);
  void onBotFell() { ++m_Current.BotsFallen; }
  void onAdTally(VantrelSDKSlim::eAdTally what);
  void onPayoutBooked(VantrelSDKSlim::Collectable::eCollectableType type, int amount);
  void onGameReset();
  // The level that hears what happens now: the running one, else the last with a result.
  LevelResult& currentLevel();
  void finish(bool won);
  void nextLevel();

  LevelResult m_Current;
  bool m_Running = false;
  bool m_Ended = false;  // a level has a result and the next has not started
  double m_StartedAt = 0;
  LevelResult m_BeforeFirstLevel;  // adverts before any level started, counted in the first
  engine::EventToken m_ShopToken = 0;
  double m_EndedAt = 0;
  bool m_QuitOnReset = false;  // the last level was won: its screen pays, then resets the game
};

// Runs after the camera brain has placed the real camera (and shaken it) for the frame.
class CameraProbe : public engine::Component {
 public:
  static constexpr int kExecutionOrder = 1100;
  engine::Ref<BatchRecorder> Recorder;
  void LateUpdate() override;
};

// The report as the batch writes it (byte-identical for the same seed and a fresh store): the
// levels, the advert and shop totals ("spent", and "skins": the items owned at its writing),
// "ads_config", the remote advert values in force at its writing, the stored coins at the end
// ("balance") and the coins paid out ("coins_paid").
std::string ReportJson(uint64_t seed, const std::vector<LevelResult>& results, int balance = 0);
std::string SummaryLine(const LevelResult& r);
// Runs the batch on an engine whose scene is loaded; returns the process exit code. A batch that
// --frames stops early says so and reports the levels it played.
int RunBatch(engine::Engine& engine, const Options& options, uint64_t seed);

}  // namespace tilefall
