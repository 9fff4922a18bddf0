/*
 * Checks how a level number maps to a theme, the theme after it and a position within its block,
 * and how a set of rooms is switched on. The arithmetic tests work on a parameter object filled by
 * hand and need no scene. The room tests build nodes in a scene that the fixture owns, then call
 * Activate repeatedly and compare m_PreviousRoom from one call to the next.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "gameplay/themes/LevelTheme.h"
#include "gameplay/themes/LevelThemeTypes.h"

namespace {

LevelThemeParametersEditor FourThemes(int levelsPerTheme) {
  LevelThemeParametersEditor p;
  p.m_ThemesLevelChange = levelsPerTheme;
  for (eLevelTheme t : {eLevelTheme::Theme1, eLevelTheme::Theme2, eLevelTheme::Theme3, eLevelTheme::Theme4}) {
    LevelThemeData d;
    d.ThemeType = t;
    p.m_Themes.push_back(d);
  }
  return p;
}

TEST(ThemeArithmetic, BlocksOfLevelsCycleThroughTheThemes) {
  const LevelThemeParametersEditor p = FourThemes(5);
  // With five levels per theme, level 16 gives (16 - 1) / 5 = 3, the fourth theme, and the next
  // one wraps to the first. Level 0 gives -1 / 5, which truncates to 0, while the remainder stays
  // -1.
  struct Case {
    int level;
    eLevelTheme current, next;
    int progression;
    bool last;
  } cases[] = {
      {1, eLevelTheme::Theme1, eLevelTheme::Theme2, 0, false}, {5, eLevelTheme::Theme1, eLevelTheme::Theme2, 4, true},
      {6, eLevelTheme::Theme2, eLevelTheme::Theme3, 0, false}, {7, eLevelTheme::Theme2, eLevelTheme::Theme3, 1, false},
      {16, eLevelTheme::Theme4, eLevelTheme::Theme1, 0, false}, {20, eLevelTheme::Theme4, eLevelTheme::Theme1, 4, true},
      {21, eLevelTheme::Theme1, eLevelTheme::Theme2, 0, false}, {0, eLevelTheme::Theme1, eLevelTheme::Theme2, -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.ThemeOfLevel(c.level).ThemeType, c.current) << "level " << c.level;
    EXPECT_EQ(p.NextThemeOfLevel(c.level).ThemeType, c.next) << "level " << c.level;
    EXPECT_EQ(p.ProgressionOfLevel(c.level), c.progression) << "level " << c.level;
    EXPECT_EQ(p.IsLastLevelOfBlock(c.level), c.last) << "level " << c.level;
  }
}

TEST(ThemeArithmetic, ZeroLevelsPerThemeStaysOnTheFirstTheme) {
  const LevelThemeParametersEditor p = FourThemes(0);
  EXPECT_EQ(p.ThemeOfLevel(9).ThemeType, eLevelTheme::Theme1);
  EXPECT_EQ(p.ProgressionOfLevel(9), 8) << "a remainder by zero is the dividend";
}

TEST(ThemeArithmetic, OneIncludedSetIsAlwaysDrawn) {
  LevelThemeData d;
  d.IncludedThemes = {eTheme::Pebble};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(d.RandomTheme(), eTheme::Pebble);
}

class RoomChoice : public ::testing::Test {
 protected:
  LevelTheme* Build(int rooms) {
    engine::SceneNode* n = scene.CreateNode("Set");
    LevelTheme* t = n->AddComponent<LevelTheme>();
    // Rooms are children of the set's node and must exist before SetRefs runs.
    for (int i = 0; i < rooms; ++i) scene.CreateNode("Room" + std::to_string(i), n)->AddComponent<Room>();
    t->SetRefs();
    scene.Load();
    return t;
  }
  engine::Scene scene;
};

TEST_F(RoomChoice, TwoRoomsAlternateAndOneRoomRepeats) {
  LevelTheme* two = Build(2);
  // No room has index -1, so the first comparison passes whichever room is chosen.
  int previous = -1;
  for (int i = 0; i < 10; ++i) {
    two->Activate();
    EXPECT_NE(two->m_PreviousRoom, previous);
    previous = two->m_PreviousRoom;
    int on = 0;
    for (auto& r : two->m_Rooms) on += r->Node()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(on, 1);
  }
  LevelTheme* one = Build(1);
  for (int i = 0; i < 3; ++i) {
    one->Activate();
    EXPECT_EQ(one->m_PreviousRoom, 0);
  }
}

}  // namespace
