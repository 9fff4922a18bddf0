/*
 * Sends simulated requests through the fixture's engine and checks the answers: drawn success and
 * latency, the optional work that supplies the payload, the seeding of the draws, and the checking
 * and clamping of odds. Service tests queue requests, call Settle and only then read what arrived,
 * either in the shared heard list through the listener or in a list of their own. The heard list
 * outlives a single case, so the loops that use it clear it before each new service.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "engine/assets/JsonSerializer.h"

namespace sdk::testing {
namespace {

TEST_F(SdkFixture, TheOddsDecideSuccessAndLatency) {
  struct Case {
    RequestOdds odds;
    float minShare, maxShare;  // of successes
  };
  // Rates 0 and 1 must be exact. For the others the bounds leave room for chance: of 200 requests,
  // 0.35 to 0.65 accepts 70 to 130 successes, and 0.8 to 0.97 accepts 160 to 194.
  const Case cases[] = {
      {Odds(0, 0.1f, 0.3f), 0, 0},
      {Odds(1, 0.1f, 0.3f), 1, 1},
      {Odds(0.5f, 0, 0.5f), 0.35f, 0.65f},
      {Odds(0.9f, 0.2f, 0.2f), 0.8f, 0.97f},
  };
  for (const Case& c : cases) {
    heard.clear();
    SimulatedRequestService service(*m_Engine, "odds", c.odds, 3);
    constexpr int kRequests = 200;
    for (int i = 0; i < kRequests; ++i) service.Request(listener, &Listener::OnAnswer);
    Settle();
    ASSERT_EQ(heard.size(), static_cast<size_t>(kRequests));
    int successes = 0;
    for (const Heard& h : heard) {
      successes += h.succeeded;
      EXPECT_EQ(h.error, h.succeeded ? eRequestError::None : eRequestError::Failed);
      EXPECT_GE(h.latency, c.odds.MinLatency);
      EXPECT_LE(h.latency, c.odds.MaxLatency);
    }
    const float share = static_cast<float>(successes) / kRequests;
    EXPECT_GE(share, c.minShare) << "rate " << c.odds.SuccessRate;
    EXPECT_LE(share, c.maxShare) << "rate " << c.odds.SuccessRate;
  }
}

TEST_F(SdkFixture, TheWorkGivesThePayloadOrFailsTheRequestAndRunsOnlyWhenTheOddsAllow) {
  struct Case {
    const char* name;
    float successRate;
    std::optional<std::string> workResult;
    bool succeeded;
    eRequestError error;
    std::string payload;
    int workRuns;
  };
  // In the last row the work would return "unused", so an empty payload and zero runs show that a
  // failed draw skips the work altogether.
  const Case cases[] = {
      {"work gives text", 1, "{\"Coins\":5}", true, eRequestError::None, "{\"Coins\":5}", 1},
      {"work gives nothing", 1, std::nullopt, false, eRequestError::WorkFailed, "", 1},
      {"the odds say no first", 0, "unused", false, eRequestError::Failed, "", 0},
  };
  for (const Case& c : cases) {
    heard.clear();
    SimulatedRequestService service(*m_Engine, "work", Odds(c.successRate, 0.05f, 0.05f), 1);
    // Atomic, so the count holds whichever thread runs the work. The work captures it by
    // reference, so Settle has to finish the request before this iteration ends.
    std::atomic<int> runs{0};
    service.Request(listener, &Listener::OnAnswer, [&] {
      runs.fetch_add(1);
      return c.workResult;
    });
    Settle();
    ASSERT_EQ(heard.size(), 1u) << c.name;
    EXPECT_EQ(heard[0].succeeded, c.succeeded) << c.name;
    EXPECT_EQ(heard[0].error, c.error) << c.name;
    EXPECT_EQ(heard[0].payload, c.payload) << c.name;
    EXPECT_EQ(runs.load(), c.workRuns) << c.name;
  }
}

TEST_F(SdkFixture, TheRunSeedAndTheServiceNameFixTheSequence) {
  struct Draws {
    std::vector<std::pair<bool, float>> list;
  };
  // Each call builds a new service, so its draws start again from the seed and name. The callback
  // writes into the local d, which is why Settle must deliver all 40 answers before the return.
  auto play = [&](uint64_t seed, const char* name) {
    Draws d;
    SimulatedRequestService service(*m_Engine, name, Odds(0.5f, 0, 1), seed);
    for (int i = 0; i < 40; ++i)
      service.Request(listener, [&d](const RequestAnswer& a) { d.list.emplace_back(a.Succeeded, a.Latency); });
    Settle();
    EXPECT_EQ(d.list.size(), 40u);
    return d.list;
  };
  const auto base = play(1, "ads");
  EXPECT_EQ(play(1, "ads"), base);
  EXPECT_NE(play(2, "ads"), base);
  EXPECT_NE(play(1, "config"), base) << "two services of one run draw different sequences";
}

TEST(RequestOdds, CheckNamesTheFileAndFieldOfAValueOutOfRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* json;
    const char* field;  // null: usable
  };
  const Case cases[] = {
      {R"({"SuccessRate": 0.8, "MinLatency": 0.1, "MaxLatency": 2})", nullptr},
      {R"({"SuccessRate": 1.5})", "SuccessRate"},
      {R"({"SuccessRate": -0.1})", "SuccessRate"},
      {R"({"MinLatency": -1})", "MinLatency"},
      {R"({"MinLatency": 3, "MaxLatency": 2})", "MaxLatency"},
      {R"({"MaxLatency": -2})", "MaxLatency"},
  };
  for (const Case& c : cases) {
    RequestOdds odds;
    // Reading accepts these values; the range errors come from CheckOdds alone.
    ASSERT_FALSE(engine::FromJson(c.json, odds)) << c.json;
    const auto error = CheckOdds(odds, "data/SimulatedAds.json", "$.Interstitial");
    if (!c.field) {
      EXPECT_FALSE(error) << c.json << ": " << error->What();
      continue;
    }
    ASSERT_TRUE(error) << c.json;
    EXPECT_EQ(error->File, "data/SimulatedAds.json");
    EXPECT_EQ(error->Path, std::string("$.Interstitial.") + c.field) << c.json;
  }
  RequestOdds odds;
  // JSON has no literal for NaN or infinity, so they are set directly. Ordered comparisons with
  // NaN are false, so a plain "below zero" test would let it pass.
  for (float bad : {nan, inf}) {
    odds.MinLatency = bad;
    EXPECT_TRUE(CheckOdds(odds, "f", "$")) << bad;
  }
}

TEST_F(SdkFixture, OddsOutOfRangeAreClampedSoEveryRequestIsStillAnswered) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    RequestOdds given;
    RequestOdds clamped;
  };
  // NaN, infinity and negative values become 0, and a maximum below the minimum is raised to it,
  // so 2 and 1 give 2 and 2. In the last row the infinite minimum becomes 0 and the maximum stays
  // 0.1.
  const Case cases[] = {
      {Odds(1.5f, 0.1f, 0.2f), Odds(1, 0.1f, 0.2f)},
      {Odds(-1, -3, -2), Odds(0, 0, 0)},
      {Odds(nan, nan, nan), Odds(0, 0, 0)},
      {Odds(0.5f, 2, 1), Odds(0.5f, 2, 2)},
      {Odds(0.5f, inf, 0.1f), Odds(0.5f, 0, 0.1f)},
  };
  for (const Case& c : cases) {
    const RequestOdds got = ClampOdds(c.given);
    EXPECT_EQ(got.SuccessRate, c.clamped.SuccessRate);
    EXPECT_EQ(got.MinLatency, c.clamped.MinLatency);
    EXPECT_EQ(got.MaxLatency, c.clamped.MaxLatency);
    heard.clear();
    // The service is given the raw odds, so the next check shows that it clamps them itself.
    SimulatedRequestService service(*m_Engine, "clamped", c.given, 1);
    EXPECT_EQ(service.Odds().MaxLatency, c.clamped.MaxLatency);
    service.Request(listener, &Listener::OnAnswer);
    Settle();
    EXPECT_EQ(heard.size(), 1u);
  }
}

}  // namespace
}  // namespace sdk::testing
