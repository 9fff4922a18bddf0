/*
 * Checks the reading of JSON text into C++ records, the writing of records back to text, and the
 * enum name tables both rely on. The records in cfg list their members, and in some cases valid
 * ranges, through macros; FromJson and ToJson work from those lists. A read returns an error with
 * the path of the bad value, or nothing on success, and a failed read must leave the record as it
 * was. Many tests compare records by their written text.
 */
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/EnumNames.h"
#include "engine/assets/JsonSerializer.h"

using namespace engine;

namespace cfg {

// The values are 0, 5 and 6. The gap shows that names are matched to values and not to positions.
enum class eMode { Easy, Hard = 5, Insane };
TF_ENUM_NAMES(eMode, Easy, Hard, Insane)

struct Board {
  enum class eShape { Square, Hex };
  // An enum inside a class needs this form of the macro, placed in the class next to it.
  TF_ENUM_NAMES_IN_CLASS(eShape, Square, Hex)
  eShape Shape = eShape::Square;
  TF_FIELDS(Shape)
};

// Both defaults differ from zero, so a test can tell a field that kept its default from one that
// was zeroed.
struct Wave {
  int Count = 3;
  float Delay = 0.5f;
  TF_FIELDS(Count, Delay)
};

// One member for each kind of value the reader supports, with mostly non-zero defaults so that
// kept and overwritten values can be told apart.
struct LevelsSection {
  int MaxLevel = 50;
  std::vector<int> BotsNumber{1, 2};
  // The unusual alpha tells a colour that kept its alpha from one that was made opaque.
  Color Tint{1, 1, 1, 0.25f};
  eMode Mode = eMode::Easy;
  std::map<std::string, Wave> Waves;
  std::optional<double> Bonus = 1.5;
  std::array<int, 3> Stars{1, 2, 3};
  Vec3 Offset{0, 1, 0};
  Vec2 Size{4, 5};
  std::string Title = "Level";
  bool Enabled = true;
  uint32_t Seed = 7;
  int64_t Big = 0;
  std::vector<Wave> List;
  std::map<eMode, int> ByMode;
  // The order of this list is the order in which fields are written.
  TF_FIELDS(MaxLevel, BotsNumber, Tint, Mode, Waves, Bonus, Stars, Offset, Size, Title, Enabled, Seed, Big, List,
            ByMode)
};

// A record whose numbers declare their valid values.
struct Ranged {
  int Count = 1;
  float Angle = 60;
  Vec3 Scale{1, 1, 1};
  Color Tint{0.5f, 0.5f, 0.5f, 1};
  std::vector<int> Steps{1};
  // For Scale, Tint and Steps the range applies to each component or element, and the error names
  // the one that failed. Closed ranges accept both ends; the open one on Angle refuses 0 and 180
  // themselves.
  TF_FIELDS(Count, Angle, Scale, Tint, Steps)
  TF_RANGES(TF_RANGE(Count, 0, 100), TF_RANGE_OPEN(Angle, 0, 180), TF_RANGE(Scale, 0.01, 100), TF_RANGE(Tint, 0, 1),
            TF_RANGE(Steps, 1, 10))
};

// Ranges stay with the record that lists them, whichever record the file is read as.
struct RangedBase {
  int Lives = 3;
  TF_FIELDS(Lives)
  TF_RANGES(TF_RANGE(Lives, 1, 9))
};
// Carries two lists: Lives is checked by the base's range and Speed by its own.
struct RangedDerived : RangedBase {
  float Speed = 1;
  TF_FIELDS_WITH_BASE(RangedBase, Speed)
  TF_RANGES(TF_RANGE(Speed, 0, 5))
};
// Lists no ranges itself. Lives is still limited by the base, while Extra takes any int.
struct DerivedWithoutRanges : RangedBase {
  int Extra = 0;
  TF_FIELDS_WITH_BASE(RangedBase, Extra)
};
// Adds nothing, not even a field list, and is read through what it inherits.
struct SameFields : RangedBase {};

// A type that says how a range applies to it: both ends of the window lie in it.
struct Window {
  float From = 0;
  float To = 1;
  TF_FIELDS(From, To)
};
// Tests From and then To, and reports the first one outside the range. If the text names that
// member, the error points at it, as in "$.Open.To". If not, the value came from the record's
// default, so the error points at the window itself and the value is passed along as text.
bool CheckFieldRange(const JsonReader& r, const Window& w, const FieldRange& range) {
  for (auto [name, v] : {std::pair<const char*, float>{"From", w.From}, {"To", w.To}}) {
    if (range.Contains(v)) continue;
    const JsonValue* member = detail::FindMember(r.Value(), name);
    return detail::OutOfRange(member ? r.Field(name, *member) : r, range, member ? "" : detail::ShortNumber(v));
  }
  return true;
}
// The range on Breaks is handed to the check for each window in the list, so an error path
// includes the index.
struct Schedule {
  Window Open;
  std::vector<Window> Breaks;
  TF_FIELDS(Open, Breaks)
  TF_RANGES(TF_RANGE(Open, 0, 24), TF_RANGE(Breaks, 0, 24))
};

struct Config {
  LevelsSection Levels;
  int Version = 1;
  TF_FIELDS(Levels, Version)
};

// A base and a derived record, with private fields.
class BaseSettings {
 public:
  int Shared() const { return m_Shared; }

 private:
  int m_Shared = 1;
  // The list stands inside the class, which is what lets it name private members.
  TF_FIELDS(m_Shared)
};

class DerivedSettings : public BaseSettings {
 public:
  float Own() const { return m_Own; }

 private:
  float m_Own = 2;
  // The base's fields come first, so m_Shared is written before m_Own.
  TF_FIELDS_WITH_BASE(BaseSettings, m_Own)
};

// A keyed table stored as parallel lists, rebuilt after a read and refilled before a write.
struct KeyedTable {
  std::vector<std::string> keyData;
  std::vector<int> valueData;
  std::map<std::string, int> Map;
  // Pairs keys with values up to the shorter list, so surplus entries are dropped. A repeated key
  // overwrites the earlier one: keys a, b, a with values 1, 2, 3 give a = 3 and b = 2.
  void OnAfterDeserialize() {
    Map.clear();
    for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) Map[keyData[i]] = valueData[i];
  }
  // Empties both lists first; otherwise every write would append to what the last read or write
  // left. The map is sorted, so the keys come out in order.
  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const auto& [k, v] : Map) {
      keyData.push_back(k);
      valueData.push_back(v);
    }
  }
  // Map is left out on purpose: only the two lists appear in the data, and the hooks keep them in
  // step with it.
  TF_FIELDS(keyData, valueData)
};

// A type with its own codec: "50%" in data, 0.5 in code.
struct Fraction {
  // Has no field list, because the codec specialisation below handles the whole value.
  double Value = 0;
};

struct WithFractions {
  std::vector<Fraction> Parts;
  TF_FIELDS(Parts)
};

}  // namespace cfg

// Stands outside cfg because a template is specialised from its own namespace or one around it. It
// must be seen before the first call that reads or writes a Fraction.
template <>
struct engine::JsonCodec<cfg::Fraction> {
  static bool Read(const JsonReader& r, cfg::Fraction& out) {
    const auto& v = r.Value();
    // Expected records the message together with the current path and returns the false that Read
    // has to give back.
    if (!v.is_string()) return r.Expected("a percentage like \"50%\"");
    const std::string& s = v.get_ref<const std::string&>();
    // The empty test has to come first, since back() on an empty string is undefined.
    if (s.empty() || s.back() != '%') return r.Expected("a percentage like \"50%\"");
    out.Value = std::stod(s.substr(0, s.size() - 1)) / 100.0;
    return true;
  }
  static void Write(JsonValue& out, const cfg::Fraction& f) { out = std::to_string(static_cast<int>(f.Value * 100)) + "%"; }
};

namespace {

using cfg::Config;
using cfg::eMode;

// Compact text of all listed fields. Comparing two of these checks whole records without needing
// an operator==.
std::string Dump(const Config& c) { return ToJson(c, false); }

TEST(JsonRead, MissingFieldsKeepTheirDefaults) {
  Config c;
  // FromJson returns an error or nothing, so false here means the read succeeded.
  ASSERT_FALSE(FromJson(R"({"Levels": {"MaxLevel": 70}})", c));
  Config expected;
  expected.Levels.MaxLevel = 70;
  EXPECT_EQ(Dump(c), Dump(expected));
}

TEST(JsonRead, ReadsEveryKindOfField) {
  Config c;
  auto error = FromJson(R"({
    "Version": 4,
    "Levels": {
      "MaxLevel": 10, "BotsNumber": [3, 4, 5], "Tint": "#FF000080", "Mode": "Hard",
      "Waves": {"first": {"Count": 9}}, "Bonus": null, "Stars": [7, 8, 9],
      "Offset": [1.5, 2.5, 3.5], "Size": {"y": 9}, "Title": "Tiles", "Enabled": false,
      "Seed": 4294967295, "Big": -9223372036854775808, "List": [{"Delay": 2}],
      "ByMode": {"Insane": 3}
    }
  })",
                        c);
  // The text after << is evaluated only when the assertion fails, so error is not dereferenced on
  // success.
  ASSERT_FALSE(error) << error->What();
  const auto& l = c.Levels;
  EXPECT_EQ(c.Version, 4);
  EXPECT_EQ(l.MaxLevel, 10);
  EXPECT_EQ(l.BotsNumber, (std::vector<int>{3, 4, 5}));
  // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255.
  EXPECT_EQ(l.Tint, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(l.Mode, eMode::Hard);
  // Checked first because at() throws on a missing key, which would end the test with an exception
  // instead of a clear failure.
  ASSERT_EQ(l.Waves.count("first"), 1u);
  EXPECT_EQ(l.Waves.at("first").Count, 9);
  EXPECT_FLOAT_EQ(l.Waves.at("first").Delay, 0.5f) << "a new element starts from its construction defaults";
  EXPECT_FALSE(l.Bonus.has_value());
  EXPECT_EQ(l.Stars, (std::array<int, 3>{7, 8, 9}));
  EXPECT_EQ(l.Offset, Vec3(1.5f, 2.5f, 3.5f));
  EXPECT_EQ(l.Size, Vec2(4, 9)) << "an object form sets only the components it names";
  EXPECT_EQ(l.Title, "Tiles");
  EXPECT_FALSE(l.Enabled);
  // The largest value a uint32_t holds; Big below is the smallest an int64_t holds. Reading either
  // through a narrower type would change it.
  EXPECT_EQ(l.Seed, 4294967295u);
  EXPECT_EQ(l.Big, INT64_MIN);
  ASSERT_EQ(l.List.size(), 1u);
  EXPECT_EQ(l.List[0].Count, 3);
  EXPECT_FLOAT_EQ(l.List[0].Delay, 2.0f);
  EXPECT_EQ(l.ByMode, (std::map<eMode, int>{{eMode::Insane, 3}}));
}

TEST(JsonRead, ContainersReplaceTheirDefaultContents) {
  Config c;
  // The entry is put in before the read, so its absence afterwards shows that the map was replaced
  // and not merged.
  c.Levels.Waves["old"] = {};
  ASSERT_FALSE(FromJson(R"({"Levels": {"BotsNumber": [], "Waves": {"new": {}}}})", c));
  EXPECT_TRUE(c.Levels.BotsNumber.empty());
  EXPECT_EQ(c.Levels.Waves.count("old"), 0u);
  EXPECT_EQ(c.Levels.Waves.count("new"), 1u);
}

TEST(JsonRead, ColourForms) {
  struct Case {
    const char* json;
    Color expected;
  };
  // The last form starts from the default tint of 1, 1, 1, 0.25, so setting g alone gives 1, 0, 1,
  // 0.25.
  const Case cases[] = {
      {R"("#336699")", Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1)},
      {R"("#33669900")", Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0)},
      {R"([0.5, 0.25, 0])", Color(0.5f, 0.25f, 0, 1)},  // three components are opaque
      {R"([0.5, 0.25, 0, 0.75])", Color(0.5f, 0.25f, 0, 0.75f)},
      {R"({"g": 0})", Color(1, 0, 1, 0.25f)},  // only the named component changes
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    Config c;
    auto error = FromJson(std::string(R"({"Levels": {"Tint": )") + k.json + "}}", c);
    ASSERT_FALSE(error) << error->What();
    EXPECT_EQ(c.Levels.Tint, k.expected);
  }
}

TEST(JsonRead, ErrorsNameThePathAndLeaveTheRecordUnchanged) {
  struct Case {
    const char* json;
    const char* what;
  };
  // Paths write plain names after a dot, indexes in brackets, and keys such as "two words" quoted
  // in brackets. Integer messages give the range of the member's type, so 3000000000 is refused
  // for an int.
  const Case cases[] = {
      {R"({"Levels": {"BotsNumber": [1, 2, "three"]}})",
       R"($.Levels.BotsNumber[2]: expected an integer, got "three")"},
      {R"({"Levels": {"MaxLevel": 5, "Waves": {"a": {"Delay": "slow"}}}})",
       R"($.Levels.Waves.a.Delay: expected a number, got "slow")"},
      {R"({"Levels": {"Waves": {"two words": {"Count": true}}}})",
       R"($.Levels.Waves["two words"].Count: expected an integer, got true)"},
      {R"({"Levels": {"Mode": "Medium"}})",
       R"($.Levels.Mode: unknown eMode name "Medium" (expected one of: Easy, Hard, Insane))"},
      {R"({"Levels": {"Mode": 5}})", R"($.Levels.Mode: expected a name of eMode (Easy, Hard, Insane), got 5)"},
      {R"({"Levels": {"ByMode": {"Medium": 1}}})", R"($.Levels.ByMode.Medium: unknown eMode name "Medium" used as a key)"},
      {R"({"Levels": {"MaxLevl": 3}})", R"($.Levels.MaxLevl: unknown field (LevelsSection has no member of that name))"},
      {R"({"Version": 3000000000})", R"($.Version: expected an integer in [-2147483648, 2147483647], got 3000000000)"},
      {R"({"Version": 1.5})", R"($.Version: expected an integer, got 1.5)"},
      {R"({"Levels": {"Seed": -1}})", R"($.Levels.Seed: expected an integer in [0, 4294967295], got -1)"},
      {R"({"Levels": {"Big": 9223372036854775808}})",
       R"($.Levels.Big: expected an integer in [-9223372036854775808, 9223372036854775807], got 9223372036854775808)"},
      {R"({"Levels": {"Enabled": 1}})", R"($.Levels.Enabled: expected true or false, got 1)"},
      {R"({"Levels": {"Title": null}})", R"($.Levels.Title: expected a string, got null)"},
      {R"({"Levels": {"Stars": [1, 2]}})", R"($.Levels.Stars: expected an array of 3 elements, got an array)"},
      {R"({"Levels": {"Offset": [1, 2]}})",
       R"($.Levels.Offset: expected [x, y, z] or {"x": .., "y": .., "z": ..}, got an array)"},
      {R"({"Levels": {"Size": {"x": 1, "w": 2}}})", R"($.Levels.Size.w: unknown field (expected one of x, y))"},
      {R"({"Levels": {"Tint": "#GG0000"}})", R"($.Levels.Tint: expected a colour "#RRGGBB" or "#RRGGBBAA", got "#GG0000")"},
      {R"({"Levels": {"List": [{}, {"Count": []}]}})", R"($.Levels.List[1].Count: expected an integer, got an array)"},
      {R"({"Levels": []})", R"($.Levels: expected an object, got an array)"},
      {R"([1])", R"($: expected an object, got an array)"},
  };
  const std::string pristine = Dump(Config{});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    Config c;
    auto error = FromJson(k.json, c, {}, "data/GameConfig.json");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->What(), std::string("data/GameConfig.json: ") + k.what);
    // In the second case MaxLevel is valid and comes before the bad Delay, so it must not stay
    // changed after the failure.
    EXPECT_EQ(Dump(c), pristine);
  }
}

TEST(JsonRead, SyntaxErrorsGiveLineAndColumn) {
  Config c;
  auto error = FromJson("{\n  \"Version\": 2,\n  oops\n}", c, {}, "data/GameConfig.json");
  ASSERT_TRUE(error);
  // The stray word follows two spaces on the third line, so it starts at column 3.
  EXPECT_EQ(error->Line, 3);
  EXPECT_EQ(error->Column, 3);
  // rfind with position 0 tests only the start of the message, which leaves the rest of the
  // parser's wording open.
  EXPECT_EQ(error->What().rfind("data/GameConfig.json: line 3, column 3: syntax error", 0), 0u) << error->What();
  // Version 2 stands before the error in the text and must still not reach the record.
  EXPECT_EQ(c.Version, 1);
}

TEST(JsonRead, ValuesOutsideTheirDeclaredRangeAreRefusedWithTheRange) {
  struct Case {
    const char* json;
    const char* what;  // nullptr: accepted
  };
  // Values at the ends are tried on purpose: 0 and 100 pass for the closed Count, while 0 and 180
  // fail for the open Angle.
  const Case cases[] = {
      {R"({"Count": 0, "Angle": 179.5, "Scale": [0.01, 100, 1], "Steps": [1, 10]})", nullptr},
      {R"({"Count": 100, "Tint": [0, 1, 0.5]})", nullptr},
      {R"({"Count": -1})", "$.Count: expected a value in [0, 100], got -1"},
      {R"({"Count": 101})", "$.Count: expected a value in [0, 100], got 101"},
      {R"({"Angle": 0})", "$.Angle: expected a value in (0, 180), got 0"},
      {R"({"Angle": 180})", "$.Angle: expected a value in (0, 180), got 180"},
      {R"({"Scale": [1, 0, 1]})", "$.Scale[1]: expected a value in [0.01, 100], got 0"},
      {R"({"Scale": {"z": 1000}})", "$.Scale.z: expected a value in [0.01, 100], got 1000"},
      {R"({"Tint": [1, 1, 2]})", "$.Tint[2]: expected a value in [0, 1], got 2"},
      {R"({"Steps": [1, 2, 11]})", "$.Steps[2]: expected a value in [1, 10], got 11"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    cfg::Ranged r;
    auto error = FromJson(k.json, r, {}, "data/R.json");
    if (!k.what) {
      EXPECT_FALSE(error) << error->What();
      // Accepted cases have no error to compare, so they stop here.
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->What(), std::string("data/R.json: ") + k.what);
    EXPECT_EQ(r.Count, 1) << "a refused file changes nothing";
  }
}

TEST(JsonRead, RangesStayWithTheRecordThatListsThem) {
  struct Case {
    const char* json;
    const char* what;  // nullptr: accepted
  };
  // Takes the record by value, so each case starts from its defaults, and the argument's type
  // decides which record is read. A failed ASSERT leaves only this lambda, so the remaining cases
  // still run.
  auto run = [](auto record, const Case& k) {
    SCOPED_TRACE(k.json);
    auto error = FromJson(k.json, record, {}, "data/R.json");
    if (!k.what) {
      EXPECT_FALSE(error) << error->What();
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->What(), std::string("data/R.json: ") + k.what);
    }
  };
  for (const Case& k : {Case{R"({"Lives": 9, "Speed": 5})", nullptr},
                        Case{R"({"Lives": 0, "Speed": 1})", "$.Lives: expected a value in [1, 9], got 0"},
                        Case{R"({"Lives": 2, "Speed": 6})", "$.Speed: expected a value in [0, 5], got 6"}})
    run(cfg::RangedDerived{}, k);
  // Extra is far outside Lives' range in both cases and is never the reason for a refusal.
  for (const Case& k : {Case{R"({"Lives": 10, "Extra": 1000})", "$.Lives: expected a value in [1, 9], got 10"},
                        Case{R"({"Lives": 4, "Extra": -1000})", nullptr}})
    run(cfg::DerivedWithoutRanges{}, k);
  // The range reaches a record that has no lists of its own.
  run(cfg::SameFields{}, {R"({"Lives": -1})", "$.Lives: expected a value in [1, 9], got -1"});
}

TEST(JsonRead, TypesWithTheirOwnRangeCheckTakeTheirRecordsRange) {
  struct Case {
    const char* json;
    const char* what;  // nullptr: accepted
  };
  // A window that names only From keeps its default To of 1, which lies inside 0 to 24, so the
  // error can only be about From.
  const Case cases[] = {
      {R"({"Open": {"From": 8, "To": 18}, "Breaks": [{"From": 12, "To": 13}]})", nullptr},
      {R"({"Open": {"From": 8, "To": 25}})", "$.Open.To: expected a value in [0, 24], got 25"},
      {R"({"Open": {"From": 30}})", "$.Open.From: expected a value in [0, 24], got 30"},
      {R"({"Breaks": [{"From": 1, "To": 2}, {"From": -1}]})", "$.Breaks[1].From: expected a value in [0, 24], got -1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    cfg::Schedule s;
    auto error = FromJson(k.json, s, {}, "data/S.json");
    if (!k.what) {
      EXPECT_FALSE(error) << error->What();
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->What(), std::string("data/S.json: ") + k.what);
  }
}

// Text that the document reader itself refuses: too deep, too large, or too long to echo.
TEST(JsonRead, HostileTextIsRefusedWithWhereItIs) {
  // Opens and closes the given number of arrays after the prefix and adds one brace. The prefix
  // opens two objects, so callers add the second brace and count two levels on top of depth.
  auto nested = [](int depth, std::string_view prefix) {
    return std::string(prefix) + std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']') + "}";
  };
  // Path of the first array past the limit. The first array is Stars itself, so the 63rd is
  // reached by 62 steps of [0].
  const std::string deepPath = "$.Levels.Stars" + [] {
    std::string p;
    for (int i = 0; i < kMaxJsonDepth - 2; ++i) p += "[0]";
    return p;
  }();
  struct Case {
    std::string json;
    std::string what;  // empty: read without an error
  };
  // In the second case the prefix takes 21 characters, so the first bracket is at column 22 and
  // the 63rd, one level too deep, is at 22 + 62 = 84.
  const Case cases[] = {
      // Two objects and 62 arrays: exactly the limit, read (and refused by the record, not the reader).
      {nested(kMaxJsonDepth - 2, R"({"Levels": {"Stars": )") + "}", "$.Levels.Stars: expected an array of 3 elements, got an array"},
      {nested(kMaxJsonDepth - 1, R"({"Levels": {"Stars": )") + "}",
       "line 1, column " + std::to_string(22 + kMaxJsonDepth - 2) + ": " + deepPath + ": nested deeper than 64 levels"},
      // Far past any stack: refused before a document exists.
      {nested(200000, R"({"Levels": {"Stars": )") + "}", ""},
      {"{\n  \"Version\": 1e999\n}", "line 2, column 14: $.Version: number overflow parsing '1e999'"},
      {"{\"Levels\": {\"List\": [{}, {\"Count\": -1e400}]}}",
       "line 1, column 36: $.Levels.List[1].Count: number overflow parsing '-1e400'"},
  };
  for (const Case& k : cases) {
    // Cut short because one case is about 400000 characters long.
    SCOPED_TRACE(k.json.substr(0, 80));
    Config c;
    auto error = FromJson(k.json, c, {}, "data/GameConfig.json");
    ASSERT_TRUE(error);
    if (!k.what.empty()) EXPECT_EQ(error->What(), "data/GameConfig.json: " + k.what);
    else EXPECT_NE(error->What().find("nested deeper than 64 levels"), std::string::npos) << error->What();
    EXPECT_EQ(c.Version, 1);
  }
  // A huge bad token is echoed only in part.
  Config c;
  // About a million characters in a string that never closes; the message must still stay under
  // 300.
  auto error = FromJson("{\"Version\": \"" + std::string(1 << 20, 'x'), c, {}, "data/GameConfig.json");
  ASSERT_TRUE(error);
  EXPECT_LT(error->What().size(), 300u) << error->What().substr(0, 300);
}

TEST(JsonRead, CommentsAreAllowed) {
  Config c;
  // Standard JSON has no comments, so this is an extension. Both forms are tried, the line form
  // ending at its newline.
  auto error = FromJson("{\n // tuned for phones\n \"Version\": 2 /* was 1 */\n}", c);
  ASSERT_FALSE(error) << error->What();
  EXPECT_EQ(c.Version, 2);
}

TEST(JsonRead, UnknownFieldsCanBeAllowed) {
  Config c;
  JsonReadOptions lenient;
  lenient.AllowUnknownFields = true;
  // The option holds at every depth: it covers the unknown object at the top and the z inside the
  // two-component Size.
  auto error = FromJson(R"({"Version": 3, "FromANewerBuild": {"x": 1}, "Levels": {"Size": {"z": 1}}})", c, lenient);
  ASSERT_FALSE(error) << error->What();
  EXPECT_EQ(c.Version, 3);
}

TEST(JsonRead, DerivedRecordsReadBaseAndPrivateFields) {
  cfg::DerivedSettings s;
  ASSERT_FALSE(FromJson(R"({"m_Shared": 5, "m_Own": 6.5})", s));
  EXPECT_EQ(s.Shared(), 5);
  EXPECT_FLOAT_EQ(s.Own(), 6.5f);
  auto error = FromJson(R"({"m_Other": 1})", s);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Path, "$.m_Other");
  // The refused read above left both values as they were, and the base's field is written first.
  EXPECT_EQ(ToJson(s, false), R"({"m_Shared":5,"m_Own":6.5})");
}

TEST(JsonRead, HooksRebuildParallelListsAndTheLastDuplicateWins) {
  cfg::KeyedTable t;
  ASSERT_FALSE(FromJson(R"({"keyData": ["a", "b", "a"], "valueData": [1, 2, 3]})", t));
  EXPECT_EQ(t.Map, (std::map<std::string, int>{{"a", 3}, {"b", 2}}));
  // Only the map is changed, so the text below can be right only if both lists are rebuilt before
  // writing. The duplicate "a" is gone by then.
  t.Map["c"] = 4;
  EXPECT_EQ(ToJson(t, false), R"({"keyData":["a","b","c"],"valueData":[3,2,4]})");
}

TEST(JsonRead, CustomCodecsPlugIntoContainersAndPaths) {
  cfg::WithFractions w;
  ASSERT_FALSE(FromJson(R"({"Parts": ["50%", "25%"]})", w));
  ASSERT_EQ(w.Parts.size(), 2u);
  EXPECT_DOUBLE_EQ(w.Parts[1].Value, 0.25);
  EXPECT_EQ(ToJson(w, false), R"({"Parts":["50%","25%"]})");
  // The first element is valid and the second is a number, so the path must carry index 1 although
  // the message comes from the custom codec.
  auto error = FromJson(R"({"Parts": ["50%", 3]})", w, {}, "f.json");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->What(), R"(f.json: $.Parts[1]: expected a percentage like "50%", got 3)");
}

TEST(JsonWrite, RoundTripsEveryFieldInDeclarationOrder) {
  Config c;
  c.Version = 9;
  c.Levels.MaxLevel = -3;
  c.Levels.BotsNumber = {7};
  c.Levels.Tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
  c.Levels.Mode = eMode::Insane;
  c.Levels.Waves["w"] = {5, 0.1f};
  c.Levels.Bonus.reset();
  c.Levels.Offset = Vec3(-1, 0.5f, 2);
  // Quotes and backslashes must be escaped on writing and restored on reading.
  c.Levels.Title = "quote \" and \\";
  c.Levels.Seed = 4000000000u;
  c.Levels.Big = INT64_MAX;
  c.Levels.List = {{1, 0.3f}};
  c.Levels.ByMode = {{eMode::Hard, 1}};
  const std::string text = ToJson(c);
  Config back;
  // c has no bonus, so this value must be cleared by the null in the text. If the writer left the
  // field out, 99 would remain and the comparison would fail.
  back.Levels.Bonus = 99.0;
  auto error = FromJson(text, back);
  ASSERT_FALSE(error) << error->What();
  EXPECT_EQ(Dump(back), Dump(c));
  EXPECT_LT(text.find("\"MaxLevel\""), text.find("\"BotsNumber\"")) << "fields keep their declaration order";
  EXPECT_NE(text.find("\n    \"MaxLevel\": -3"), std::string::npos) << "two-space indentation";
  // 0.1f widened to double is 0.10000000149011612; writing it as a float gives 0.1, which reads
  // back to the same float.
  EXPECT_NE(text.find("[\n      0.1,"), std::string::npos) << "floats are written by their shortest form";
  EXPECT_NE(text.find("\"Mode\": \"Insane\""), std::string::npos);
}

TEST(EnumNames, NamesValuesAndCount) {
  // These three run at compile time, so a broken name table stops the build.
  static_assert(EnumCount<eMode>() == 3);
  static_assert(EnumName(eMode::Hard) == "Hard");
  static_assert(EnumFromName<eMode>("Insane") == eMode::Insane);
  // The third enumerator follows Hard = 5, so its number is 6 although its index is 2.
  EXPECT_EQ(static_cast<int>(EnumValues<eMode>()[2]), 6);
  EXPECT_FALSE(EnumFromName<eMode>("hard").has_value()) << "names are case-sensitive";
  // A number without an enumerator has no name: EnumName returns empty text, while EnumToString
  // falls back to the digits.
  EXPECT_EQ(EnumName(static_cast<eMode>(42)), "");
  EXPECT_EQ(EnumToString(static_cast<eMode>(42)), "42");
  EXPECT_EQ(EnumToString(eMode::Easy), "Easy");

  cfg::Board b;
  ASSERT_FALSE(FromJson(R"({"Shape": "Hex"})", b));
  EXPECT_EQ(b.Shape, cfg::Board::eShape::Hex) << "an enum declared inside a class";
}

TEST(JsonLocale, NumbersReadAndWriteTheSameUnderACommaLocale) {
  // Copied into a string because the returned pointer may refer to storage that the next setlocale
  // call overwrites.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  // A null result leaves the locale as it was, so the skip needs no clean-up.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (the test set-up script installs it)";
  cfg::Wave w;
  auto error = FromJson(R"({"Delay": 2.25})", w);
  std::string text = ToJson(w, false);
  // Restored before the first assertion, because a failing ASSERT returns at once and would leave
  // the comma locale on for later tests.
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_FALSE(error) << error->What();
  EXPECT_FLOAT_EQ(w.Delay, 2.25f);
  // Locale-aware functions would stop reading 2.25 at the point and would write it as 2,25, which
  // is not a JSON number.
  EXPECT_EQ(text, R"({"Count":3,"Delay":2.25})");
}

}  // namespace
