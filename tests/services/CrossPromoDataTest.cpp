// data/CrossPromo.json: the shipped file passes, and each fault is one error naming the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/JsonSerializer.h"
#include "engine/video/VideoDecoder.h"
#include "services/CrossPromoVid.h"
#include "support/Files.h"
#include "support/Paths.h"

using namespace VantrelSDKSlim;

namespace {

const std::filesystem::path kData = std::filesystem::path(TILEFALL_SOURCE_DIR) / "data";

TEST(CrossPromoData, TheShippedFilePasses) {
  CrossPromoData data;
  auto error = engine::FromJson(tilefall::testing::ReadText(kData / "CrossPromo.json"), data, {}, "CrossPromo.json");
  ASSERT_FALSE(error) << error->What();
  // Reading covers the form of the file and its number ranges. This second step checks texts, app
  // ids and clips, and looks for the clips under the data folder.
  EXPECT_FALSE(CheckCrossPromoData(data, "CrossPromo.json", kData));
}

TEST(CrossPromoData, TheShippedClipsAreShortAndSmall) {
  CrossPromoData data;
  ASSERT_FALSE(engine::FromJson(tilefall::testing::ReadText(kData / "CrossPromo.json"), data, {}, "CrossPromo.json"));
  for (const AdConfiguration& ad : data.AdConfigs) {
    SCOPED_TRACE(ad.VideoClip);
    // The limit is 307,200 bytes for each clip.
    EXPECT_LT(std::filesystem::file_size(kData / ad.VideoClip), 300u * 1024);
    engine::VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(kData / ad.VideoClip, &error)) << error;
    std::vector<uint8_t> rgba;
    // Next overwrites t, so last keeps the time of the latest frame that was really decoded. A
    // clip without frames leaves it at 0 and fails the one-second minimum.
    double t = 0, last = 0;
    while (d.Next(rgba, t, &error) == engine::VideoDecoder::eResult::Frame) last = t;
    EXPECT_GE(last, 1.0);
    EXPECT_LE(last, 6.0);
  }
}

TEST(CrossPromoData, EachFaultNamesItsField) {
  // A valid entry to build on, so that each row has a single fault. Indexes in the paths count
  // from zero: "$.AdConfigs[1]" is the entry after this one.
  const std::string app = R"({"AndroidAppID":"com.x","VideoClip":"promo/promo_race.mp4"})";
  struct Case {
    std::string json;
    const char* path;
  } cases[] = {
      {R"({"PromoTexts":[],"AdConfigs":[)" + app + "]}", "$.PromoTexts"},
      {R"({"PromoTexts":["a",""],"AdConfigs":[)" + app + "]}", "$.PromoTexts[1]"},
      {R"({"PromoTexts":["a"],"AdConfigs":[]})", "$.AdConfigs"},
      {R"({"PromoTexts":["a"],"AdConfigs":[)" + app + R"(,{"VideoClip":"promo/promo_race.mp4"}]})",
       "$.AdConfigs[1].AndroidAppID"},
      {R"({"PromoTexts":["a"],"AdConfigs":[{"AndroidAppID":"com.x","VideoClip":"promo/none.mp4"}]})",
       "$.AdConfigs[0].VideoClip"},
      {R"({"PromoTexts":["a"],"AdConfigs":[{"AndroidAppID":"com.x","VideoClip":"CrossPromo.json"}]})",
       "$.AdConfigs[0].VideoClip"},  // not a video
      {R"({"PromoTexts":["a"],"AdConfigs":[{"AndroidAppID":"com.x"}]})", "$.AdConfigs[0].VideoClip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    CrossPromoData data;
    auto read = engine::FromJson(c.json, data, {}, "CrossPromo.json");
    // The faulty file must still read without error, so the error below can only come from
    // CheckCrossPromoData. One row names CrossPromo.json as its clip: that file exists, so the
    // check must look at the content and not just the path.
    ASSERT_FALSE(read) << read->What();
    auto error = CheckCrossPromoData(data, "CrossPromo.json", kData);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Path, c.path) << error->What();
    EXPECT_EQ(error->File, "CrossPromo.json");
  }
}

TEST(CrossPromoData, NumbersOutsideTheirRangesAreRefused) {
  for (const char* json : {R"({"ShowGameOverCountdown":0})", R"({"ShowGameWonCountdown":-1})",
                           R"({"SlideDuration":-0.1})", R"({"VideoAdPlayer":{"MaxVideoBytes":0}})",
                           R"({"VideoAdPlayer":{"TimeoutSeconds":0}})", R"({"VideoAdPlayer":{"MaxBase64Chars":3}})"}) {
    SCOPED_TRACE(json);
    CrossPromoData data;
    // Unlike the faults above, these are refused while reading, before CheckCrossPromoData is
    // called. Zero is already out of range for the game-over countdown, the byte limit and the
    // timeout.
    EXPECT_TRUE(engine::FromJson(json, data, {}, "CrossPromo.json"));
  }
}

}  // namespace
