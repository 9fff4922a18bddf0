/*
 * Turns what happens in the game into single trace lines. Handlers on the game's, ads', shop's and
 * other services' shared events write a line as each event fires, while checkState and
 * traceBotChoices compare the present with what was last reported and write only the differences.
 * The last state and the bots' last targets are the memory these comparisons rest on. The sink,
 * installed separately by RunGame when tracing is on, puts the frame number before each trace
 * line.
 */
#include "app/GameTrace.h"

#include "ui/screens/Screen_Shop.h"

#include <algorithm>
#include <cstdio>

#include "core/StorageManagerBase.h"
#include "currency/PayoutReason.h"
#include "ads/AdsManager.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/platform/Log.h"
#include "gameplay/bots/Bot.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/board/Platform.h"
#include "services/RateUsPopUp.h"
#include "engine/time/Time.h"
#include "services/CrossPromoVid.h"

namespace tilefall {

using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::StorageManager;
using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

// The number is padded to five places, so 42 gets three extra spaces and lines stay aligned up to
// frame 99999. The largest 64-bit number has 20 digits and needs 30 bytes with its terminator,
// within the 32 here. Without a clock the frame reads 0.
std::string GameTrace::Prefix() {
  const engine::Time* t = engine::Time::Current();
  char buf[32];
  std::snprintf(buf, sizeof buf, "[frame %5llu] ", static_cast<unsigned long long>(t ? t->FrameCount() : 0));
  return buf;
}

// The sink belongs to the log as a whole, not to a component, so it also prefixes trace lines
// written elsewhere, such as those for --at and the keys.
void GameTrace::InstallPrefixedSink() {
  engine::Log::SetSink([](engine::eLogLevel level, std::string_view line) {
    if (level == engine::eLogLevel::Trace) {
      std::string text = Prefix() + std::string(line) + "\n";
      std::fwrite(text.data(), 1, text.size(), stdout);
      // Flushed line by line, so a reader of the output sees each one at once and a crash does not
      // lose those already written.
      std::fflush(stdout);
    } else {
      // Other levels keep their text without a frame number; errors alone go to stderr.
      std::string text = std::string(line) + "\n";
      std::fwrite(text.data(), 1, text.size(), level == engine::eLogLevel::Error ? stderr : stdout);
    }
  });
}

// Each handler added here needs its removal in OnDisable with the same event and method.
void GameTrace::OnEnable() {
  Base::OnLevelLoaded.Add(this, &GameTrace::onLevelLoaded);
  Base::OnLevelStarted.Add(this, &GameTrace::onLevelStarted);
  Base::OnLevelCompleted.Add(this, &GameTrace::onLevelCompleted);
  Base::OnLevelFailed.Add(this, &GameTrace::onLevelFailed);
  Base::OnLevelFailedNoContinue.Add(this, &GameTrace::onLevelFailedNoContinue);
  Base::OnLevelContinue.Add(this, &GameTrace::onLevelContinue);
  Base::OnGameReset.Add(this, &GameTrace::onGameReset);
  Base::OnLevelReset.Add(this, &GameTrace::onLevelReset);
  Base::OnGamePause.Add(this, &GameTrace::onGamePause);
  Base::OnGameUnPause.Add(this, &GameTrace::onGameUnPause);
  Base::OnScreenChanged.Add(this, &GameTrace::onScreenChanged);
  VantrelSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Add(this, &GameTrace::onRemoteConfigUpdated);
  VantrelSDKSlim::AdsManagerBase::OnAdTrace.Add(this, &GameTrace::onAdEvent);
  // A lambda has no object and method to be found by again, so the token is kept for its removal.
  m_ShopUnlockToken = Screen_Shop::OnShopUnlock.Add([](const Screen_Shop::ItemData& item, std::string_view method,
                                                       int price) {
    engine::Log::Trace("shop unlock " + item.Identifier() + " " + std::string(method) + " " + std::to_string(price));
  });
  VantrelSDKSlim::RateUsPopUp::OnRateUsShown.Add(this, &GameTrace::onRateUsShown);
  VantrelSDKSlim::CrossPromoVid::OnShown.Add(this, &GameTrace::onCrossPromoShown);
  VantrelSDKSlim::StorageManagerBase::OnCollectablePayoutBooked.Add(this, &GameTrace::onPayoutBooked);
}

// The events are static and can outlive this component. A handler left behind would be called on
// an object that is gone.
void GameTrace::OnDisable() {
  Base::OnLevelLoaded.Remove(this, &GameTrace::onLevelLoaded);
  Base::OnLevelStarted.Remove(this, &GameTrace::onLevelStarted);
  Base::OnLevelCompleted.Remove(this, &GameTrace::onLevelCompleted);
  Base::OnLevelFailed.Remove(this, &GameTrace::onLevelFailed);
  Base::OnLevelFailedNoContinue.Remove(this, &GameTrace::onLevelFailedNoContinue);
  Base::OnLevelContinue.Remove(this, &GameTrace::onLevelContinue);
  Base::OnGameReset.Remove(this, &GameTrace::onGameReset);
  Base::OnLevelReset.Remove(this, &GameTrace::onLevelReset);
  Base::OnGamePause.Remove(this, &GameTrace::onGamePause);
  Base::OnGameUnPause.Remove(this, &GameTrace::onGameUnPause);
  Base::OnScreenChanged.Remove(this, &GameTrace::onScreenChanged);
  VantrelSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Remove(this, &GameTrace::onRemoteConfigUpdated);
  VantrelSDKSlim::AdsManagerBase::OnAdTrace.Remove(this, &GameTrace::onAdEvent);
  Screen_Shop::OnShopUnlock.Remove(m_ShopUnlockToken);
  VantrelSDKSlim::RateUsPopUp::OnRateUsShown.Remove(this, &GameTrace::onRateUsShown);
  VantrelSDKSlim::CrossPromoVid::OnShown.Remove(this, &GameTrace::onCrossPromoShown);
  VantrelSDKSlim::StorageManagerBase::OnCollectablePayoutBooked.Remove(this, &GameTrace::onPayoutBooked);
}

// Once per payout, when it is decided (booked); the landings that follow are not traced.
void GameTrace::onPayoutBooked(VantrelSDKSlim::Collectable::eCollectableType, int amount) {
  // The reason is read from shared state, not from the event's arguments, so it is right only
  // while the payout is being booked. A payout of 25 without a reason reads "coins +25 unnamed".
  const std::string_view reason = VantrelSDKSlim::Collectable::PayoutReason::Current();
  engine::Log::Trace("coins +" + std::to_string(amount) + " " + std::string(reason.empty() ? "unnamed" : reason));
}

// Needs no component: RunGame hooks it straight to the analytics log. The early return saves
// building the text when tracing is off.
void GameTrace::AnalyticsLine(const sdk::analytics::EventNote& note) {
  if (!engine::Log::TraceEnabled()) return;
  std::string line = "analytics ";
  line.append(note.Service).append(" ").append(note.Name);
  if (!note.Rejected.empty()) line.append(", rejected: ").append(note.Rejected);
  engine::Log::Trace(line);
}

void GameTrace::onRateUsShown(int level) { engine::Log::Trace("rate-us shown " + std::to_string(level)); }

// "ad interstitial shown", "ad reward granted Debug", "ad interstitial skipped min-level".
void GameTrace::onAdEvent(std::string_view line) { engine::Log::Trace("ad " + std::string(line)); }

void GameTrace::onCrossPromoShown() { engine::Log::Trace("cross-promo shown"); }

// Compares with the last reported state, so several changes between two calls come out as one line
// from the oldest to the newest.
void GameTrace::checkState() {
  GameManagerBase* gm = GameManagerBase::Instance();
  if (!gm || gm->GameState == m_LastState) return;
  engine::Log::Trace(std::string("state ") + VantrelSDKSlim::ToString(m_LastState) + " -> " +
                     VantrelSDKSlim::ToString(gm->GameState));
  m_LastState = gm->GameState;
}

void GameTrace::event(const char* name) {
  // Comes first so that a change of state is printed before the event that reports the new state.
  checkState();
  GameManagerBase* gm = GameManagerBase::Instance();
  StorageManager* s = StorageManager::Instance();
  // A missing game manager shows as "?" and a missing store as level 0, so the line is written in
  // either case.
  std::string line = std::string(name) + " state=" + (gm ? VantrelSDKSlim::ToString(gm->GameState) : "?") +
                     " level=" + std::to_string(s ? s->CurrentLevel() : 0);
  engine::Log::Trace(line);
}

// Bots announce nothing here; a choice is noticed when a bot's target differs from the one
// remembered for it.
void GameTrace::traceBotChoices() {
  LevelManager* level = LevelManager::IsInstanceNull() ? nullptr : LevelManager::Instance();
  if (!level) return;
  for (size_t b = 0; b < level->m_Bots.size(); ++b) {
    const Bot* bot = level->m_Bots[b].Get();
    if (!bot) continue;
    // Matched by instance id, not by place in the list, so a new bot in an old slot is not taken
    // for the earlier one.
    auto known = std::find_if(m_BotTargets.begin(), m_BotTargets.end(),
                              [&](const BotTarget& t) { return t.id == bot->GetInstanceID(); });
    if (known == m_BotTargets.end()) {
      // A bot first seen stands where it was put: only its later choices are news.
      m_BotTargets.push_back({bot->GetInstanceID(), bot->m_TargetPosition});
      continue;
    }
    if (known->target == bot->m_TargetPosition) continue;
    // Stored before the tile is sought, so one choice is handled once even if no tile is found.
    known->target = bot->m_TargetPosition;
    // The tile under the chosen place (a bot aims near a tile's centre, never past its edge).
    int tile = -1;
    // The 0 is never compared: while tile is -1 the first platform is taken whatever its distance.
    float best = 0;
    for (size_t i = 0; i < level->m_Platforms.size(); ++i) {
      const Platform* p = level->m_Platforms[i].Get();
      if (!p) continue;
      // Height is left out. For a target at (3, 1, 0), a tile centred at (0, 0, 0) is 3 away and
      // one at (4, 0, 0) is 1 away, so the second wins. On a tie the lower index stays.
      engine::Vec3 d = p->Node()->Position() - bot->m_TargetPosition;
      d.y = 0;
      if (tile < 0 || d.Length() < best) {
        tile = static_cast<int>(i);
        best = d.Length();
      }
    }
    if (tile < 0) continue;
    const Platform* chosen = level->m_Platforms[static_cast<size_t>(tile)].Get();
    // Judged against the correct platforms as they are now, by identity of the object.
    const bool matching = std::any_of(level->m_CorrectPlatforms.begin(), level->m_CorrectPlatforms.end(),
                                      [&](const engine::Ref<Platform>& p) { return p.Get() == chosen; });
    // Bots count from 1 and tiles from 0: the first bot on the first tile is "bot 1 chose tile 0".
    engine::Log::Trace("bot " + std::to_string(b + 1) + " chose tile " + std::to_string(tile) +
                       (matching ? " (matching)" : " (not matching)"));
  }
}

void GameTrace::onScreenChanged(int w, int h) {
  engine::Log::Trace("OnScreenChanged " + std::to_string(w) + "x" + std::to_string(h));
}

// The values in force, in the order the defaults are collected: a run's line is the same per seed.
void GameTrace::onRemoteConfigUpdated(bool i_IsUpdated) {
  using VantrelSDKSlim::RemoteSettingsManager;
  // The values follow in both cases, also after "not updated". Without a manager the line ends
  // after these words.
  std::string line = std::string("remote config ") + (i_IsUpdated ? "updated" : "not updated");
  if (const RemoteSettingsManager* r = RemoteSettingsManager::Instance())
    for (const auto& value : r->m_FirebaseRemoteConfig.Values())
      line += " " + VantrelSDKSlim::FirebaseRemoteConfigBase::KeyOf(value.Value) + "=" +
              VantrelSDKSlim::RemoteConfigValueText(VantrelSDKSlim::FirebaseRemoteConfigBase::CurrentValue(value.Value));
  engine::Log::Trace(line);
}

}  // namespace tilefall
