// Stored values as a player's device may hold them after any damage or any older version: random
// keys, types and values in an in-memory store, then the storage manager starting over them as
// the game does and playing through levels, wins, losses and coins. The stored values are never
// trusted: nothing may crash, overflow or read out of bounds, and a win moves the level on.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ConfigSections.h"
#include "core/HUDVariablesEditor.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"

namespace {

using VantrelSDKSlim::StorageManager;
using Coin = VantrelSDKSlim::Collectable::eCollectableType;

// The keys the storage manager reads; a fuzzed key may be anything else too.
const char* const kKeys[] = {"GameLaunchCount", "IsGDPRConsentGiven", "CurrentLevelAttempts", "TotalAttempts",
                             "TotalGameWins", "HighScore", "HighScoreLevel", "CoinsAmount", "Coin", "IsMusicMuted",
                             "IsSFXMuted", "IsVibrationOn", "TotalVideosWatched", "TotalInterstitialsWatched",
                             "ExtendedVariablePersistent", "CoinPending"};

int AnInt(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray({INT_MIN, INT_MIN + 1, -1, 0, 1, 2, INT_MAX - 1, INT_MAX});
    case 1: return in.ConsumeIntegralInRange(-3, 100);
    default: return in.ConsumeIntegral<int>();
  }
}

void Store(FuzzedDataProvider& in, engine::PreferenceStore& prefs) {
  const std::string key = in.ConsumeBool() ? std::string(in.PickValueInArray(kKeys)) : in.ConsumeRandomLengthString(24);
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: prefs.SetFloat(key, in.ConsumeFloatingPoint<float>()); break;
    case 1: prefs.SetString(key, in.ConsumeRandomLengthString(16)); break;
    case 2: prefs.DeleteKey(key); break;
    default: prefs.SetInt(key, AnInt(in)); break;
  }
}

void ReadEverything(const StorageManager& s) {
  unsigned sum = 0;
  for (int v : {s.GameLaunchCount(), int(s.IsGDPRConsentGiven()), s.CurrentLevelAttempts(), s.TotalAttempts(),
                s.TotalGameWins(), s.HighScore(), s.HighScoreLevel(), s.CoinsAmount(), int(s.IsMusicMuted()),
                int(s.IsSFXMuted()), int(s.IsVibrationOn()), s.TotalVideosWatched(), s.TotalInterstitialsWatched(),
                s.CurrentLevel(), s.CurrentScore(), int(s.IsFirstAttempt()), int(s.IsFirstLaunch()),
                s.GetCollectable(Coin::Coin), s.PendingCollectable(Coin::Coin), s.ExtendedVariablePersistent()})
    sum += static_cast<unsigned>(v);
  volatile unsigned sink = sum;
  (void)sink;
}

// What the game itself passes: rewards, prices and scores. Only the stored values are wild.
int AnAmount(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange(0, 100000); }

[[noreturn]] void Fault(const char* what, int got, int wanted) {
  std::fprintf(stderr, "storage: %s: %d, wanted %d\n", what, got, wanted);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::eLogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  engine::MemoryPreferenceStore prefs;
  for (int n = in.ConsumeIntegralInRange(0, 24); n > 0; --n) Store(in, prefs);
  VantrelSDKSlim::HUDVariablesEditor hud;
  hud.IsUseCollectables = in.ConsumeBool();
  hud.CollectableData[Coin::Coin].InitialValue = AnInt(in);
  VantrelSDKSlim::ConfigSections::Publish(hud);
  engine::PreferenceStore::SetCurrent(&prefs);
  {
    engine::Scene scene;
    engine::Scene::SetCurrent(&scene);
    scene.Load();
    // Start-up as the game does it: the manager wakes (a launch), the level comes from the store.
    StorageManager* s = scene.CreateNode("StorageManager")->AddComponent<StorageManager>();
    s->DefaultStartlevel = in.ConsumeIntegralInRange(0, 3);
    s->SetCurrentLevel(s->HighScoreLevel());
    ReadEverything(*s);
    while (in.remaining_bytes() > 0) {
      switch (in.ConsumeIntegralInRange(0, 10)) {
        case 0: {  // a win
          if (s->CurrentLevel() == INT_MAX) break;  // no level follows
          s->SetGameWonSessionAttempts(s->GameWonSessionAttempts() + 1);
          const int next = s->CurrentLevel() + 1;
          s->SetCurrentLevel(next);
          if (s->CurrentLevel() != next) Fault("the level after a win", s->CurrentLevel(), next);
          if (s->HighScoreLevel() < next) Fault("the stored level below the level played", s->HighScoreLevel(), next);
          break;
        }
        case 1: s->SetGameOverSessionAttempts(s->GameOverSessionAttempts() + 1); break;  // a loss
        case 2: s->SetCurrentLevel(std::max(s->CurrentLevel() - 1, s->DefaultStartlevel)); break;
        case 3: s->AddCollectable(Coin::Coin, AnAmount(in)); break;
        case 4: s->SubtractCollectable(Coin::Coin, AnAmount(in)); break;
        case 5: s->SetCoinsAmount(AnAmount(in)); break;
        case 6: s->SetCurrentScore(AnAmount(in)); break;
        case 7: Store(in, prefs); break;  // the store changes under the manager
        case 8: s->ClearAllPrefs(); break;
        case 9: {  // coins sent, then landing: stored + pending gains exactly the amount
          const int a = AnAmount(in);
          auto held = [&] { return int64_t{s->GetCollectable(Coin::Coin)} + s->PendingCollectable(Coin::Coin); };
          // Exact only while both stored values are ones the game writes, far from the top.
          auto plain = [&](const char* key) {
            return prefs.HasKey(key) && prefs.GetInt(key, -1) >= 0 && prefs.GetInt(key, -1) <= 500'000'000;
          };
          const bool exact = plain("Coin") && (!prefs.HasKey("CoinPending") || plain("CoinPending"));
          const int64_t before = held();
          s->BookPendingCollectable(Coin::Coin, a);
          if (exact && held() != before + a) Fault("stored + pending after a send", int(held()), int(before + a));
          s->LandCollectable(Coin::Coin, a);
          if (exact && held() != before + a) Fault("stored + pending after the landing", int(held()), int(before + a));
          if (s->SettlePendingCollectables() < 0 || s->PendingCollectable(Coin::Coin) != 0)
            Fault("pending after settling", s->PendingCollectable(Coin::Coin), 0);
          break;
        }
        default: ReadEverything(*s); break;
      }
    }
    ReadEverything(*s);
    engine::Scene::SetCurrent(nullptr);
  }
  engine::PreferenceStore::SetCurrent(nullptr);
  VantrelSDKSlim::ConfigSections::WithdrawAll();
  return 0;
}
