// The simulated remote-config service: what a fetch serves from its file, what it refuses, and
// that every answer comes on the main thread, per seed, and only to an owner still alive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SdkFixture.h"
#include "engine/assets/JsonSerializer.h"
#include "engine/platform/Log.h"
#include "sdk/remoteconfig/RemoteConfigService.h"

namespace sdk::testing {
namespace {

namespace fs = std::filesystem;

// Each pair is the shortest and then the longest latency in seconds. Equal ends leave no spread,
// so a test can count on the exact delay.
RemoteConfigSettings Timing(float initMin, float initMax, float fetchMin, float fetchMax) {
  RemoteConfigSettings s;
  s.InitLatencySeconds = {initMin, initMax};
  s.FetchLatencySeconds = {fetchMin, fetchMax};
  return s;
}

// Gives each test its own directory for config files and collects the error lines logged while it
// runs, so that a test can count them.
class RemoteConfigServiceTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // The process id and the test name keep runs that go on side by side out of each other's
    // files.
    m_Dir = fs::temp_directory_path() / ("tilefall-remote-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    // The sink holds this, so TearDown has to put the old one back before the fixture is
    // destroyed. Lines below or above the Error level are not kept.
    m_OldSink = engine::Log::SetSink([this](engine::eLogLevel level, std::string_view line) {
      if (level == engine::eLogLevel::Error) lines.emplace_back(line);
    });
  }
  void TearDown() override {
    engine::Log::SetSink(m_OldSink);
    fs::remove_all(m_Dir);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path p = m_Dir / name;
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // path is returned. An existing file of that name is overwritten.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // One fetch, settled: what the completion said (nothing when it never came).
  std::optional<bool> FetchOnce(RemoteConfigService& service, int periodHours = 0) {
    // Three outcomes are kept apart: true or false is what the completion said, and an empty
    // optional means it was not called. The completion writes to this local by reference, so it
    // has to run within Settle.
    std::optional<bool> answer;
    EXPECT_TRUE(service.Fetch(listener, periodHours, [&](bool fetched) { answer = fetched; }));
    Settle();
    return answer;
  }

  std::vector<std::string> lines;
  fs::path m_Dir;

 private:
  engine::Log::Sink m_OldSink;
};

TEST_F(RemoteConfigServiceTest, AFileThatCannotServeIsOneLineAndTheServedValuesStay) {
  struct Case {
    const char* name;
    std::string text;
    bool write;        // false: the file is removed
    const char* said;  // a part of the one line
  };
  // Builds 70 objects, one inside the other, around the number 1. The text is well formed, so only
  // its depth can get it refused.
  std::string deep;
  for (int i = 0; i < 70; ++i) deep += "{\"a\":";
  deep += "1";
  for (int i = 0; i < 70; ++i) deep += "}";
  const Case cases[] = {
      {"missing", "", false, "no such file"},
      {"not JSON", "IsAdsEnabled = false", true, "syntax error"},
      {"cut short", "{\"IsAdsEnabled\": fal", true, "line 1"},
      {"a list", "[1, 2]", true, "expected an object of keys and values, got a list"},
      {"a number", "7", true, "expected an object of keys and values, got 7"},
      {"nested too deep", deep, true, "nested deeper than"},
      {"a number too large", "{\"InterstitialCoolDown\": 1e999}", true, "number overflow"},
  };
  for (const Case& c : cases) {
    lines.clear();
    const fs::path path = Write("remote.json", R"({"IsAdsEnabled": false})");
    RemoteConfigService service(*m_Engine, Timing(0, 0, 0.1f, 0.1f), 1, path);
    // The default is true and the file says false. After the failed second fetch a reading of
    // false therefore proves that the fetched value stayed, since falling back to the default
    // would give true.
    service.SetDefaults({{"IsAdsEnabled", true}});
    ASSERT_EQ(FetchOnce(service), std::optional<bool>(true)) << c.name;
    if (c.write)
      Write("remote.json", c.text);
    else
      fs::remove(path);
    EXPECT_EQ(FetchOnce(service), std::optional<bool>(false)) << c.name;
    // The lines were cleared before the first fetch, so this count also requires that the good
    // fetch logged no error.
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.said), std::string::npos) << c.name << ": " << lines[0];
    EXPECT_NE(lines[0].find(path.string()), std::string::npos) << "names the file: " << lines[0];
    EXPECT_EQ(service.GetValue("IsAdsEnabled").AsBool(), std::optional<bool>(false)) << c.name;
  }
}

TEST_F(RemoteConfigServiceTest, AValueThatIsNotAScalarIsLeftOutWithOneLineAndTheRestIsServed) {
  const fs::path path = Write("mixed.json", R"({"A": {"x": 1}, "B": [1], "C": null, "D": "text", "E": 2, "F": true})");
  RemoteConfigService service(*m_Engine, Timing(0, 0, 0.1f, 0.1f), 1, path);
  EXPECT_EQ(FetchOnce(service), std::optional<bool>(true));
  EXPECT_EQ(lines.size(), 3u) << "one line each for A, B and C";
  // No defaults were set, so a key that was left out has neither a remote nor a default value and
  // reports Static.
  for (const char* left : {"A", "B", "C"}) EXPECT_EQ(service.GetValue(left).Source, eRemoteValueSource::Static) << left;
  EXPECT_EQ(service.GetValue("D").AsString(), std::optional<std::string>("text"));
  EXPECT_EQ(service.GetValue("E").AsInteger(), std::optional<long long>(2));
  EXPECT_EQ(service.GetValue("F").AsBool(), std::optional<bool>(true));
}

TEST_F(RemoteConfigServiceTest, TheFetchedValueComesBeforeTheDefaultAndNewDefaultsReplaceOldOnes) {
  const fs::path path = Write("c.json", R"({"Served": 5})");
  RemoteConfigService service(*m_Engine, Timing(0, 0, 0.1f, 0.1f), 1, path);
  // Served is in both the defaults and the file, while Old is only in this first set, so the
  // second SetDefaults shows both precedence and replacement.
  service.SetDefaults({{"Served", 1}, {"Old", "x"}});
  EXPECT_EQ(service.GetValue("Served").Source, eRemoteValueSource::Default);
  ASSERT_EQ(FetchOnce(service), std::optional<bool>(true));
  service.SetDefaults({{"Served", 2}, {"New", "y"}});
  EXPECT_EQ(service.GetValue("Served").Source, eRemoteValueSource::Remote);
  EXPECT_EQ(service.GetValue("Served").AsInteger(), std::optional<long long>(5));
  EXPECT_EQ(service.GetValue("Old").Source, eRemoteValueSource::Static) << "a default given before is gone";
  EXPECT_EQ(service.GetValue("New").AsString(), std::optional<std::string>("y"));
}

TEST_F(RemoteConfigServiceTest, WithoutAFileTheServiceIsReadyButAFetchNeverAnswers) {
  RemoteConfigService service(*m_Engine, Timing(0.2f, 0.2f, 0.1f, 0.1f), 1, {});
  bool ready = false;
  ASSERT_TRUE(service.Initialize(listener, [&] { ready = true; }));
  Settle();
  EXPECT_TRUE(ready);
  EXPECT_TRUE(service.IsInitialized());
  // FetchOnce also expects Fetch to return true, so the request is accepted here and yet its
  // completion is not called. That differs from an answer of false.
  EXPECT_EQ(FetchOnce(service), std::nullopt);
  // 600 frames of 1/60 s are ten virtual seconds, far past the 0.1 s fetch latency, so a late
  // answer would have had time to land.
  Frames(600);
  EXPECT_EQ(m_Engine->GetDispatcher().PendingCount(), 0u) << "nothing is left waiting either";
  EXPECT_TRUE(lines.empty());
}

TEST_F(RemoteConfigServiceTest, AFetchWithinThePeriodServesWhatItHasAndSaysNothingNew) {
  const fs::path path = Write("p.json", R"({"V": 1})");
  struct Case {
    int periodHours;
    std::optional<bool> second;
    long long served;
  };
  // With a period of 0 the second fetch reads the rewritten file, answers true and serves 2. With
  // 6 hours it falls within the period, answers false and keeps serving 1.
  const Case cases[] = {{0, true, 2}, {6, false, 1}};
  for (const Case& c : cases) {
    // The case before left V at 2, so the file is put back. The service is new for each case too,
    // so no earlier fetch counts towards its period.
    Write("p.json", R"({"V": 1})");
    RemoteConfigService service(*m_Engine, Timing(0, 0, 0.1f, 0.1f), 1, path);
    ASSERT_EQ(FetchOnce(service, c.periodHours), std::optional<bool>(true));
    Write("p.json", R"({"V": 2})");
    EXPECT_EQ(FetchOnce(service, c.periodHours), c.second) << c.periodHours;
    EXPECT_EQ(service.GetValue("V").AsInteger(), std::optional<long long>(c.served)) << c.periodHours;
  }
}

TEST(RemoteValue, TypedReadsTakeOnlyTheirOwnKindOrAStringThatIsWhollyOne) {
  struct Case {
    engine::JsonValue value;
    std::optional<long long> integer;
    std::optional<bool> boolean;
    std::optional<std::string> text;
  };
  // A string converts only when its whole text is the value: "12" reads as 12, but "12abc" and "
  // 12" do not. Numbers that do not fit a long long give no integer, whether written as text or as
  // an unsigned value, and the number 1 is not taken as a boolean.
  const Case cases[] = {
      {12, 12, std::nullopt, std::nullopt},
      {-3, -3, std::nullopt, std::nullopt},
      {"12", 12, std::nullopt, "12"},
      {"12abc", std::nullopt, std::nullopt, "12abc"},
      {" 12", std::nullopt, std::nullopt, " 12"},
      {"", std::nullopt, std::nullopt, ""},
      {"99999999999999999999", std::nullopt, std::nullopt, "99999999999999999999"},
      {18446744073709551615ull, std::nullopt, std::nullopt, std::nullopt},
      {2.5, std::nullopt, std::nullopt, std::nullopt},
      {true, std::nullopt, true, std::nullopt},
      {"false", std::nullopt, false, "false"},
      {"yes", std::nullopt, std::nullopt, "yes"},
      {1, 1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const RemoteValue v{eRemoteValueSource::Remote, c.value};
    EXPECT_EQ(v.AsInteger(), c.integer) << c.value.dump();
    EXPECT_EQ(v.AsBool(), c.boolean) << c.value.dump();
    EXPECT_EQ(v.AsString(), c.text) << c.value.dump();
  }
  const RemoteValue longText{eRemoteValueSource::Remote, std::string(500, 'x')};
  EXPECT_LT(longText.Describe().size(), 80u) << "an error line stays short";
}

TEST_F(RemoteConfigServiceTest, TheSeedFixesWhenTheAnswersLand) {
  const fs::path path = Write("s.json", R"({"V": 1})");
  // Runs one initialisation and four fetches on a new service and returns the frames their answers
  // landed in, counted from the first answer. Landings at frames 40, 47 and 60 would come back as
  // 0, 7 and 20, which makes runs started at different frames comparable.
  auto frames = [&](uint64_t seed) {
    RemoteConfigService service(*m_Engine, Timing(0.1f, 2, 0.1f, 2), seed, path);
    std::vector<uint64_t> at;
    service.Initialize(listener, [&] { at.push_back(m_Engine->FrameCount()); });
    for (int i = 0; i < 4; ++i) service.Fetch(listener, 0, [&](bool) { at.push_back(m_Engine->FrameCount()); });
    Settle();
    EXPECT_EQ(at.size(), 5u);
    const uint64_t first = at.empty() ? 0 : at.front();
    for (uint64_t& f : at) f -= first;  // the engine's frames go on between runs
    return at;
  };
  const auto base = frames(1);
  EXPECT_EQ(frames(1), base);
  EXPECT_NE(frames(2), base);
}

TEST_F(RemoteConfigServiceTest, AnswersComeOnTheMainThreadAndOnlyToOwnersStillAlive) {
  const fs::path path = Write("t.json", R"({"V": 1})");
  RemoteConfigService service(*m_Engine, Timing(0, 0.05f, 0, 0.05f), 5, path);
  Listener* doomed = AddListener("doomed");
  std::vector<std::thread::id> threads;
  int doomedHeard = 0;
  // Both owners fetch in turn from one service, so the answers to be dropped are mixed with those
  // that must arrive.
  for (int i = 0; i < 50; ++i) {
    service.Fetch(listener, 0, [&](bool) { threads.push_back(std::this_thread::get_id()); });
    service.Fetch(doomed, 0, [&](bool) { ++doomedHeard; });
  }
  // No frame has run since the fetches were made, so none of the fifty answers for this owner has
  // been delivered yet.
  m_Engine->GetScene().Destroy(doomed->Node());
  Settle();
  ASSERT_EQ(threads.size(), 50u);
  for (const std::thread::id& t : threads) EXPECT_EQ(t, std::this_thread::get_id());
  EXPECT_EQ(doomedHeard, 0);
}

TEST_F(RemoteConfigServiceTest, AnEngineThatGoesWithFetchesUnderWayStopsTheServiceCleanly) {
  const fs::path path = Write("g.json", R"({"V": 1})");
  // The latency is fixed at five seconds and only two frames follow, so all twenty fetches are
  // still unanswered when the engine is destroyed.
  auto service = std::make_unique<RemoteConfigService>(*m_Engine, Timing(0, 0, 5, 5), 1, path);
  int heard = 0;
  for (int i = 0; i < 20; ++i) service->Fetch(listener, 0, [&](bool) { ++heard; });
  Frames(2);
  m_Engine.reset();
  EXPECT_TRUE(service->Stopped());
  EXPECT_FALSE(service->Fetch(listener, 0, [&](bool) { ++heard; }));
  // The count is checked after the service is gone as well, so a completion called from its
  // destructor would also be caught.
  service.reset();
  EXPECT_EQ(heard, 0);
}

TEST(RemoteConfigSettings, ALongestLatencyBelowTheShortestIsRefusedByName) {
  struct Case {
    RemoteConfigSettings settings;
    const char* path;  // null: usable
  };
  // Equal ends are accepted. When the longest is below the shortest, as with 0.5 and 0.4, the path
  // names element [1], the longest.
  const Case cases[] = {
      {Timing(0.1f, 0.4f, 0.3f, 1.5f), nullptr},
      {Timing(1, 1, 0, 0), nullptr},
      {Timing(0.5f, 0.4f, 0.3f, 1.5f), "$.InitLatencySeconds[1]"},
      {Timing(0.1f, 0.4f, 2, 1), "$.FetchLatencySeconds[1]"},
  };
  for (const Case& c : cases) {
    const auto error = CheckRemoteConfigSettings(c.settings, "data/sdk/RemoteConfig.json");
    if (!c.path) {
      EXPECT_FALSE(error) << error->What();
      continue;
    }
    ASSERT_TRUE(error) << c.path;
    EXPECT_EQ(error->File, "data/sdk/RemoteConfig.json");
    EXPECT_EQ(error->Path, c.path);
  }
  // A returned error is what makes this true. The sign is checked while the text is read, without
  // a call to CheckRemoteConfigSettings.
  RemoteConfigSettings read;
  EXPECT_TRUE(engine::FromJson(R"({"FetchLatencySeconds": [-1, 2]})", read)) << "a negative latency is out of range";
}

}  // namespace
}  // namespace sdk::testing
