// A range declared for a RangeCurve field covers every value the curve can give in its mode.
#include <gtest/gtest.h>

#include <string>

#include "core/RangeCurve.h"
#include "core/SerializedDictionary.h"
#include "engine/assets/JsonSerializer.h"

namespace {

class WeightTable : public SerializedDictionary<std::string, float> {};

// The range on Columns limits what the curve can give, while the one on Weights applies to each
// value of the table and not to its keys.
struct Grid {
  RangeCurve Columns;
  WeightTable Weights;
  TF_FIELDS(Columns, Weights)
  TF_RANGES(TF_RANGE(Columns, 1, 32), TF_RANGE(Weights, 0, 1))
};

TEST(RangeCurveRangeTest, TheValuesTheModeGivesKeepToTheFieldsRange) {
  struct Case {
    const char* json;
    const char* what;  // nullptr: accepted
  };
  // The multiplier counts: a key of 8 times 4 gives 32, which is just allowed, and times 5 gives
  // 40, which is refused. Tangents count too: between two keys of value 2, one second apart,
  // slopes of -6 and 6 each pull the midpoint down by 6/8, so the curve dips to 2 - 0.75 - 0.75 =
  // 0.5, below the minimum of 1.
  const Case cases[] = {
      {R"({"Columns": {"Mode": "Constant", "ConstantMax": 32}})", nullptr},
      {R"({"Columns": {"Mode": "Constant", "ConstantMax": 1000000}})",
       "$.Columns.ConstantMax: expected a value in [1, 32], got 1000000"},
      // A part the mode does not use only keeps to the curve's own wide range.
      {R"({"Columns": {"Mode": "Constant", "ConstantMin": -5, "ConstantMax": 4, "CurveMax": [[0, 900]]}})", nullptr},
      {R"({"Columns": {"Mode": "Constant", "ConstantMin": -2e9, "ConstantMax": 4}})",
       "$.Columns.ConstantMin: expected a value in [-1000000000, 1000000000], got -2000000000.0"},
      {R"({"Columns": {"Mode": "Constant"}})", "$.Columns: ConstantMax is left out (0), expected a value in [1, 32]"},
      {R"({"Columns": {"Mode": "TwoConstants", "ConstantMin": 0, "ConstantMax": 4}})",
       "$.Columns.ConstantMin: expected a value in [1, 32], got 0"},
      {R"({"Columns": {"Mode": "Curve", "CurveMax": [[0, 3], [20, 8]], "CurveMultiplier": 4}})", nullptr},
      {R"({"Columns": {"Mode": "Curve", "CurveMax": [[0, 3], [20, 8]], "CurveMultiplier": 5}})",
       "$.Columns.CurveMax[1][1]: expected a value in [1, 32], got 40 (8 x CurveMultiplier 5)"},
      {R"({"Columns": {"Mode": "Curve", "CurveMax": []}})",
       "$.Columns.CurveMax: a curve without keys gives 0, expected a value in [1, 32]"},
      {R"({"Columns": {"Mode": "TwoCurves", "CurveMin": [[0, 2], [9, 0.5]], "CurveMax": [[0, 4]]}})",
       "$.Columns.CurveMin[1][1]: expected a value in [1, 32], got 0.5"},
      {R"({"Columns": {"Mode": "TwoCurves", "CurveMin": [[0, 2, 0, -6], [1, 2, 6, 0]], "CurveMax": [[0, 4]]}})",
       "$.Columns.CurveMin[0]: expected every value up to the next key in [1, 32], but the tangents carry the curve to "
       "0.5"},
      {R"({"Weights": {"keyData": ["Head", "Arm"], "valueData": [0.5, 1]}})", nullptr},
      {R"({"Weights": {"keyData": ["Head", "Arm"], "valueData": [0.5, 1.5]}})",
       "$.Weights.valueData[1]: expected a value in [0, 1], got 1.5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    // A fresh object for every case: the message about a left-out ConstantMax depends on the field
    // still having its default of 0.
    Grid g;
    auto error = engine::FromJson(k.json, g, {}, "data/G.json");
    if (!k.what) {
      EXPECT_FALSE(error) << error->What();
      continue;
    }
    // Has to stop the test here, because the next line reads the error.
    ASSERT_TRUE(error);
    // Compares the whole text, so a change of wording, path or number format in the reader shows
    // up here. The prefix is the source name passed to FromJson.
    EXPECT_EQ(error->What(), std::string("data/G.json: ") + k.what);
  }
}

}  // namespace
