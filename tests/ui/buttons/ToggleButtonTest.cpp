// On/off toggles, the image pair and the vibration button over the stored flag.
#include <gtest/gtest.h>

#include <vector>

#include "ButtonTestFixture.h"
#include "core/StorageManagerBase.h"
#include "ui/widgets/buttons/ImageToggle.h"
#include "ui/widgets/buttons/SettingsButton.h"
#include "ui/widgets/buttons/ToggleButton.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/HUDManager.h"

using namespace VantrelSDKSlim;

namespace {

// Builds small widget trees by hand. The tests wire them with SetRefs, drive them by raising
// OnClick, and read the result from the image pair, the recorded callbacks or the stored flag.
class ToggleTest : public tilefall::testing::ButtonFixture {
 protected:
  // An image pair under `parent`; its own node is the knob that slides.
  ImageToggle* MakeImageToggle(engine::SceneNode* parent) {
    engine::SceneNode* n = Node("Toggle Image", parent);
    auto* t = n->AddComponent<ImageToggle>();
    t->OnImage = Node("On", n)->AddComponent<engine::Image>();
    t->OffImage = Node("Off", n)->AddComponent<engine::Image>();
    return t;
  }
  // Both nodes are checked, so a pair with both images on or both off fails for either value of
  // the argument.
  static bool Shows(ImageToggle* t, bool on) {
    return t->OnImage->Node()->ActiveSelf() == on && t->OffImage->Node()->ActiveSelf() == !on;
  }
};

TEST_F(ToggleTest, ImageToggleShowsExactlyOneImage) {
  ImageToggle* t = MakeImageToggle(nullptr);
  // Covers a change in each direction; the last state is true, so the Toggle below has to end at
  // false.
  for (bool state : {true, false, true}) {
    t->Set(state);
    EXPECT_TRUE(Shows(t, state)) << state;
  }
  t->Toggle();
  EXPECT_TRUE(Shows(t, false));
}

TEST_F(ToggleTest, SlidingToggleSetsWithoutTheNewCallbackAndSlidesOnClick) {
  engine::SceneNode* root = Node("Toggle");
  // Kept inactive while the children are added, so the toggle is not enabled before SetRefs has
  // found its parts.
  root->SetActive(false);
  Node("Button", root)->AddComponent<engine::Button>();
  Node("Title", root)->AddComponent<engine::Text>();
  Node("offPosition", root)->SetLocalPosition({-40, 0, 0});
  Node("onPosition", root)->SetLocalPosition({40, 0, 0});
  ImageToggle* image = MakeImageToggle(root);
  auto* toggle = root->AddComponent<ToggleButton>();
  toggle->SetRefs();
  root->SetActive(true);

  std::vector<bool> calls;
  // Set applies the state at once: the knob jumps to the on position at x = 40 and the callback it
  // was given stays silent.
  toggle->Set("Sound", true, [&](bool v) { calls.push_back(v); });
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(toggle->m_Title->Value, "Sound");
  EXPECT_TRUE(Shows(image, true));
  EXPECT_EQ(image->Node()->LocalPosition().x, 40.0f);
  // The click flips true to false. The callback and the images change within the call, while the
  // knob needs frames to travel from 40 to -40.
  toggle->m_Button->OnClick.Raise();
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_TRUE(Shows(image, false));
  EXPECT_GT(image->Node()->LocalPosition().x, -40.0f) << "it slides";
  Frames(20);
  EXPECT_NEAR(image->Node()->LocalPosition().x, -40.0f, 1e-3f);
  root->SetActive(false);
  // Disabling must take the click listener off again, or each enabling would add one more.
  EXPECT_EQ(toggle->m_Button->OnClick.Count(), 0u);
}

TEST_F(ToggleTest, PlainToggleFlipsOnClick) {
  engine::SceneNode* root = Node("Toggle2");
  root->SetActive(false);
  Node("Button", root)->AddComponent<ExtendedButton>();
  Node("Title", root)->AddComponent<engine::Text>();
  ImageToggle* image = MakeImageToggle(root);
  auto* toggle = root->AddComponent<ToggleButton2>();
  toggle->SetRefs();
  root->SetActive(true);
  std::vector<bool> calls;
  toggle->Set("Music", false, [&](bool v) { calls.push_back(v); });
  // Starting from false, two clicks report true and then false, so the toggle ends where it began.
  toggle->m_Button->OnClick.Raise();
  toggle->m_Button->OnClick.Raise();
  // The extra parentheses are needed because the comma inside the braces would otherwise split the
  // macro's arguments.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Shows(image, false));
}

TEST_F(ToggleTest, VibrationButtonStoresAndShowsTheFlag) {
  for (bool stored : {true, false}) {
    // Stored before the node is switched on, because the button shows the flag as it stands when
    // it is enabled.
    StorageManager::Instance()->SetIsVibrationOn(stored);
    engine::SceneNode* root = Node("Vibration");
    root->SetActive(false);
    Node("Button", root)->AddComponent<ExtendedButton>();
    ImageToggle* image = MakeImageToggle(root);
    auto* vibration = root->AddComponent<VibrationButton>();
    vibration->SetRefs();
    root->SetActive(true);
    EXPECT_TRUE(Shows(image, stored)) << "shows the stored flag when enabled";
    // One click must change both sides: with true stored, storage turns false and the Off image
    // shows.
    vibration->m_VibrationButton->OnClick.Raise();
    EXPECT_EQ(StorageManager::Instance()->IsVibrationOn(), !stored);
    EXPECT_TRUE(Shows(image, !stored));
    // The old button is not destroyed, so it is switched off before the next pass builds another
    // over the same stored flag.
    root->SetActive(false);
  }
}

TEST_F(ToggleTest, SettingsButtonSwapsTheStartScreenForSettings) {
  engine::SceneNode* root = Node("Settings");
  root->SetActive(false);
  Node("Button", root)->AddComponent<ExtendedButton>();
  auto* settings = root->AddComponent<SettingsButton>();
  settings->SetRefs();
  root->SetActive(true);
  MenuManager* menus = MenuManager::Instance();
  Frames(30);  // the start screen's opening fade
  ASSERT_TRUE(menus->IsScreenOpened("Screen_Welcome")) << "the manager opens it at start";
  auto* hud = VantrelSDKSlim::HUDManager::Instance();
  // The display has to start fully visible, or the zero at the end would prove no fade.
  ASSERT_EQ(hud->m_CanvasGroup->Alpha, 1.0f);
  settings->m_SettingsButton->OnClick.Raise();
  // Long enough for the fades to end; a screen joins or leaves the opened list only then.
  Frames(30);
  EXPECT_FALSE(menus->IsScreenOpened("Screen_Welcome"));
  EXPECT_TRUE(menus->IsScreenOpened("Screen_Settings"));
  EXPECT_EQ(hud->m_CanvasGroup->Alpha, 0.0f) << "the heads-up display fades out under the settings";
}

}  // namespace
