/*
 * Reads and writes the persisted values by key, and keeps the rules that tie them to the run's
 * counters. Reads pass through getInt, which replaces a value out of range by the key's default,
 * and setters write what they are given, so limits are applied on reading or by the callers that
 * clamp. Coins live either under their own key or as a collectable, as the HUD section decides at
 * each call. Payouts go through a pending amount: booked first, then landed in shares, with
 * leftovers settled at wake-up.
 */
#include "core/StorageManagerBase.h"

#include <algorithm>
#include <cstdint>

#include "core/ConfigSections.h"
#include "core/HUDVariablesEditor.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Time.h"

namespace VantrelSDKSlim {
namespace {

bool UseCollectables() {
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  return hud && hud->IsUseCollectables;
}

// The amount of a collectable never stored yet; 0 when the section or its record is missing.
int InitialValueOf(Collectable::eCollectableType t) {
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  if (!hud) return 0;
  auto it = hud->CollectableData.find(t);
  return it == hud->CollectableData.end() ? 0 : it->second.InitialValue;
}

// Callers do the sum in 64 bits, so it cannot overflow before it is clamped back to an int.
int Clamped(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

}  // namespace

// A missing store, a missing key and a value out of range all give def, which is not itself
// checked. The bad value stays in the store until the next write.
int StorageManagerBase::getInt(std::string_view key, int def, Range range) {
  engine::PreferenceStore* p = engine::PreferenceStore::Current();
  const int v = p ? p->GetInt(key, def) : def;
  return range.Holds(v) ? v : def;
}

void StorageManagerBase::setInt(std::string_view key, int v) {
  if (engine::PreferenceStore* p = engine::PreferenceStore::Current()) p->SetInt(key, v);
}

// A damaged count of -5 reads as 0 and becomes 1; a count at the top of its range is written back
// unchanged.
void StorageManagerBase::increment(std::string_view key, Range range) {
  const int v = getInt(key, 0, range);
  setInt(key, v < range.max ? v + 1 : v);
}

void StorageManagerBase::OnAwakeEvent() {
  Singleton<StorageManager>::OnAwakeEvent();
  // Counted before anything asks for it in this run, so the first launch reads 1 and IsFirstLaunch
  // holds for it.
  increment("GameLaunchCount", kCount);
  // Belongs at wake-up, before this run books payouts: settling while icons are in the air would
  // pay their amount here and again when they land.
  SettlePendingCollectables();
}

void StorageManagerBase::Update() {
  if (InterstitialCoolDownCounter <= 0) return;
  const engine::Time* t = engine::Time::Current();
  m_Timer += t ? t->DeltaTime() : 0.0f;
  // At most one step is taken per frame, so a frame of 3 seconds lowers the counter by 1.
  if (m_Timer > 1.0f) {
    m_Timer = 0;  // the excess is dropped
    --InterstitialCoolDownCounter;
  }
}

int StorageManagerBase::GameLaunchCount() const { return getInt("GameLaunchCount", 0, kCount); }
void StorageManagerBase::SetGameLaunchCount(int v) { setInt("GameLaunchCount", v); }
bool StorageManagerBase::IsGDPRConsentGiven() const { return getInt("IsGDPRConsentGiven", 0) == 1; }
void StorageManagerBase::SetIsGDPRConsentGiven(bool v) { setInt("IsGDPRConsentGiven", v ? 1 : 0); }
int StorageManagerBase::CurrentLevelAttempts() const { return getInt("CurrentLevelAttempts", 0, kCount); }
void StorageManagerBase::SetCurrentLevelAttempts(int v) { setInt("CurrentLevelAttempts", v); }
int StorageManagerBase::TotalAttempts() const { return getInt("TotalAttempts", 0, kCount); }
void StorageManagerBase::SetTotalAttempts(int v) { setInt("TotalAttempts", v); }
int StorageManagerBase::TotalGameWins() const { return getInt("TotalGameWins", 0, kCount); }
void StorageManagerBase::SetTotalGameWins(int v) { setInt("TotalGameWins", v); }
int StorageManagerBase::HighScore() const { return getInt("HighScore", 0, kCount); }
void StorageManagerBase::SetHighScore(int v) { setInt("HighScore", v); }
// The start level is both the default and the lowest level accepted: with a start level of 1, a
// stored -5 reads as 1.
int StorageManagerBase::HighScoreLevel() const { return getInt("HighScoreLevel", DefaultStartlevel, levels()); }
void StorageManagerBase::SetHighScoreLevel(int v) { setInt("HighScoreLevel", v); }
bool StorageManagerBase::IsMusicMuted() const { return getInt("IsMusicMuted", 0) == 1; }
void StorageManagerBase::SetIsMusicMuted(bool v) { setInt("IsMusicMuted", v ? 1 : 0); }
bool StorageManagerBase::IsSFXMuted() const { return getInt("IsSFXMuted", 0) == 1; }
void StorageManagerBase::SetIsSFXMuted(bool v) { setInt("IsSFXMuted", v ? 1 : 0); }
// On until the player turns it off, unlike the mute flags, which default to 0.
bool StorageManagerBase::IsVibrationOn() const { return getInt("IsVibrationOn", 1) == 1; }
void StorageManagerBase::SetIsVibrationOn(bool v) { setInt("IsVibrationOn", v ? 1 : 0); }
int StorageManagerBase::TotalVideosWatched() const { return getInt("TotalVideosWatched", 0, kCount); }
void StorageManagerBase::SetTotalVideosWatched(int v) { setInt("TotalVideosWatched", v); }
int StorageManagerBase::TotalInterstitialsWatched() const { return getInt("TotalInterstitialsWatched", 0, kCount); }
void StorageManagerBase::SetTotalInterstitialsWatched(int v) { setInt("TotalInterstitialsWatched", v); }

int StorageManagerBase::CoinsAmount() const {
  if (UseCollectables()) return GetCollectable(eCollectableType::Coin);
  return getInt("CoinsAmount", 0, kCoins);
}

void StorageManagerBase::SetCoinsAmount(int v) {
  // In this mode the change is announced through OnCollectableAmountChanged, and
  // OnCoinsAmountChanged is not raised here.
  if (UseCollectables()) {
    SetCollectable(eCollectableType::Coin, v);
    return;
  }
  setInt("CoinsAmount", v);
  OnCoinsAmountChanged.Raise(v);
}

void StorageManagerBase::SetCurrentLevel(int v) {
  // Setting the same level again, as on a retry, keeps its attempts. The best level below only
  // rises: with 7 stored, going back to 5 leaves 7.
  if (v != m_CurrentLevel) setInt("CurrentLevelAttempts", 0);
  m_CurrentLevel = v;
  if (HighScoreLevel() < v) setInt("HighScoreLevel", v);
}

void StorageManagerBase::SetCurrentScore(int v) {
  m_CurrentScore = v;
  if (HighScore() < v) setInt("HighScore", v);
}

void StorageManagerBase::SetGameOverSessionAttempts(int v) {
  // Only a rise counts, and as one attempt however large it is; setting the counter back to 0 for
  // a new session adds nothing to the stored totals.
  if (v > m_GameOverSessionAttempts) {
    increment("CurrentLevelAttempts", kCount);
    increment("TotalAttempts", kCount);
    m_IsFirstAttempt = false;
  }
  m_GameOverSessionAttempts = v;
}

void StorageManagerBase::SetGameWonSessionAttempts(int v) {
  // A win adds to the wins alone; the attempt counts are left to the game-over setter.
  if (v > m_GameWonSessionAttempts) {
    m_IsFirstAttempt = false;
    increment("TotalGameWins", kCount);
  }
  m_GameWonSessionAttempts = v;
}

int StorageManagerBase::GetCollectable(eCollectableType t) const {
  // The initial value is only a default for reading and is not written, so until the first write a
  // changed configuration changes the amount.
  return getInt(Collectable::ToString(t), InitialValueOf(t), kCoins);
}

void StorageManagerBase::SetCollectable(eCollectableType t, int amount) {
  // Read before the write, or the change reported would be 0. Going from 10 to 25 raises the event
  // with a change of 15 and an amount of 25.
  int old = GetCollectable(t);
  setInt(Collectable::ToString(t), amount);
  OnCollectableAmountChanged.Raise(t, Clamped(int64_t{amount} - old, INT_MIN, INT_MAX), amount);
}

// A sum saturates at the top of the coins' range; below zero it may go, as spending allows.
void StorageManagerBase::AddCollectable(eCollectableType t, int add) {
  // 999,999,990 plus 20 stops at 1,000,000,000, the most that can be read back.
  SetCollectable(t, Clamped(int64_t{GetCollectable(t)} + add, INT_MIN, kCoins.max));
}

void StorageManagerBase::SubtractCollectable(eCollectableType t, int sub) {
  // Subtracts in 64 bits instead of adding -sub, since the negative of INT_MIN does not fit an
  // int.
  SetCollectable(t, Clamped(int64_t{GetCollectable(t)} - sub, INT_MIN, kCoins.max));
}

namespace {
// A new collectable type needs a case with its own key here; without one it would share the coins'
// pending amount.
std::string_view PendingKey(Collectable::eCollectableType t) {
  switch (t) {
    case Collectable::eCollectableType::Coin: return "CoinPending";
  }
  return "CoinPending";
}
}  // namespace

int StorageManagerBase::PendingCollectable(eCollectableType t) const { return getInt(PendingKey(t), 0, kCoins); }

void StorageManagerBase::BookPendingCollectable(eCollectableType t, int amount) {
  // Bookings add up: 30 pending and 20 booked make 50. An amount of 0 leaves the store alone, yet
  // listeners still hear of the send.
  if (amount != 0) setInt(PendingKey(t), Clamped(int64_t{PendingCollectable(t)} + amount, 0, kCoins.max));
  OnCollectablePayoutBooked.Raise(t, amount);
}

void StorageManagerBase::LandCollectable(eCollectableType t, int amount) {
  const int pending = PendingCollectable(t);
  // With 50 pending, landing 20 leaves 30 pending and adds 20 to the amount. Landing more than was
  // booked stops the pending at 0, while the full amount is still added.
  if (pending != 0 || amount != 0) setInt(PendingKey(t), Clamped(int64_t{pending} - amount, 0, kCoins.max));
  AddCollectable(t, amount);
}

int StorageManagerBase::SettlePendingCollectables() {
  // Only coins are settled, so a further type with its own pending key must be added here too.
  const int pending = PendingCollectable(eCollectableType::Coin);
  if (pending <= 0) return 0;
  LandCollectable(eCollectableType::Coin, pending);
  return pending;
}

void StorageManagerBase::ClearAllPrefs() {
  // Clears the store only: the level, score and session counters held in memory stay, and no
  // change event is raised.
  if (engine::PreferenceStore* p = engine::PreferenceStore::Current()) p->DeleteAll();
}

void StorageManagerBase::OpenPersistentPath() {
  // Does nothing outside development builds.
  if (!engine::Application::IsDevelopmentBuild()) return;
  engine::Application::OpenFolder(engine::Application::PersistentDataPath());
}

}  // namespace VantrelSDKSlim
