// The remote values over the store, the flush, and the one update the manager raises, with the
// analytics manager starting the simulated remote-config service as the game does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/remote/GameDataRemoteSettingsBase.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/TweenManager.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "services/AnalyticsManager.h"

namespace {

namespace fs = std::filesystem;
using VantrelSDKSlim::AnalyticsManager;
using VantrelSDKSlim::FirebaseRemoteConfigBase;
using VantrelSDKSlim::RemoteConfigValueText;
using VantrelSDKSlim::RemoteSettingsManager;

// The fifteen keys with their declared defaults, as the trace shows them.
const std::vector<std::pair<std::string, std::string>> kDeclared = {
    {"ConfigVersion", "\"0.1\""},
    {"MaxContinueAmount", "1"},
    {"ABTestVersion", "\"\""},
    {"IsAdsEnabled", "true"},
    {"IsBannerEnabled", "false"},
    {"IsInterstitialEnabled", "false"},
    {"InterstitalSessionStartEnabled", "false"},
    {"InterstitialLevelCompleteCounter", "0"},
    {"InterstitialLevelFailedCounter", "0"},
    {"InterstitialMinLevel", "0"},
    {"IsRewardVideosEnabled", "true"},
    {"RewardVideoCoolDown", "0"},
    {"InterstitialCoolDown", "0"},
    {"IsTestSuiteEnabled", "false"},
    {"IsRateUsEnabled", "true"},
};

// One raise of the static update event, with the frame count at that moment so the timing test can
// turn it into seconds at 60 frames each.
struct Raised {
  bool updated;
  uint64_t frame;
};

// SetUp prepares only the directory, the log sink and the listener; a test builds its own game
// through Build or Start. Both may be called again within one test for the next case, but they
// leave `raised` and `lines` as they are, so looping tests clear what they check.
class RemoteSettingsTest : public ::testing::Test {
 protected:
  struct Setup {
    bool connected = true;
    std::optional<std::string> remoteFile;  // the file's text; none: no --remote-config
    // Given as both ends of the latency range, so the fetch takes exactly this long.
    float fetchSeconds = 0.5f;
    std::string flushVersion = "1";
  };
  static Setup Unconnected(std::string flushVersion = "1") {
    Setup s;
    s.connected = false;
    s.flushVersion = std::move(flushVersion);
    return s;
  }
  static Setup Serving(std::string text, float fetchSeconds) {
    Setup s;
    s.remoteFile = std::move(text);
    s.fetchSeconds = fetchSeconds;
    return s;
  }

  void SetUp() override {
    // The process id and the test name keep test processes running side by side from overwriting
    // each other's remote.json.
    m_Dir = fs::temp_directory_path() / ("tilefall-remote-settings-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_Dir);
    // The sink is shared by the whole process, so the old one is kept for TearDown. Only Error
    // lines are collected, which lets the tests count refusals without other log output.
    m_OldSink = engine::Log::SetSink([this](engine::eLogLevel level, std::string_view line) {
      if (level == engine::eLogLevel::Error) lines.emplace_back(line);
    });
    // The event is static and outlives the managers. The listener looks up m_Engine when it is
    // called, so it follows the engine that the latest Build put in place.
    m_Token = RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Add([this](bool updated) {
      raised.push_back({updated, m_Engine->FrameCount()});
    });
  }
  void TearDown() override {
    // The listener goes first because it reads m_Engine, which is reset two lines below. The
    // service follows, ahead of the engine it was built on.
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Remove(m_Token);
    m_Service.reset();
    m_Engine.reset();
    engine::Log::SetSink(m_OldSink);
    fs::remove_all(m_Dir);
  }

  // Builds the engine over `prefs` (a fresh store when null) and the two managers, not yet awake.
  void Build(const Setup& s, std::unique_ptr<engine::MemoryPreferenceStore> prefs = nullptr) {
    // The service was built on the old engine, so it has to go before that engine is replaced.
    m_Service.reset();  // no longer the default either
    m_Engine = std::make_unique<engine::Engine>();
    m_Engine->SetPrefs(prefs ? std::move(prefs) : std::make_unique<engine::MemoryPreferenceStore>());
    if (s.connected) {
      fs::path source;
      // Without a file text the path stays empty, which is the case where the fetch never answers.
      if (s.remoteFile) {
        source = m_Dir / "remote.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the service gets the path.
        std::ofstream(source, std::ios::binary) << *s.remoteFile;
      }
      sdk::RemoteConfigSettings timing;
      // Equal ends make the latency fixed: ready at 0.5 s, and with a fetch of 1 s the answer
      // comes at 1.5 s.
      timing.InitLatencySeconds = {0.5f, 0.5f};
      timing.FetchLatencySeconds = {s.fetchSeconds, s.fetchSeconds};
      m_Service = std::make_unique<sdk::RemoteConfigService>(*m_Engine, timing, 1, source);
      // Made the default before the scene loads, because the managers are not handed a service
      // directly.
      sdk::RemoteConfigService::SetDefault(m_Service.get());
    }
    engine::Scene& scene = m_Engine->GetScene();
    scene.CreateNode("AnalyticsManager")->AddComponent<AnalyticsManager>();
    remote = scene.CreateNode("RemoteSettingsManager")->AddComponent<RemoteSettingsManager>();
    // Set before anything reads a value, since the first read can already carry out the flush and
    // compares against this version.
    remote->m_FirebaseRemoteConfig.FlushDeviceConfig = s.flushVersion;
  }
  void Start(const Setup& s, std::unique_ptr<engine::MemoryPreferenceStore> prefs = nullptr) {
    Build(s, std::move(prefs));
    m_Engine->GetScene().Load();
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest whole frame, so a product just under a whole number loses
    // none: 0.75 s gives 45 frames.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) m_Engine->Frame(1.0 / 60.0);
  }
  engine::PreferenceStore& Prefs() { return *m_Engine->Prefs(); }
  FirebaseRemoteConfigBase& Config() { return remote->m_FirebaseRemoteConfig; }
  // Gives the value as text, in which a string keeps its quotes, as in kDeclared. An unknown key
  // gives "?", which equals none of the declared texts.
  std::string Current(std::string_view key) {
    for (const auto& v : Config().Values())
      if (FirebaseRemoteConfigBase::KeyOf(v.Value) == key)
        return RemoteConfigValueText(FirebaseRemoteConfigBase::CurrentValue(v.Value));
    return "?";
  }

  // Owned by the scene. Build points it at the new manager, and it must not be used once that node
  // is destroyed.
  RemoteSettingsManager* remote = nullptr;
  std::vector<Raised> raised;
  std::vector<std::string> lines;
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<sdk::RemoteConfigService> m_Service;

 private:
  fs::path m_Dir;
  engine::Log::Sink m_OldSink;
  engine::EventToken m_Token = 0;
};

// Every remote key stored with a value other than its default.
std::unique_ptr<engine::MemoryPreferenceStore> TunedStore(const std::string& flushStored) {
  auto p = std::make_unique<engine::MemoryPreferenceStore>();
  p->SetString("ConfigVersion", "7.7");
  p->SetInt("MaxContinueAmount", 4);
  p->SetString("ABTestVersion", "B");
  // Booleans are stored as ints. These three default to true, so 0 is the differing value; the
  // four below default to false and take 1.
  for (const char* b : {"IsAdsEnabled", "IsRewardVideosEnabled", "IsRateUsEnabled"}) p->SetInt(b, 0);
  for (const char* b :
       {"IsBannerEnabled", "IsInterstitialEnabled", "InterstitalSessionStartEnabled", "IsTestSuiteEnabled"})
    p->SetInt(b, 1);
  for (const char* n : {"InterstitialLevelCompleteCounter", "InterstitialLevelFailedCounter", "InterstitialMinLevel",
                        "RewardVideoCoolDown", "InterstitialCoolDown"})
    p->SetInt(n, 9);
  p->SetInt("CoinsAmount", 50);  // the player's, never the flush's
  // An empty argument leaves the key out altogether instead of storing an empty string.
  if (!flushStored.empty()) p->SetString("FlushDeviceConfig", flushStored);
  return p;
}

TEST_F(RemoteSettingsTest, AFreshInstallReadsEveryDefaultAndStoresOnlyTheFlushVersion) {
  Start(Unconnected());
  for (const auto& [key, value] : kDeclared) {
    EXPECT_EQ(Current(key), value) << key;
    // Reading a default must not write it back; otherwise the key would look like a stored value
    // from then on.
    EXPECT_FALSE(Prefs().HasKey(key)) << key;
  }
  EXPECT_EQ(Prefs().GetString("FlushDeviceConfig"), "1");
  // The count catches a table that is too short, which the loop below would pass; the assertion
  // inside the loop stops a table that is too long from indexing past kDeclared.
  EXPECT_EQ(Config().Defaults().Count(), kDeclared.size());
  size_t i = 0;
  for (const auto& [key, value] : Config().Defaults()) {
    ASSERT_LT(i, kDeclared.size());
    EXPECT_EQ(key, kDeclared[i].first) << "collected in the fixed order";
    EXPECT_EQ(RemoteConfigValueText(value), kDeclared[i].second) << key;
    ++i;
  }
}

TEST_F(RemoteSettingsTest, TheFlushDeletesEveryRemoteKeyOnceWhenTheBuildsVersionDiffers) {
  struct Case {
    const char* stored;  // "" : none stored
    const char* build;
    bool flushed;
  };
  // Versions are compared for being different, and a missing one counts as different. For "1"
  // against "2" the fifteen keys go, MaxContinueAmount reads 1 instead of the stored 4, and "2" is
  // stored. For "2" against "2" the tuned values stay.
  const Case cases[] = {{"1", "1", false}, {"", "1", true}, {"1", "2", true}, {"2", "2", false}, {"-1", "1", true}};
  for (const Case& c : cases) {
    raised.clear();
    Start(Unconnected(c.build), TunedStore(c.stored));
    const std::string label = std::string(c.stored) + " -> " + c.build;
    for (const auto& [key, value] : kDeclared) {
      // TunedStore holds all fifteen keys, so a key is present after the start exactly when no
      // flush took place.
      EXPECT_EQ(Prefs().HasKey(key), !c.flushed) << label << ": " << key;
      if (c.flushed) {
        EXPECT_EQ(Current(key), value) << label << ": " << key;
      }
    }
    EXPECT_EQ(Prefs().GetString("FlushDeviceConfig"), c.build) << label;
    EXPECT_EQ(Prefs().GetInt("CoinsAmount"), 50) << label;
    const auto* maxContinue = Config().Defaults().Find("MaxContinueAmount");
    ASSERT_NE(maxContinue, nullptr);
    // Without a flush the table holds the stored 4 and not the declared 1, because the defaults
    // are collected from the values as they read at that time.
    EXPECT_EQ(RemoteConfigValueText(*maxContinue), c.flushed ? "1" : "4")
        << label << ": the defaults hold what was in force";
    EXPECT_EQ(Config().Defaults().Count(), kDeclared.size()) << label;
  }
}

TEST_F(RemoteSettingsTest, AReaderBeforeTheManagersStartUpAlreadySeesTheFlushedValues) {
  // The stored "0" differs from the build's "1", so a flush is due, but the scene is not loaded
  // yet. The read below has to perform it by itself to give 1 instead of the stored 4.
  Build(Unconnected(), TunedStore("0"));
  // As the ads and game managers do: they wake before the remote settings manager.
  EXPECT_EQ(Config().MaxContinueAmount.Value(), 1);
  // Both cool-downs were stored as 9, which would make this true had the flush not removed them.
  EXPECT_FALSE(Config().IsInterstitialTimeBased());
  EXPECT_FALSE(Prefs().HasKey("InterstitialCoolDown"));
  m_Engine->GetScene().Load();
  EXPECT_EQ(Config().MaxContinueAmount.Value(), 1) << "the start-up does not flush a second time";
  // A value set after the start-up has to last through the next six frames; a late flush would
  // bring back 1.
  Config().MaxContinueAmount.SetValue(3);
  Seconds(0.1);
  EXPECT_EQ(Config().MaxContinueAmount.Value(), 3);
}

TEST_F(RemoteSettingsTest, CollectingTheDefaultsAgainTakesTheValuesInForceNow) {
  Start(Unconnected());
  Config().MaxContinueAmount.SetValue(6);
  // Collecting again replaces the entries under their keys: the count stays at fifteen while
  // MaxContinueAmount goes from 1 to 6.
  Config().SetDefaults();
  EXPECT_EQ(Config().Defaults().Count(), kDeclared.size());
  EXPECT_EQ(RemoteConfigValueText(*Config().Defaults().Find("MaxContinueAmount")), "6");
}

TEST(FirebaseValues, ABoolReadsTrueOnlyForAStoredOne) {
  struct Case {
    std::optional<int> stored;
    bool fallback;
    bool reads;
  };
  // The fallback counts only when no key is stored. A stored 2 or -1 reads false even with a
  // fallback of true, so the test is for exactly 1 and not for nonzero.
  const Case cases[] = {{1, false, true},  {2, true, false},           {0, true, false},
                        {-1, true, false}, {std::nullopt, true, true}, {std::nullopt, false, false}};
  engine::MemoryPreferenceStore store;
  // This test has no engine to supply a store, so it puts its own in the global slot. The previous
  // one goes back at the end, because the local store dies with the test.
  engine::PreferenceStore* before = engine::PreferenceStore::Current();
  engine::PreferenceStore::SetCurrent(&store);
  for (const Case& c : cases) {
    store.DeleteAll();
    if (c.stored) store.SetInt("Flag", *c.stored);
    FirebaseRemoteConfigBase::FirebaseBoolValue flag("Flag", c.fallback);
    EXPECT_EQ(flag.Value(), c.reads) << (c.stored ? std::to_string(*c.stored) : "none") << " / " << c.fallback;
  }
  FirebaseRemoteConfigBase::FirebaseBoolValue flag("Flag", false);
  flag.SetToDefaultValue(true, false);
  store.DeleteAll();
  EXPECT_TRUE(flag.Value());
  EXPECT_FALSE(store.HasKey("Flag")) << "a new default alone writes nothing";
  flag.SetToDefaultValue(false, true);
  // With a second argument of true the new default is written as well, false being stored as 0.
  // The fallback of -5 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("Flag", -5), 0);
  engine::PreferenceStore::SetCurrent(before);
}

TEST_F(RemoteSettingsTest, InterstitialsAreTimeBasedWhenEitherCoolDownIsAboveZero) {
  Start(Unconnected());
  struct Case {
    int rewardVideo, interstitial;
    bool timeBased;
  };
  // One cool-down above zero is enough, and a negative one counts like zero: {-1, 5} is
  // time-based, {-1, 0} is not.
  const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {-1, 0, false}, {-3, -2, false}, {-1, 5, true}};
  for (const Case& c : cases) {
    Config().RewardVideoCoolDown.SetValue(c.rewardVideo);
    Config().InterstitialCoolDown.SetValue(c.interstitial);
    EXPECT_EQ(Config().IsInterstitialTimeBased(), c.timeBased) << c.rewardVideo << ", " << c.interstitial;
  }
}

// Ready 0.5 s after start, then the fetch or the 3 s time-out.
TEST_F(RemoteSettingsTest, TheUpdateIsRaisedOnceByWhicheverOfFetchAndTimeOutComesFirst) {
  struct Case {
    const char* name;
    Setup setup;
    std::optional<bool> updated;  // none: never raised
    double atSeconds;
  };
  const std::string good = R"({"IsInterstitialEnabled": true})";
  // The time-out runs from readiness, so it falls at 0.5 + 3 = 3.5 s. A fetch of 1 s answers at
  // 1.5 s and wins; one of 5 s would answer at 5.5 s, after the time-out has raised false, and
  // must not raise again. A broken file still answers after the fetch latency, so its false comes
  // at 1.5 s.
  const Case cases[] = {
      {"the fetch lands first", Serving(good, 1), true, 1.5},
      {"the fetch lands after the time-out", Serving(good, 5), false, 3.5},
      {"no file: the fetch never answers", Setup(), false, 3.5},
      {"a broken file answers no at once", Serving("{", 1), false, 1.5},
      {"nothing of the file is usable", Serving(R"({"IsAdsEnabled": "off"})", 1), false, 1.5},
      {"no service connected", Unconnected(), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    raised.clear();
    Start(c.setup);
    // Counted from after the load, so the difference covers just the frames run by Seconds.
    const uint64_t start = m_Engine->FrameCount();
    // Twelve seconds go well past the latest possible answer at 5.5 s, so a second raise would
    // show in the size check.
    Seconds(12);
    if (!c.updated) {
      EXPECT_TRUE(raised.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(raised.size(), 1u) << c.name;
    EXPECT_EQ(raised[0].updated, *c.updated) << c.name;
    const double at = static_cast<double>(raised[0].frame - start) / 60.0;
    // The tolerance of 0.1 s is six frames.
    EXPECT_NEAR(at, c.atSeconds, 0.1) << c.name;
    EXPECT_TRUE(remote->m_IsFirebaseRemoteCalled) << c.name;
  }
}

TEST_F(RemoteSettingsTest, TheTimeOutSurvivesAGameResetsKillingOfTweens) {
  // With no file the fetch never answers, which leaves the time-out as the sole source of the
  // event.
  Start(Setup());
  Seconds(1);
  // At 1 s the service has been ready for half a second and the time-out is running, due at 3.5 s.
  // It must not depend on a tween, or it would be lost here.
  engine::TweenManager::Current()->KillAll();
  Seconds(3);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_FALSE(raised[0].updated);
}

TEST_F(RemoteSettingsTest, AManagerGoneBeforeTheAnswersHearsNothingAndRaisesNothing) {
  Start(Serving(R"({"MaxContinueAmount": 3})", 1));
  Seconds(0.75);  // ready, fetch under way
  // The fetch is due at 1.5 s and the time-out at 3.5 s, so both are pending when the manager
  // goes. The listener sits on the static event and would still hear a raise from either.
  m_Engine->GetScene().Destroy(remote->Node());
  Seconds(6);
  EXPECT_TRUE(raised.empty());
}

TEST_F(RemoteSettingsTest, AFetchedValueOfTheWrongTypeKeepsItsValueWithOneLine) {
  struct Case {
    std::string file;
    const char* key;
    const char* reads;
    size_t lines;
  };
  // A number may come as text if the whole text is a number: "3" passes, "3x" does not. 2.5 is not
  // whole and 3000000000 is above the int maximum of 2147483647, while -2147483648 just fits. A
  // boolean takes true or "true" but not 1, and a string takes only a JSON string. An unknown key
  // is passed over without a line.
  const Case cases[] = {
      {R"({"MaxContinueAmount": 3})", "MaxContinueAmount", "3", 0},
      {R"({"MaxContinueAmount": "3"})", "MaxContinueAmount", "3", 0},
      {R"({"MaxContinueAmount": "3x"})", "MaxContinueAmount", "1", 1},
      {R"({"MaxContinueAmount": 2.5})", "MaxContinueAmount", "1", 1},
      {R"({"MaxContinueAmount": 3000000000})", "MaxContinueAmount", "1", 1},
      {R"({"MaxContinueAmount": -2147483648})", "MaxContinueAmount", "-2147483648", 0},
      {R"({"MaxContinueAmount": true})", "MaxContinueAmount", "1", 1},
      {R"({"IsBannerEnabled": true})", "IsBannerEnabled", "true", 0},
      {R"({"IsBannerEnabled": "true"})", "IsBannerEnabled", "true", 0},
      {R"({"IsBannerEnabled": 1})", "IsBannerEnabled", "false", 1},
      {R"({"ConfigVersion": "0.2"})", "ConfigVersion", "\"0.2\"", 0},
      {R"({"ConfigVersion": 0.2})", "ConfigVersion", "\"0.1\"", 1},
      {R"({"ConfigVersion": {"v": 1}})", "ConfigVersion", "\"0.1\"", 1},
      {R"({"SomeLaterKey": 5, "IsBannerEnabled": true})", "IsBannerEnabled", "true", 0},
  };
  for (const Case& c : cases) {
    lines.clear();
    raised.clear();
    Start(Serving(c.file, 0.5f));
    // The fetch lands at 1 s, so this stops after the answer and well before the time-out at 3.5
    // s.
    Seconds(1.5);
    EXPECT_EQ(Current(c.key), c.reads) << c.file;
    EXPECT_EQ(lines.size(), c.lines) << c.file;
    // The line count above is only an EXPECT, so the test goes on after a mismatch; the emptiness
    // check keeps lines[0] valid.
    if (c.lines == 1 && !lines.empty()) {
      EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
    }
    ASSERT_EQ(raised.size(), 1u) << c.file;
    // A refused case names a single key, so nothing usable remains and the event carries false.
    EXPECT_EQ(raised[0].updated, c.lines == 0) << c.file;
  }
}

// A block of game data overwritten from a text, as a remote value could carry it.
struct Tuning : VantrelSDKSlim::GameDataRemoteSettings<Tuning> {
  int Bots = 3;
  float Speed = 1.5f;
  std::string Name = "base";
  // Left out of TF_FIELDS, so it is neither read from a text nor written to one; it only counts
  // the loads.
  int loads = 0;
  void LoadFromGameConfiguration() override {
    ++loads;
    // Differs from the initial 3, so a test can tell that the configuration was loaded and whether
    // a text then changed it.
    Bots = 4;
  }
  TF_FIELDS(Bots, Speed, Name)
  TF_RANGES(TF_RANGE(Bots, 0, 16), TF_RANGE(Speed, 0, 10))
};

TEST(GameDataRemoteSettings, ATextOverwritesTheFieldsItNamesOrNothingAtAll) {
  std::vector<std::string> errors;
  auto old = engine::Log::SetSink([&](engine::eLogLevel level, std::string_view line) {
    if (level == engine::eLogLevel::Error) errors.emplace_back(line);
  });
  struct Case {
    const char* text;
    int bots;
    float speed;
    const char* name;
    bool refused;
  };
  // The configuration loads first, giving Bots 4, Speed 1.5 and Name "base", and the text goes
  // over that. In the third case 7 is within the range of Bots, but Speed 99 is above 10 and
  // refuses the whole text, so Bots stays 4. The unknown "Later" is skipped.
  const Case cases[] = {
      {R"({"Speed": 2})", 4, 2, "base", false},
      {R"({"Name": "remote", "Later": [1]})", 4, 1.5f, "remote", false},
      {R"({"Bots": 7, "Speed": 99})", 4, 1.5f, "base", true},
      {R"({"Bots": "many"})", 4, 1.5f, "base", true},
      {R"({"Bots": 7,)", 4, 1.5f, "base", true},
  };
  for (const Case& c : cases) {
    errors.clear();
    Tuning t;
    const std::string text = c.text;
    t.Init(&text, [] {});
    EXPECT_EQ(t.loads, 1) << c.text;
    EXPECT_EQ(t.Bots, c.bots) << c.text;
    EXPECT_EQ(t.Speed, c.speed) << c.text;
    EXPECT_EQ(t.Name, c.name) << c.text;
    EXPECT_EQ(errors.size(), c.refused ? 1u : 0u) << c.text;
  }
  Tuning t;
  t.Init(nullptr, {});
  EXPECT_EQ(t.Bots, 4) << "no text: only the configuration";
  Tuning copy;
  // This copy never ran Init, so its Bots would be 3; the 4 in the compact text can only have come
  // through the pretty one.
  copy.SetSettingsJsonParsedPretty(t.SettingsJsonParsedPretty());
  EXPECT_EQ(copy.SettingsJsonParsedNonPretty(), R"({"Bots":4,"Speed":1.5,"Name":"base"})");
  // The sink refers to the local `errors`, so it must be replaced before that vector goes.
  engine::Log::SetSink(old);
}

}  // namespace
