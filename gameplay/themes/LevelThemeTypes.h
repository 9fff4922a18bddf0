// Level themes (3D sets) and picture sets, and their configuration records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/EnumNames.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"

enum class eLevelTheme : int32_t { Theme1 = 0, Theme2 = 1, Theme3 = 2, Theme4 = 3, Theme5 = 4, Theme6 = 5, Theme7 = 6, Theme8 = 7 };
TF_ENUM_NAMES(eLevelTheme, Theme1, Theme2, Theme3, Theme4, Theme5, Theme6, Theme7, Theme8)

enum class eTheme : int32_t { Default_Onyx = 0, Pebble = 1, NewOnyx1 = 2 };
TF_ENUM_NAMES(eTheme, Default_Onyx, Pebble, NewOnyx1)

// A picture is a named sprite asset.
using Sprite = std::string;

// The pictures of one picture set.
struct SpriteArray {
  std::vector<Sprite> Sprites;
  TF_FIELDS(Sprites)
};

// One theme of the level sequence.
struct LevelThemeData {
  Sprite ThemePreview;
  bool IsCellHex = false;
  engine::Vec2 DistanceBetweenCels{2, 2};
  eLevelTheme ThemeType = eLevelTheme::Theme1;
  std::vector<eTheme> IncludedThemes;
  TF_FIELDS(ThemePreview, IsCellHex, DistanceBetweenCels, ThemeType, IncludedThemes)
  TF_RANGES(TF_RANGE(DistanceBetweenCels, 0.1, 100))

  // One of IncludedThemes, drawn uniformly.
  eTheme RandomTheme() const;
  // The pictures of a freshly drawn included set.
  const SpriteArray& CurrentThemeImages() const;
};

class LevelThemeParametersEditor {
 public:
  int ChangeLevelPeriod = 5;
  int m_ThemesLevelChange = 5;
  std::vector<LevelThemeData> m_Themes;
  TF_FIELDS(ChangeLevelPeriod, m_ThemesLevelChange, m_Themes)
  TF_RANGES(TF_RANGE(ChangeLevelPeriod, 1, 1000), TF_RANGE(m_ThemesLevelChange, 1, 1000))  // levels per theme

  int ThemesLevelChange() const { return m_ThemesLevelChange; }
  // All read the stored current level (1-based).
  const LevelThemeData& CurrentTheme() const;
  const LevelThemeData& NextTheme() const;
  int ThemeProgression() const;
  bool IsLastThemeLevel() const;
  bool IsBonusLevel(int) const { return false; }
  bool IsCurrentLevelBonus() const { return false; }

  // The same arithmetic for a given level, for tools and tests.
  const LevelThemeData& ThemeOfLevel(int level) const;
  const LevelThemeData& NextThemeOfLevel(int level) const;
  int ProgressionOfLevel(int level) const;
  bool IsLastLevelOfBlock(int level) const;

 private:
  const LevelThemeData& entry(int blockIndex) const;
};
