/*
 * Maps a 1-based level number to a theme: each block of m_ThemesLevelChange levels shares one, and
 * the list starts over after its end. The queries without a level pass the stored current level to
 * the same arithmetic. Picture sets are drawn at random from those a theme includes.
 */
#include "gameplay/themes/LevelThemeTypes.h"

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "core/StorageManagerBase.h"

namespace {

int CurrentLevel() {
  VantrelSDKSlim::StorageManager* s = VantrelSDKSlim::StorageManager::Instance();
  return s ? s->CurrentLevel() : 1;
}

// Truncating division and remainder; by 0 they give 0 and the dividend.
int Div(int a, int b) { return b == 0 ? 0 : a / b; }
int Mod(int a, int b) { return b == 0 ? a : a % b; }

}  // namespace

eTheme LevelThemeData::RandomTheme() const {
  if (IncludedThemes.empty()) return eTheme::Default_Onyx;  // refused at start-up; never reached
  return VantrelSDKSlim::ExtensionMethods::GetRandomItem(IncludedThemes);
}

const SpriteArray& LevelThemeData::CurrentThemeImages() const {
  static const SpriteArray kNone;
  const auto* cfg = VantrelSDKSlim::ConfigSections::Get<CustomizationParametersEditor>();
  if (!cfg) return kNone;
  const auto& images = cfg->ThemeParameters.ThemeImages;
  // Draws anew on every call, so two calls may return different sets; callers that need one set
  // must keep the result.
  const SpriteArray* set = images.Find(RandomTheme());
  return set ? *set : kNone;
}

const LevelThemeData& LevelThemeParametersEditor::entry(int index) const {
  static const LevelThemeData kNone;
  if (m_Themes.empty()) return kNone;  // refused at start-up
  // Division and remainder keep the sign in C++, so a level far enough below 1 gives a negative
  // index; it falls back to the first theme.
  if (index < 0) index = 0;
  return m_Themes[static_cast<size_t>(index)];
}

const LevelThemeData& LevelThemeParametersEditor::ThemeOfLevel(int level) const {
  int n = static_cast<int>(m_Themes.size());
  // With 5 levels per theme and 3 themes, level 5 gives 4 / 5 = 0, level 6 gives 1, and level 16
  // gives 3 % 3 = 0, the first theme again.
  return entry(Mod(Div(level - 1, m_ThemesLevelChange), n));
}

const LevelThemeData& LevelThemeParametersEditor::NextThemeOfLevel(int level) const {
  int n = static_cast<int>(m_Themes.size());
  return entry(Mod(Div(level - 1, m_ThemesLevelChange) + 1, n));
}

// Counts from 0: with 5 levels per theme, level 5 gives 4 and level 6 gives 0.
int LevelThemeParametersEditor::ProgressionOfLevel(int level) const { return Mod(level - 1, m_ThemesLevelChange); }

bool LevelThemeParametersEditor::IsLastLevelOfBlock(int level) const { return Mod(level, m_ThemesLevelChange) == 0; }

const LevelThemeData& LevelThemeParametersEditor::CurrentTheme() const { return ThemeOfLevel(CurrentLevel()); }
const LevelThemeData& LevelThemeParametersEditor::NextTheme() const { return NextThemeOfLevel(CurrentLevel()); }
int LevelThemeParametersEditor::ThemeProgression() const { return ProgressionOfLevel(CurrentLevel()); }
bool LevelThemeParametersEditor::IsLastThemeLevel() const { return IsLastLevelOfBlock(CurrentLevel()); }
