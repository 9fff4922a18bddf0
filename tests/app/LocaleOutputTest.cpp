// The program takes the locale from the environment, as a desktop program does; what it prints
// and writes must not change with it. Each run is made under the C locale and under a
// comma-decimal one, and the two must agree byte for byte.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/Paths.h"
#include "support/ProgramRunner.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using tilefall::testing::RunResult;
using tilefall::testing::Tilefall;

constexpr const char* kCommaLocale = "de_DE.UTF-8";

using tilefall::testing::ReadText;

class LocaleOutputTest : public tilefall::testing::ScratchDirTest {
 protected:
  LocaleOutputTest() : ScratchDirTest("tilefall-locale") {}
  void SetUp() override {
    // Only to learn whether the locale is installed, and that it does write a comma.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool installed = std::setlocale(LC_ALL, kCommaLocale) != nullptr;
    const bool comma = installed && std::string(std::localeconv()->decimal_point) == ",";
    std::setlocale(LC_ALL, saved.c_str());
    if (!installed) GTEST_SKIP() << "locale " << kCommaLocale << " is not installed (scripts/test installs it)";
    ASSERT_TRUE(comma) << kCommaLocale << " should write decimals with a comma";
    ScratchDirTest::SetUp();
  }

  // The run's output and the file it wrote, if any, under `locale`; the store and the file start
  // afresh for each run, at the same paths, so the paths in the output agree too.
  std::string Run(const std::string& args, const char* locale, const fs::path& written = {}) {
    fs::remove_all(dir / "run");
    fs::create_directories(dir / "run");
    RunResult r = Tilefall(args, std::string("LC_ALL=") + locale);
    std::string all = "exit " + std::to_string(r.exitCode) + "\n" + r.out;
    if (!written.empty()) {
      EXPECT_TRUE(fs::exists(written)) << args;
      all += "--- " + written.filename().string() + "\n" + ReadText(written);
    }
    return all;
  }
};

TEST_F(LocaleOutputTest, EveryOutputIsTheSameUnderACommaDecimalLocale) {
  const fs::path run = dir / "run";
  const std::string prefs = " --prefs " + (run / "prefs.db").string();
  // Data with a ratio past 1, whose refusal prints the value.
  const fs::path badData = dir / "bad-data";
  fs::copy(fs::path(TILEFALL_SOURCE_DIR) / "data", badData, fs::copy_options::recursive);
  {
    nlohmann::ordered_json config;
    {
      std::ifstream in(badData / "GameConfig.json");
      config = nlohmann::ordered_json::parse(in, nullptr, true, /*ignore_comments=*/true);
    }
    config["GamePlay"]["SelectedPlatformsRatio"] = {{"Mode", "Constant"}, {"ConstantMax", 1.5}};
    std::ofstream(badData / "GameConfig.json") << config.dump(2);
  }
  struct Case {
    const char* name;
    std::string args;
    fs::path written;
    const char* decimal;  // a number with decimals the C run must print, so the case is not vacuous
  } cases[] = {
      {"help", "--help", {}, nullptr},
      {"catalogue summary", "--catalogue-check", {}, nullptr},
      {"trace of rounds, falling tiles and a kick",
       "--headless --dev --trace --seed 3 --frames 1500 --at 1:SimulateNextLevel --at 5:StartGame --at 200:KickDemo" +
           prefs,
       {}, R"(kicked at \(-?[0-9]+\.[0-9]{2}, -?[0-9]+\.[0-9]{2}\): value [0-9]+\.[0-9]{2})"},
      {"batch lines and report",
       "--headless --autoplay --levels 2 --seed 7 --report " + (run / "r.json").string(), run / "r.json",
       R"(won in [0-9]+\.[0-9] s)"},
      {"batch cut short", "--headless --autoplay --levels 2 --seed 7 --frames 90", {}, nullptr},
      {"refused number", "--headless --autoplay --levels 2147483648", {}, nullptr},
      {"operation past the end", "--headless --dev --frames 10 --at 11:StartGame" + prefs, {}, nullptr},
      {"data fault with a decimal", "--headless --frames 1 --data " + badData.string() + prefs, {}, R"(got 1\.5\b)"},
  };
  for (const Case& c : cases) {
    const std::string plain = Run(c.args, "C", c.written);
    const std::string comma = Run(c.args, kCommaLocale, c.written);
    EXPECT_EQ(comma, plain) << c.name;
    if (c.decimal) {
      EXPECT_TRUE(std::regex_search(plain, std::regex(c.decimal))) << c.name << ": expected /" << c.decimal << "/ in\n"
                                                                   << plain;
    }
  }
}

}  // namespace
