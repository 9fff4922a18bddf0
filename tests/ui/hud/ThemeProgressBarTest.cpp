// The theme bar on the heads-up canvas inside the whole game: the marks and pictures for the
// stored level, and its fades over level loads and starts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "game/GameConfig.h"
#include "support/GameFixture.h"
#include "ui/screens/ThemeProgressBar.h"
#include "ui/widgets/ProgressBar.h"

namespace {

using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::StorageManager;
using VantrelSDKSlim::ThemeProgressBarElement;
using VantrelSDKSlim::ThemeProgressBarManager;

class ThemeProgressBarTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Nobody taps the start button but the test.
    if (engine::SceneNode* standIns = m_Engine->GetScene().FindNode("ScreenStandIns")) standIns->SetActive(false);
    Frames(2);
    m_Bar = ThemeProgressBarManager::Instance();
    ASSERT_NE(m_Bar, nullptr);
    ASSERT_EQ(m_Bar->Node()->Name(), "Theme Progress Bar");
  }

  void Seconds(float s) { Frames(static_cast<int>(std::ceil(s * 60.0f))); }
  void LoadLevel(int level) {
    StorageManager::Instance()->SetCurrentLevel(level);
    GameManagerBase::Instance()->ResetGame();
  }
  float Alpha() const { return m_Bar->m_CanvasGroup->Alpha; }

  // One letter a mark: Passed, Active, Hidden, or '-' when switched off; '?' for any other mix.
  static char Look(const ThemeProgressBarElement& m) {
    if (!m.Node()->ActiveSelf()) return '-';
    const bool p = m.m_PassedRoot->ActiveSelf(), a = m.m_ActiveRoot->ActiveSelf(), h = m.m_HiddenRoot->ActiveSelf();
    if (p + a + h != 1) return '?';
    return p ? 'P' : a ? 'A' : 'H';
  }
  std::string Looks() const {
    std::string out;
    for (const auto& m : m_Bar->m_Elements) out += Look(*m);
    return out;
  }
  bool AnyBonus() const {
    for (const auto& m : m_Bar->m_Elements)
      if (m->m_BonusRoot->ActiveSelf()) return true;
    return false;
  }

  ThemeProgressBarManager* m_Bar = nullptr;
};

// Eight themes of five levels: the place in the block and the pictures at both ends, into the
// next block and past the last theme, where the list starts again.
TEST_F(ThemeProgressBarTest, MarksAndPicturesFollowTheStoredLevel) {
  struct Case {
    int level;
    const char* looks;
    const char* current;
    const char* next;
    float track;
  } cases[] = {
      {1, "AHHHH", "Preview_Theme1", "Preview_Theme2", 0.0f},
      {3, "PPAHH", "Preview_Theme1", "Preview_Theme2", 0.5f},
      {5, "PPPPA", "Preview_Theme1", "Preview_Theme2", 1.0f},
      {6, "AHHHH", "Preview_Theme2", "Preview_Theme3", 0.0f},
      {8, "PPAHH", "Preview_Theme2", "Preview_Theme3", 0.5f},
      {36, "AHHHH", "Preview_Theme8", "Preview_Theme1", 0.0f},
      {40, "PPPPA", "Preview_Theme8", "Preview_Theme1", 1.0f},
      {41, "AHHHH", "Preview_Theme1", "Preview_Theme2", 0.0f},
      {44, "PPPAH", "Preview_Theme1", "Preview_Theme2", 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    LoadLevel(c.level);
    Frames(1);
    EXPECT_EQ(Looks(), c.looks);
    EXPECT_FALSE(AnyBonus());
    EXPECT_EQ(m_Bar->m_CurrentThemeImage->Sprite, c.current);
    EXPECT_EQ(m_Bar->m_NextThemeImage->Sprite, c.next);
    EXPECT_TRUE(m_Bar->m_CurrentThemeImage->Node()->ActiveSelf());
    EXPECT_FLOAT_EQ(m_Bar->m_Track->ProgressBarImage->FillAmount, c.track);
  }
}

// The array may be longer than a block: marks past it are switched off, whatever they showed.
TEST_F(ThemeProgressBarTest, MarksBeyondTheBlockAreSwitchedOff) {
  engine::Scene& scene = m_Engine->GetScene();
  for (int i = 0; i < 3; ++i) {
    engine::SceneNode* mark = scene.CreateNode("Extra Mark", m_Bar->Node());
    for (const char* look : {"Passed", "Hidden", "Active", "Bonus"}) scene.CreateNode(look, mark);
    mark->AddComponent<ThemeProgressBarElement>();
  }
  m_Bar->SetRefs();
  ASSERT_EQ(m_Bar->m_Elements.size(), 8u);
  LoadLevel(9);
  EXPECT_EQ(Looks(), "PPPAH---");
  EXPECT_FALSE(AnyBonus());
}

// A theme without a picture leaves its slot empty rather than a blank square.
TEST_F(ThemeProgressBarTest, AThemeWithoutAPictureSwitchesItsSlotOff) {
  auto& themes = VantrelSDKSlim::GameConfig::Instance()->Customization.LevelThemeParameters.m_Themes;
  themes[1].ThemePreview.clear();
  LoadLevel(2);
  EXPECT_TRUE(m_Bar->m_CurrentThemeImage->Node()->ActiveSelf());
  EXPECT_FALSE(m_Bar->m_NextThemeImage->Node()->ActiveSelf());
  LoadLevel(6);
  EXPECT_FALSE(m_Bar->m_CurrentThemeImage->Node()->ActiveSelf());
  EXPECT_TRUE(m_Bar->m_NextThemeImage->Node()->ActiveSelf());
}

TEST_F(ThemeProgressBarTest, FadesInOnLoadAndOutWhenPlayStarts) {
  LoadLevel(3);
  EXPECT_EQ(Alpha(), 0.0f);
  Seconds(0.25f);
  EXPECT_GT(Alpha(), 0.2f);
  EXPECT_LT(Alpha(), 1.0f);
  Seconds(0.3f);
  EXPECT_EQ(Alpha(), 1.0f);
  Seconds(2);
  EXPECT_EQ(Alpha(), 1.0f) << "stays up while the level waits";

  GameManagerBase::Instance()->StartGame();
  Seconds(0.15f);
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_LT(Alpha(), 1.0f);
  Seconds(0.2f);
  EXPECT_EQ(Alpha(), 0.0f);
}

// Play that starts while the bar is still fading in must end with the bar gone, not left up by
// the longer fade-in finishing after the fade-out.
TEST_F(ThemeProgressBarTest, AStartDuringTheFadeInStillEndsInvisible) {
  for (float after : {0.0f, 0.1f, 0.4f}) {
    SCOPED_TRACE(after);
    LoadLevel(2);
    Seconds(after);
    GameManagerBase::Instance()->StartGame();
    Seconds(1);
    EXPECT_EQ(Alpha(), 0.0f);
  }
}

TEST_F(ThemeProgressBarTest, WithoutFadingTheAlphaIsLeftAlone) {
  m_Bar->m_IsFadeInOut = false;
  m_Bar->m_CanvasGroup->Alpha = 0.7f;
  LoadLevel(4);
  Seconds(1);
  EXPECT_EQ(Alpha(), 0.7f);
  EXPECT_EQ(Looks(), "PPPAH");
  GameManagerBase::Instance()->StartGame();
  Seconds(1);
  EXPECT_EQ(Alpha(), 0.7f);
}

// Every picture the authored bar can show is drawn art, never the renderer's stand-in.
TEST_F(ThemeProgressBarTest, EveryPictureOfTheAuthoredBarIsOnDisk) {
  int pictures = 0;
  for (const engine::Image* image : m_Bar->Node()->GetComponentsInChildren<engine::Image>(true)) {
    ++pictures;
    ASSERT_FALSE(image->Sprite.empty()) << image->Node()->Name();
    EXPECT_TRUE(std::filesystem::is_regular_file(engine::SpriteFile(m_Assets->Root(), image->Sprite)))
        << image->Node()->Name() << ": " << image->Sprite;
  }
  EXPECT_GT(pictures, 0);
}

}  // namespace
