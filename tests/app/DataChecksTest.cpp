// Start-up checks on the sizes the authored scene is built with: the water and the figure.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "app/CharacterChecks.h"
#include "app/DataChecks.h"
#include "game/GameConfig.h"
#include "gameplay/themes/LevelThemesLook.h"
#include "shop/skins/SkinLooks.h"
#include "support/GameFixture.h"

namespace {

using DataChecksTest = tilefall::testing::GameFixture;

// Spoils one field per case through references into the loaded assets, so the checks read the bad
// value as if it had come from the file. Each fault must name both the file and the exact field
// path.
TEST_F(DataChecksTest, SizesThatCannotBuildAWorldAreRefused) {
  using tilefall::LevelThemesLook;
  using tilefall::SkinLooks;
  LevelThemesLook& themes = *m_Assets->Find<LevelThemesLook>(LevelThemesLook::kAssetFile);
  SkinLooks& skins = *m_Assets->Find<SkinLooks>(SkinLooks::kAssetFile);
  // Full copies, put back after each case. The checks hand back a single fault, so a value left
  // spoiled would hide the one the next case looks for.
  const LevelThemesLook authoredThemes = themes;
  const SkinLooks authoredSkins = skins;
  // Ordered comparisons with NaN are false, so a test such as "value <= 0" lets it through. The
  // NaN rows catch a check written that way.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* file;
    const char* path;
    std::function<void()> spoil;
  } cases[] = {
      {"LevelThemes.json", "$.Water.Size", [&] { themes.Water.Size = 0; }},
      {"LevelThemes.json", "$.Water.Level", [&] { themes.Water.Level = nan; }},
      {"Skins.json", "$.Figure.Height", [&] { skins.Figure.Height = 0; }},
      {"Skins.json", "$.Figure.BodyRadius", [&] { skins.Figure.BodyRadius = -0.3f; }},
      {"Skins.json", "$.Figure.BodyHeight", [&] { skins.Figure.BodyHeight = nan; }},
      {"Skins.json", "$.Figure.BodyMass", [&] { skins.Figure.BodyMass = 0; }},
      {"Skins.json", "$.Figure.KickReach", [&] { skins.Figure.KickReach = 0; }},
      {"Skins.json", "$.Figure.KickReachHeight", [&] { skins.Figure.KickReachHeight = nan; }},
  };
  // The character check runs only when the configuration check finds nothing, so a fault from the
  // first hides any from the second.
  auto check = [&] {
    auto fault = tilefall::CheckConfiguration(*m_Assets);
    return fault ? fault : tilefall::CheckCharacterData(*m_Assets);
  };
  ASSERT_FALSE(check()) << "the authored values pass";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.spoil();
    auto fault = check();
    ASSERT_TRUE(fault);
    // The file need only contain the name, which leaves room for a folder in front; the path must
    // match exactly.
    EXPECT_NE(fault->File.find(c.file), std::string::npos) << fault->File;
    EXPECT_EQ(fault->Path, c.path);
    themes = authoredThemes;
    skins = authoredSkins;
  }
}

// The list needs at least two angles, each below the one before. A list that is too short is named
// as a whole, a wrong order by the index of the first angle that does not descend: in 60, 20, 20,
// -60 the second 20 is not below the first, giving [2].
TEST_F(DataChecksTest, AMultiplierDialWithoutDescendingSectorsIsRefused) {
  auto* config = m_Assets->Find<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile);
  ASSERT_NE(config, nullptr);
  const std::vector<float> authored = config->Menus.RV_MultiplierAngles;
  struct Case {
    std::vector<float> angles;
    const char* path;  // nullptr: accepted
  } cases[] = {
      {{60, 20, -20, -60}, nullptr},
      {{10, -10}, nullptr},
      {{}, "$.Menus.RV_MultiplierAngles"},
      {{45}, "$.Menus.RV_MultiplierAngles"},
      {{60, 20, 20, -60}, "$.Menus.RV_MultiplierAngles[2]"},
      {{-60, -20, 20, 60}, "$.Menus.RV_MultiplierAngles[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "accepted");
    config->Menus.RV_MultiplierAngles = c.angles;
    auto fault = tilefall::CheckConfiguration(*m_Assets);
    if (!c.path) {
      // The message is built only when the expectation fails, so an empty fault is not
      // dereferenced here.
      EXPECT_FALSE(fault) << fault->What();
      continue;
    }
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->File.find("GameConfig.json"), std::string::npos) << fault->File;
    EXPECT_EQ(fault->Path, c.path);
  }
  config->Menus.RV_MultiplierAngles = authored;
}

}  // namespace
