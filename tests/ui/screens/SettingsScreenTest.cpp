// The settings screen: its switches over the sound manager and the stored vibration flag, and
// what closing it brings back.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "audio/SoundManager.h"
#include "ui/screens/HUDManager.h"

using namespace VantrelSDKSlim;

namespace {

// Drives the settings screen through real taps and checks every result twice over: on the switch
// and in the sound manager or storage behind it. Flags go in through Store, OpenSettings shows the
// screen, and ExpectShown compares. Store has to come before the first OpenSettings, since later
// openings don't refill the switches. Two of the flags are mutes and the third is an "on", so the
// first two are inverted on their switches.
struct Stored {
  bool musicMuted, sfxMuted, vibrationOn;
};

class SettingsScreenTest : public tilefall::testing::ScreenFixture {
 protected:
  SoundManager* Sound() { return SoundManager::Instance(); }
  void Store(const Stored& s) {
    Sound()->SetMusicMute(s.musicMuted);
    Sound()->SetSFXMute(s.sfxMuted);
    Storage()->SetIsVibrationOn(s.vibrationOn);
  }
  // As the start screen's settings button does it.
  void OpenSettings() {
    Menus()->CloseMenuScreen("Screen_Welcome");
    Menus()->OpenMenuScreen("Screen_Settings");
    // 30 frames, enough for the opening fade: a screen counts as opened only once it has faded in.
    Seconds(0.5);
    ASSERT_TRUE(Menus()->IsScreenOpened("Screen_Settings"));
  }
  // The scene's heads-up display, or a small one when the scene has none.
  HUDManager* Hud() {
    if (HUDManager::IsInstanceNull()) {
      engine::Scene& scene = m_Engine->GetScene();
      engine::SceneNode* node = scene.CreateNode("HUD Under Test");
      // Inactive until its canvas group exists and SetRefs has run, so the component doesn't wake
      // half built.
      node->SetActive(false);
      node->AddComponent<HUDManager>();
      scene.CreateNode("Canvas Group", node)->AddComponent<engine::CanvasGroup>();
      node->GetComponent<HUDManager>()->SetRefs();
      node->SetActive(true);
    }
    return HUDManager::Instance();
  }
  // Indices follow the order of the rows in BuildSettings; at() throws if the screen found fewer.
  ToggleButton2* Toggle(size_t i) { return m_Settings->m_Toggles.at(i).Get(); }
  void ExpectShown(const Stored& s) {
    EXPECT_EQ(Toggle(0)->IsOn(), !s.musicMuted);
    EXPECT_EQ(Toggle(1)->IsOn(), !s.sfxMuted);
    EXPECT_EQ(Toggle(2)->IsOn(), s.vibrationOn);
  }
};

TEST_F(SettingsScreenTest, SwitchesAreFilledOnceFromTheStoredStates) {
  ASSERT_EQ(m_Settings->m_Toggles.size(), 4u);
  // Opposite in all three flags, so a refill on the second opening would flip each switch and fail
  // the last check.
  const Stored first{true, false, true}, later{false, true, false};
  Store(first);
  OpenSettings();
  const char* titles[] = {"MUSIC", "SFX", "VIBRATION", "untitled"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Toggle(i)->m_Title->Value, titles[i]) << i;
  ExpectShown(first);
  EXPECT_FALSE(Toggle(3)->OnToggle) << "a fourth switch is left alone";

  Store(later);
  Menus()->CloseMenuScreen("Screen_Settings");
  Seconds(0.5);
  OpenSettings();
  ExpectShown(first);  // only their own clicks change them now
}

TEST_F(SettingsScreenTest, EachSwitchChangesItsSettingAtOnce) {
  // Everything starts on, so the first tap on a switch must give false and the second true.
  Store({false, false, true});
  OpenSettings();
  struct Case {
    size_t toggle;
    bool (*read)();
  } cases[] = {
      {0, [] { return !SoundManager::Instance()->IsMusicMuted(); }},
      {1, [] { return !SoundManager::Instance()->IsSFXMuted(); }},
      {2, [] { return StorageManager::Instance()->IsVibrationOn(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    for (bool expected : {false, true}) {
      Tap(Toggle(c.toggle)->m_Button.Get());
      EXPECT_EQ(Toggle(c.toggle)->IsOn(), expected);
      EXPECT_EQ(c.read(), expected);
    }
  }
  // Two taps left the music on; this third one mutes it, and no frame runs before the check.
  Tap(Toggle(0)->m_Button.Get());
  ASSERT_NE(Sound()->MusicSource.Get(), nullptr);
  EXPECT_TRUE(Sound()->MusicSource->Mute) << "music goes quiet without waiting for a frame";
}

TEST_F(SettingsScreenTest, StatesSurviveARestartOverTheSameStore) {
  Store({false, false, true});
  OpenSettings();
  Tap(Toggle(0)->m_Button.Get());
  Tap(Toggle(2)->m_Button.Get());
  // Builds new screens and repoints m_Settings, so toggle pointers taken earlier must not be used
  // after it.
  Restart();
  OpenSettings();
  ExpectShown({true, false, false});
  EXPECT_TRUE(Sound()->MusicSource->Mute);
}

TEST_F(SettingsScreenTest, CloseBringsBackTheStartScreenAndTheHud) {
  HUDManager* hud = Hud();
  ASSERT_NE(hud->m_CanvasGroup.Get(), nullptr);
  hud->Close(false);
  OpenSettings();
  ASSERT_FLOAT_EQ(hud->m_CanvasGroup->Alpha, 0.0f);
  Tap(m_Settings->m_CloseButton.Get());
  // About 0.03 s, early enough to catch both fades under way.
  Frames(2);
  EXPECT_LT(hud->m_CanvasGroup->Alpha, 1.0f) << "faded in, not shown at once";
  EXPECT_FALSE(Menus()->IsScreenOpened("Screen_Welcome")) << "still fading in";
  Seconds(0.5);
  EXPECT_FALSE(m_Settings->Node()->ActiveSelf());
  EXPECT_TRUE(Menus()->IsScreenOpened("Screen_Welcome"));
  EXPECT_FLOAT_EQ(hud->m_CanvasGroup->Alpha, 1.0f);
}

}  // namespace
