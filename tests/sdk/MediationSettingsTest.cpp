/*
 * Checks which mediation settings texts load and, for those refused, which JSON path the error
 * names. Both tests go through one helper that parses into a fresh settings object and then
 * compares fields with each other, so a text is accepted when neither step returns an error. One
 * test walks a table of small texts, the other loads the settings file from the source tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/assets/JsonSerializer.h"
#include "sdk/mediation/MediationSettings.h"
#include "support/Paths.h"

namespace sdk::mediation {
namespace {

// Reads a settings text as start-up does: the reader's ranges, then the check across fields.
std::optional<engine::AssetError> Read(const std::string& text) {
  MediationSettings settings;
  if (auto e = engine::FromJson(text, settings, {}, "data/sdk/Mediation.json")) return e;
  return CheckMediationSettings(settings, "data/sdk/Mediation.json");
}

TEST(MediationSettings, AMalformedFileIsRefusedAtTheFieldThatIsWrong) {
  struct Case {
    const char* json;
    const char* path;  // null: accepted
  };
  // The latency pairs show two kinds of path: [-1, 2] is refused at element [0], while [3, 1],
  // whose numbers are in the wrong order, is refused at the array itself.
  const Case cases[] = {
      {R"({"Interstitial": {"FillRate": 0, "LoadLatencySeconds": [0, 0], "DisplayFailureRate": 1}})", nullptr},
      {R"({"Rewarded": {"LoadLatencySeconds": [2, 2]}, "TestAdSeconds": 0})", nullptr},
      {R"({"Banner": {"FillRate": 1.5}})", "$.Banner.FillRate"},
      {R"({"Interstitial": {"DisplayFailureRate": -0.1}})", "$.Interstitial.DisplayFailureRate"},
      {R"({"Rewarded": {"FillRate": 2}})", "$.Rewarded.FillRate"},
      {R"({"Rewarded": {"WatchedToEndRate": 1.01}})", "$.Rewarded.WatchedToEndRate"},
      {R"({"DuplicateCallbackRate": -1})", "$.DuplicateCallbackRate"},
      {R"({"Rewarded": {"RewardCallbackOrder": "Sometimes"}})", "$.Rewarded.RewardCallbackOrder"},
      {R"({"Interstitial": {"LoadLatencySeconds": [-1, 2]}})", "$.Interstitial.LoadLatencySeconds[0]"},
      {R"({"Banner": {"LoadLatencySeconds": [1, -2]}})", "$.Banner.LoadLatencySeconds[1]"},
      {R"({"Rewarded": {"LoadLatencySeconds": [3, 1]}})", "$.Rewarded.LoadLatencySeconds"},
      {R"({"Interstitial": {"LoadLatencySeconds": [1]}})", "$.Interstitial.LoadLatencySeconds"},
      {R"({"TestAdSeconds": -1})", "$.TestAdSeconds"},
      {R"({"ConsentRequired": "yes"})", "$.ConsentRequired"},
      {R"({"Interstitial": {"WatchedToEndRate": 1}})", "$.Interstitial.WatchedToEndRate"},
  };
  for (const Case& c : cases) {
    const auto error = Read(c.json);
    if (!c.path) {
      // The streamed message is evaluated only when the expectation fails, so error is
      // dereferenced only when it holds a value.
      EXPECT_FALSE(error) << c.json << ": " << error->What();
      continue;
    }
    // A fatal check, because the lines below dereference error.
    ASSERT_TRUE(error) << c.json;
    EXPECT_EQ(error->File, "data/sdk/Mediation.json") << c.json;
    EXPECT_EQ(error->Path, c.path) << c.json << ": " << error->What();
  }
}

TEST(MediationSettings, TheShippedFileIsAccepted) {
  std::ifstream in(std::string(TILEFALL_SOURCE_DIR) + "/data/sdk/Mediation.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const auto error = Read(text.str());
  EXPECT_FALSE(error) << error->What();
}

}  // namespace
}  // namespace sdk::mediation
