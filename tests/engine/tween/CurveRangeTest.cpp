// A range declared for a curve field covers every value the curve takes.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/JsonSerializer.h"
#include "engine/tween/TweenJson.h"

namespace {

using namespace engine;

struct Tuning {
  AnimationCurve Speed;
  TF_FIELDS(Speed)
  TF_RANGES(TF_RANGE(Speed, 0, 10))
};

TEST(CurveRangeTest, KeysAndTheValuesBetweenThemKeepToTheRange) {
  struct Case {
    const char* json;
    const char* what;  // nullptr: accepted
  };
  const Case cases[] = {
      {R"([[0, 0], [5, 10]])", nullptr},
      {R"([[0, 0, 0, 1.5], [5, 10, 1.5, 0]])", nullptr},
      {R"([])", nullptr},
      {R"([[0, 1], [5, 11]])", "$.Speed[1][1]: expected a value in [0, 10], got 11"},
      // Keys name their place in the file, not in time order.
      {R"([[5, 4], [0, -1]])", "$.Speed[1][1]: expected a value in [0, 10], got -1"},
      // A key a later one at the same time replaces is still a number in the file.
      {R"([[0, 20], [0, 5]])", "$.Speed[0][1]: expected a value in [0, 10], got 20"},
      // Tangents that carry the curve past its keys: over 2/3 of the way, then over 4/9 of a longer one.
      {R"([[0, 0, 0, 40], [1, 10, 0, 0]])",
       "$.Speed[0]: expected every value up to the next key in [0, 10], but the tangents carry the curve to 10.37037"},
      {R"([[2, 10, 0, 0], [0, 0, 0, 40]])",
       "$.Speed[1]: expected every value up to the next key in [0, 10], but the tangents carry the curve to "
       "15.1440325"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    Tuning t;
    auto error = FromJson(std::string(R"({"Speed": )") + k.json + "}", t, {}, "data/T.json");
    if (!k.what) {
      EXPECT_FALSE(error) << error->What();
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->What(), std::string("data/T.json: ") + k.what);
  }
}

}  // namespace
