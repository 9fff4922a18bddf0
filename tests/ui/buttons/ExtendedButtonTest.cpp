// Extended buttons: the set-up / reset cycle, the greyed look, press feedback and the delayed
// fade-in.
#include <gtest/gtest.h>

#include <vector>

#include "ButtonTestFixture.h"
#include "core/Managers.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Haptics.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ExtendedButtonModuleBehaviour.h"
#include "ui/widgets/buttons/ExtendedButton_FadeAnim.h"

using namespace VantrelSDKSlim;

namespace {

using Reason = eButtonInteractivityChangeReason;

class ExtendedButtonTest : public tilefall::testing::ButtonFixture {
 protected:
  // m_Label and m_Module point to the parts of the button made last, so a test that makes several
  // must check each before making the next.
  ExtendedButton* MakeButton() {
    engine::SceneNode* n = Node("Button");
    auto* b = n->AddComponent<ExtendedButton>();
    m_Label = Node("Label", n)->AddComponent<engine::Text>();
    // The channels differ, so a multiplied colour can be told from one that was simply replaced.
    m_Label->Tint = {0.5f, 0.25f, 1.0f, 1.0f};
    b->m_Texts.emplace_back(m_Label);
    m_Module = Node("Icon", n)->AddComponent<ExtendedButtonModuleBehaviour>();
    m_Module->m_Image = m_Module->Node()->AddComponent<engine::Image>();
    m_Module->m_Image->Tint = {0.2f, 0.4f, 0.6f, 1.0f};
    b->m_Modules.emplace_back(m_Module);
    b->Colors.DisabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    b->UpdateModuleData(m_Module);  // the module joined after the button woke
    return b;
  }
  engine::Text* m_Label = nullptr;
  ExtendedButtonModuleBehaviour* m_Module = nullptr;
};

// A second Setup on a button already set up is ignored, listener included, so a caller that wants
// new callbacks must call ResetState first.
TEST_F(ExtendedButtonTest, SetupOnlyOnceUntilReset) {
  ExtendedButton* b = MakeButton();
  int first = 0, second = 0;
  b->Setup([&] { ++first; });
  b->Setup([&] { ++second; });
  b->OnClick.Raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(b->Interactable);
  b->ResetState();
  b->Setup([&] { ++second; });
  b->OnClick.Raise();
  EXPECT_EQ(first, 1) << "a reset drops the old listener";
  EXPECT_EQ(second, 1);
}

TEST_F(ExtendedButtonTest, ResetKeepsTheLookAndFiresNothing) {
  ExtendedButton* b = MakeButton();
  std::vector<Reason> reasons;
  // The seventh argument is the interactivity callback. The empty list at the end also shows that
  // Setup does not report its own switch to interactable.
  b->Setup([] {}, {}, {}, {}, {}, {}, [&](bool, Reason r) { reasons.push_back(r); });
  const engine::Color normal = m_Label->Tint;
  b->ResetState();
  EXPECT_FALSE(b->Interactable);
  EXPECT_FALSE(b->IsSetup());
  EXPECT_EQ(b->CurrentLook(), eButtonState::Normal);
  EXPECT_EQ(m_Label->Tint, normal);
  EXPECT_EQ(b->OnClick.Count(), 0u);
  EXPECT_TRUE(reasons.empty()) << "the reset drops the callback before it changes the flag";
}

// The callback follows the value, not the reason: the third step gives a new reason for the same
// false and stays silent. Setup has already made the button interactable, so the first step
// changes nothing either.
TEST_F(ExtendedButtonTest, InteractivityCallbackOnlyOnChanges) {
  ExtendedButton* b = MakeButton();
  std::vector<std::pair<bool, Reason>> seen;
  b->Setup({}, {}, {}, {}, {}, {}, [&](bool v, Reason r) { seen.emplace_back(v, r); });
  struct Step {
    bool value;
    Reason reason;
    bool fires;
  } steps[] = {{true, Reason::Manual, false},
               {false, Reason::Manual, true},
               {false, Reason::RV_Availability, false},
               {true, Reason::RV_Availability, true}};
  for (const Step& s : steps) {
    size_t before = seen.size();
    b->SetInteractable(s.value, s.reason);
    // Fatal on purpose, since seen.back() below must not run on an empty list.
    ASSERT_EQ(seen.size(), before + (s.fires ? 1 : 0)) << s.value;
    if (s.fires) {
      EXPECT_EQ(seen.back(), std::make_pair(s.value, s.reason));
    }
  }
}

// Disabling multiplies the original colour, not the current one. The label's red goes 0.5 x 0.5 =
// 0.25 and stays there on the second call; working from the current tint would give 0.125 and lose
// the original.
TEST_F(ExtendedButtonTest, DisablingTwiceThenEnablingRestoresTheExactColours) {
  struct Case {
    eExtendedButtonModuleType type;
    engine::Color disabledIcon;
  } cases[] = {
      {eExtendedButtonModuleType::ColorMultiply, {0.1f, 0.2f, 0.3f, 0.5f}},
      {eExtendedButtonModuleType::ColorSet, {0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    ExtendedButton* b = MakeButton();
    // The type is chosen before Setup and the first disable, so the whole cycle runs with it.
    // ColorMultiply scales the icon's own tint, 0.2 x 0.5 = 0.1 for red, while ColorSet replaces
    // the tint with the disabled colour.
    m_Module->m_Type = c.type;
    b->Setup();
    const engine::Color label = m_Label->Tint;
    b->SetInteractable(false);
    b->SetInteractable(false);
    EXPECT_EQ(m_Label->Tint, (engine::Color{0.25f, 0.125f, 0.5f, 0.5f}));
    EXPECT_EQ(m_Module->m_Image->Tint, c.disabledIcon);
    b->SetInteractable(true);
    EXPECT_EQ(m_Label->Tint, label);
    // ColorSet does not bring back the icon's authored tint: enabling sets it to white.
    const engine::Color icon = c.type == eExtendedButtonModuleType::ColorMultiply ? engine::Color{0.2f, 0.4f, 0.6f, 1.0f}
                                                                                   : engine::Color::White();
    EXPECT_EQ(m_Module->m_Image->Tint, icon);
  }
}

TEST_F(ExtendedButtonTest, DisabledTheMainGraphicIsDrawnGreyAndComesBackInColour) {
  // The main graphic is the authored image when there is one, else the colour block's target.
  for (const bool authoredImage : {false, true}) {
    SCOPED_TRACE(authoredImage ? "m_OriginalImage" : "TargetGraphic");
    ExtendedButton* b = MakeButton();
    auto* body = b->Node()->AddComponent<engine::Image>();
    const engine::Color blue{0.22f, 0.58f, 0.98f, 1};
    body->Tint = blue;
    if (authoredImage) b->m_OriginalImage = body;
    else b->TargetGraphic = body;
    b->Setup();
    b->SetInteractable(false);
    b->SetInteractable(false);
    // Applying the state again must change nothing, just as the second disable above must not.
    b->ApplyState();
    // The grey is checked on the colour as drawn, because the tint alone need not show it.
    const engine::Color drawn = body->FinalColor();
    EXPECT_FLOAT_EQ(drawn.r, drawn.g) << "no hue left";
    EXPECT_FLOAT_EQ(drawn.g, drawn.b) << "no hue left";
    EXPECT_LT(drawn.r, 0.78f) << "and dimmed";
    b->SetInteractable(true);
    b->ApplyState();
    // Tint and drawn colour must both return exactly, so no grey stays behind in either.
    EXPECT_EQ(body->Tint, blue);
    EXPECT_EQ(body->FinalColor(), blue);
  }
}

// The module swaps between two named sprites, so the original has to be given for enabling to find
// its way back to it.
TEST_F(ExtendedButtonTest, SpriteSwapModuleShowsTheDisabledSprite) {
  ExtendedButton* b = MakeButton();
  m_Module->m_Type = eExtendedButtonModuleType::SpriteSwap;
  m_Module->m_ImageOriginalSprite = "icon";
  m_Module->m_SpriteState.DisabledSprite = "icon_grey";
  b->Setup();
  b->SetInteractable(false);
  EXPECT_EQ(m_Module->m_Image->Sprite, "icon_grey");
  b->SetInteractable(true);
  EXPECT_EQ(m_Module->m_Image->Sprite, "icon");
}

TEST_F(ExtendedButtonTest, PunchReleaseSnapsBackAndHapticsOnlyOnAnInteractablePress) {
  // Both button settings, the manager's haptics flag and the stored vibration choice are switched
  // on, so that the interactable flag is all that differs between the two presses below.
  Menu().ExtendedButtonCanDoScaleAnim = true;
  Menu().ExtendedButtonCanDoHaptics = true;
  ManagersBase::Instance()->IsHapticEnabled = true;
  StorageManager::Instance()->SetIsVibrationOn(true);
  ExtendedButton* b = MakeButton();
  b->Setup([] {});
  // The play count is shared by the whole program, so it starts from zero here.
  engine::Haptics::Reset();
  engine::PointerEventData e;
  b->OnPointerDown(e);
  Frames(3);
  EXPECT_NE(b->Node()->LocalScale(), (engine::Vec3{1, 1, 1})) << "the punch runs";
  EXPECT_EQ(engine::Haptics::PlayCount(), 1);
  b->OnPointerUp(e);
  // Checked with no frame in between: release sets the scale back at once. The 20 frames after it
  // show that no leftover punch moves it again.
  EXPECT_EQ(b->Node()->LocalScale(), (engine::Vec3{1, 1, 1}));
  Frames(20);
  EXPECT_EQ(b->Node()->LocalScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(engine::Haptics::PlayCount(), 1) << "no tick on release";
  b->SetInteractable(false);
  b->OnPointerDown(e);
  Frames(3);
  EXPECT_EQ(engine::Haptics::PlayCount(), 1) << "no tick while not interactable";
  EXPECT_EQ(b->Node()->LocalScale(), (engine::Vec3{1, 1, 1}));
}

// Unlike the punch, this animation holds its size while pressed and takes time to return, so both
// directions get 30 frames, half a second, before the scale is compared.
TEST_F(ExtendedButtonTest, ScaleInOutGrowsOnPressAndShrinksOnRelease) {
  Menu().ExtendedButtonCanDoScaleAnim = true;
  Menu().ExtendedButtonScaleAnimType = eButtonScaleAnim::ScaleInOut;
  ExtendedButton* b = MakeButton();
  b->Setup();
  engine::PointerEventData e;
  b->OnPointerDown(e);
  Frames(30);
  EXPECT_NEAR(b->Node()->LocalScale().x, 1.2f, 1e-4f);
  b->OnPointerUp(e);
  Frames(30);
  EXPECT_NEAR(b->Node()->LocalScale().x, 1.0f, 1e-4f);
}

// Deactivating the node is enough to reset the button; after activating it again, the owner has to
// call Setup anew.
TEST_F(ExtendedButtonTest, DisablingASetUpButtonResetsIt) {
  ExtendedButton* b = MakeButton();
  b->Setup([] {});
  b->Node()->SetActive(false);
  EXPECT_FALSE(b->IsSetup());
  EXPECT_EQ(b->OnClick.Count(), 0u);
}

class FadeButtonTest : public tilefall::testing::ButtonFixture {
 protected:
  ExtendedButton_FadeAnim* MakeButton() {
    engine::SceneNode* n = Node("Fade Button");
    auto* b = n->AddComponent<ExtendedButton_FadeAnim>();
    b->m_CanvasGroup = n->AddComponent<engine::CanvasGroup>();
    return b;
  }
};

TEST_F(FadeButtonTest, ClickableWhenTheFadeStartsOpaqueWhenItEnds) {
  ExtendedButton_FadeAnim* b = MakeButton();
  int clicks = 0;
  // The first two numbers are the delay and the fade's length in seconds: nothing happens until 2
  // s, and the fade runs from 2 s to 3 s.
  b->Setup(Animation::TweenData{2, 1, engine::Ease::Linear, 0}, [&] { ++clicks; });
  EXPECT_FALSE(b->Interactable);
  EXPECT_FLOAT_EQ(b->m_CanvasGroup->Alpha, 0.0f);
  Seconds(1.9f);
  EXPECT_FALSE(b->Interactable);
  Seconds(0.2f);
  // At 2.1 s the button already takes clicks although the fade has only begun, with alpha near
  // 0.1. Interactivity comes with the start of the fade, not its end.
  EXPECT_TRUE(b->Interactable);
  EXPECT_LT(b->m_CanvasGroup->Alpha, 0.5f);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(b->m_CanvasGroup->Alpha, 1.0f);
  b->OnClick.Raise();
  EXPECT_EQ(clicks, 1);
}

// A reset halfway through the delay must cancel the pending fade as well as show the button;
// otherwise the fade would later make a button without listeners interactable.
TEST_F(FadeButtonTest, ResetMidDelayShowsItAndLeavesItIdle) {
  ExtendedButton_FadeAnim* b = MakeButton();
  b->Setup(Animation::TweenData{2, 1, engine::Ease::Linear, 0}, [] {});
  Seconds(1.0f);
  b->ResetState();
  EXPECT_FLOAT_EQ(b->m_CanvasGroup->Alpha, 1.0f);
  EXPECT_FALSE(b->Interactable);
  // This takes the clock to 4 s, past the point where the delay and the fade would both have
  // ended.
  Seconds(3.0f);
  EXPECT_FALSE(b->Interactable) << "nothing left pending";
}

}  // namespace
