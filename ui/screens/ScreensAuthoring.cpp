#include "ui/screens/ScreensAuthoring.h"

#include "ui/screens/InterfaceLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "ads/AdsScreensDummy.h"
#include "ads/MediationTester.h"
#include "core/debug/FPSManager.h"
#include "core/debug/GameLoopButtons.h"
#include "currency/CollectableEarnMessage.h"
#include "currency/CollectableManager.h"
#include "currency/CollectableSender.h"
#include "currency/CollectableUI.h"
#include "currency/CollectableUpdater.h"
#include "currency/CoinWidgets.h"
#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "engine/ui/UiParticles.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Ui.h"
#include "input/JoystickUI.h"
#include "services/RateUsPopUp.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/menus/MenuScreensRefs.h"
#include "ui/screens/HUDManager.h"
#include "ui/screens/Screen_GDPR.h"
#include "ui/screens/Screen_LevelFailed.h"
#include "ui/screens/Screen_LevelFailedwithRevive.h"
#include "ui/screens/Screen_Game.h"
#include "ui/screens/Screen_LevelCompleted.h"
#include "ui/screens/Screen_Settings.h"
#include "ui/screens/Screen_Welcome.h"
#include "ui/screens/ThemeProgressBar.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/animators/AnchorMover.h"
#include "ui/widgets/animators/Rotator.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/widgets/buttons/Button_ClaimMoney_RV_1.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ExtendedButton_FadeAnim.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"
#include "ui/widgets/buttons/ImageToggle.h"
#include "ui/widgets/buttons/SettingsButton.h"
#include "ui/widgets/buttons/ToggleButton.h"

namespace tilefall {

using engine::Color;
using engine::SceneNode;
using engine::Vec2;

namespace {

using namespace look;  // the shared palette and anchors

constexpr Color kRow{0.93f, 0.91f, 0.98f, 1};
constexpr Color kDim{0.05f, 0.03f, 0.12f, 0.6f};

constexpr Vec2 kReference{1080, 1920};
// The consent panel is raised so that it and its shadow end above the start screen's button
// (the pill and its shadow reach 537 units up from the bottom), which stays in sight under it.
constexpr float kConsentPanelRise = 150;

class Ui {
 public:
  explicit Ui(engine::Scene& scene) : m_Scene(scene) {}

  // A rectangle anchored at one point of its parent, placed by its centre.
  SceneNode* Rect(const char* name, SceneNode* parent, Vec2 anchor, Vec2 position, Vec2 size) const {
    SceneNode* n = m_Scene.CreateNode(name, parent);
    auto* r = n->AddComponent<engine::UiRect>();
    r->AnchorMin = r->AnchorMax = anchor;
    r->AnchoredPosition = position;
    r->SizeDelta = size;
    return n;
  }
  // A rectangle that covers its parent.
  SceneNode* Stretch(const char* name, SceneNode* parent) const {
    SceneNode* n = m_Scene.CreateNode(name, parent);
    auto* r = n->AddComponent<engine::UiRect>();
    r->AnchorMin = {0, 0};
    r->AnchorMax = {1, 1};
    r->SizeDelta = {0, 0};
    return n;
  }
  // Pictures never catch taps unless they are a button's target.
  static engine::Image* Picture(SceneNode* n, const char* sprite, Color tint) {
    auto* image = n->AddComponent<engine::Image>();
    image->Sprite = sprite;
    image->Tint = tint;
    image->RaycastTarget = false;
    return image;
  }
  // A rounded panel: the sliced sprite keeps its corners round at any size.
  static engine::Image* Rounded(SceneNode* n, const char* sprite, Color tint, float corner) {
    engine::Image* image = Picture(n, sprite, tint);
    image->Sliced = true;
    image->SliceSize = corner;
    return image;
  }
  static engine::Text* Label(SceneNode* n, const std::string& value, int size, Color colour, bool outline = false) {
    auto* text = n->AddComponent<engine::Text>();
    text->Value = value;
    text->FontSize = size;
    text->Tint = colour;
    text->RaycastTarget = false;
    if (outline) {
      text->OutlineColor = kOutline;
      text->OutlineWidth = static_cast<float>(size) / 14.0f;
    }
    return text;
  }
  // A chunky button: a soft shadow, the tinted body with its darker lip, and a label.
  template <class B = VantrelSDKSlim::ExtendedButton>
  B* Button(const char* name, SceneNode* parent, Vec2 anchor, Vec2 position, Vec2 size, Color body,
            const char* labelName, const std::string& label, int fontSize) const {
    SceneNode* shadow = Rect("Shadow", parent, anchor, position + Vec2{0, -10}, size + Vec2{24, 24});
    Rounded(shadow, "UI/Shadow", Color(0, 0, 0, 0.35f), size.y * 0.45f);
    SceneNode* n = Rect(name, parent, anchor, position, size);
    engine::Image* target = Rounded(n, "UI/Button", body, size.y * 0.4f);
    target->RaycastTarget = true;
    auto* button = n->AddComponent<B>();
    button->TargetGraphic = target;
    if (labelName) {
      SceneNode* text = Stretch(labelName, n);
      text->GetComponent<engine::UiRect>()->AnchoredPosition = {0, size.y * 0.05f};
      button->m_Texts.emplace_back(Label(text, label, fontSize, Color::White(), true));
    }
    return button;
  }
  // A round icon button.
  VantrelSDKSlim::ExtendedButton* IconButton(const char* name, SceneNode* parent, Vec2 anchor, Vec2 position,
                                             float size, Color body, const char* icon) const {
    SceneNode* n = Rect(name, parent, anchor, position, {size, size});
    engine::Image* target = Picture(n, "UI/Circle", body);
    target->RaycastTarget = true;
    auto* button = n->AddComponent<VantrelSDKSlim::ExtendedButton>();
    button->TargetGraphic = target;
    if (icon)
      button->m_Images.emplace_back(
          Picture(Rect("Icon", n, kCentre, {0, size * 0.04f}, {size * 0.62f, size * 0.62f}), icon, Color::White()));
    return button;
  }
  // A screen-covering canvas that scales with the window.
  SceneNode* Canvas(const char* name, int sortingOrder) const {
    SceneNode* n = m_Scene.CreateNode(name);
    n->AddComponent<engine::Canvas>()->SortingOrder = sortingOrder;
    auto* scaler = n->AddComponent<engine::CanvasScaler>();
    scaler->ReferenceResolution = kReference;
    scaler->MatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return n;
  }
  // A screen's object and its "Canvas Group", hidden until opened.
  template <class T>
  T* Screen(const char* name, SceneNode* registry, SceneNode*& group) const {
    SceneNode* n = Stretch(name, registry);
    T* screen = n->AddComponent<T>();
    group = Stretch("Canvas Group", n);
    group->AddComponent<engine::CanvasGroup>()->Alpha = 0;
    return screen;
  }
  // The dark veil behind a modal panel; it also keeps taps from the play underneath.
  SceneNode* Veil(SceneNode* group) const {
    SceneNode* veil = Stretch("Veil", group);
    Picture(veil, "", kDim)->RaycastTarget = true;
    return veil;
  }
  SceneNode* Panel(const char* name, SceneNode* parent, Vec2 position, Vec2 size, const char* title) const {
    SceneNode* shadow = Rect("Panel Shadow", parent, kCentre, position + Vec2{0, -16}, size + Vec2{40, 40});
    Rounded(shadow, "UI/Shadow", Color(0, 0, 0, 0.45f), 90);
    SceneNode* panel = Rect(name, parent, kCentre, position, size);
    Rounded(panel, "UI/Panel", kPanel, 72);
    if (title) {
      SceneNode* band = Rect("Header", panel, kTop, {0, -4 - 80}, {size.x - 8, 160});
      Rounded(band, "UI/Panel", kBlue, 68);
      Label(Stretch("Title", band), title, 76, Color::White(), true);
    }
    return panel;
  }

 private:
  engine::Scene& m_Scene;
};

// An endless gentle back-and-forth from the moment the node shows, on real time, so the menus
// keep moving while the game's clock is paused.
template <class Animator>
Animator* Swing(SceneNode* n, float duration) {
  auto* a = n->AddComponent<Animator>();
  a->PlayOnEnable = true;
  a->Duration = duration;
  a->Ease = engine::Ease::InOutSine;
  a->LoopCount = -1;
  a->LoopType = engine::LoopType::Yoyo;
  a->UpdateFrameIndependant = true;
  return a;
}

void BuildWelcome(const Ui& ui, SceneNode* registry) {
  SceneNode* group = nullptr;
  auto* screen = ui.Screen<Screen_Welcome>("Screen_Welcome", registry, group);
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;
  screen->SetHideOnReset(false);  // a game reset shows it at once

  SceneNode* logo = ui.Rect("Logo", group, kTop, {0, -420}, {860, 430});
  Ui::Picture(logo, "Logo", Color::White());
  // The logo breathes a little, as a title screen's should.
  auto* breathe = Swing<VantrelSDKSlim::Scaler>(logo, 1.2f);
  breathe->FinalScale = {1.04f, 1.04f, 1};

  // The whole screen is the tap target; the pill at the bottom says so.
  SceneNode* tap = ui.Stretch("Tap To Start Button", group);
  Ui::Picture(tap, "", Color::Clear())->RaycastTarget = true;
  auto* tapButton = tap->AddComponent<VantrelSDKSlim::ExtendedButton>();
  tapButton->CanDoHaptics = true;
  SceneNode* pill = ui.Rect("Tap To Start", tap, kBottom, {0, 430}, {760, 190});
  SceneNode* pillShadow = ui.Rect("Shadow", pill, kCentre, {0, -10}, {784, 214});
  Ui::Rounded(pillShadow, "UI/Shadow", Color(0, 0, 0, 0.35f), 90);
  Ui::Rounded(ui.Stretch("Body", pill), "UI/Button", kOrange, 80);
  SceneNode* pillText = ui.Stretch("Label", pill);
  pillText->GetComponent<engine::UiRect>()->AnchoredPosition = {0, 10};
  Ui::Label(pillText, "TAP TO START", 84, Color::White(), true);
  tapButton->m_ScalerTransform = pill;
  auto* pulse = Swing<VantrelSDKSlim::Scaler>(pill, 0.6f);
  pulse->FinalScale = {1.07f, 1.07f, 1};
  SceneNode* hand = ui.Rect("Hand", pill, kCentre, {300, -110}, {170, 170});
  Ui::Picture(hand, "UI/Hand", Color::White());

  // One of the two corner buttons shows, by the menu settings.
  SceneNode* settings = ui.Rect("SettingsButton", group, kTopRight, {-110, -130}, {170, 170});
  settings->AddComponent<SettingsButton>();
  ui.IconButton("Settings", settings, kCentre, {0, 0}, 170, kBlue, "UI/Icon_Settings");
  SceneNode* vibration = ui.Rect("VibrationButton", group, kTopRight, {-110, -130}, {170, 170});
  vibration->AddComponent<VibrationButton>();
  auto* vibrationButton = ui.IconButton("Vibration", vibration, kCentre, {0, 0}, 170, kBlue, nullptr);
  auto* toggle = vibrationButton->Node()->AddComponent<VantrelSDKSlim::ImageToggle>();
  toggle->OnImage = Ui::Picture(ui.Rect("On", vibrationButton->Node(), kCentre, {0, 6}, {106, 106}), "UI/Icon_Vibration",
                                Color::White());
  toggle->OffImage = Ui::Picture(ui.Rect("Off", vibrationButton->Node(), kCentre, {0, 6}, {106, 106}),
                                 "UI/Icon_VibrationOff", Color::White());
}

void BuildGame(const Ui& ui, SceneNode* registry) {
  SceneNode* group = nullptr;
  auto* screen = ui.Screen<Screen_Game>("Screen_Game", registry, group);
  screen->DefaultAnimateOnOpen = true;
  // Play goes on under it: nothing here may take a tap from the input button.
  group->GetComponent<engine::CanvasGroup>()->BlocksRaycasts = false;

  // Beside the billboard, whose picture the player must read meanwhile, and above the grid.
  SceneNode* counter = ui.Rect("Counter", group, kCentre, {-390, 430}, {300, 360});
  Ui::Label(counter, "", 260, Color::White(), true);

  SceneNode* move = ui.Rect("Move Tutorial", group, kBottom, {0, 520}, {900, 420});
  SceneNode* moveBand = ui.Rect("Band", move, kTop, {0, -70}, {860, 130});
  Ui::Rounded(moveBand, "UI/Panel", Color(0.05f, 0.03f, 0.12f, 0.55f), 60);
  Ui::Label(ui.Stretch("Text", moveBand), "HOLD AND DRAG TO MOVE", 58, Color::White(), true);
  SceneNode* hand = ui.Rect("Hand", move, kBottom, {-150, 120}, {210, 210});
  Ui::Picture(hand, "UI/Hand", Color::White());
  auto* swipe = Swing<VantrelSDKSlim::AnchorMover>(hand, 0.9f);
  swipe->FinalPosition = {150, 120, 0};
  move->SetActive(false);

  // Low on the screen: the billboard above shows the picture it speaks of.
  SceneNode* target = ui.Rect("Target Cell Tutorial", group, kBottom, {0, 330}, {940, 150});
  Ui::Rounded(target, "UI/Panel", Color(0.05f, 0.03f, 0.12f, 0.55f), 64);
  Ui::Label(ui.Stretch("Text", target), "RUN TO THE MATCHING PICTURE!", 54, Color(1, 0.9f, 0.3f, 1), true);
  target->SetActive(false);
}

// A row of the settings panel: icon, title and the on/off switch, which `--at N:Tap:<switch>`
// taps by its own name. The switch's button covers the whole row, so a tap on the title or the
// icon flips it too; only the picture of the switch sits at the row's end.
void SettingsRow(const Ui& ui, SceneNode* panel, const char* name, const char* switchName, float y,
                 const char* icon) {
  SceneNode* row = ui.Rect(name, panel, kTop, {0, y}, {720, 170});
  Ui::Rounded(row, "UI/Panel", kRow, 56);
  row->AddComponent<ToggleButton2>();
  SceneNode* badge = ui.Rect("Icon Badge", row, {0, 0.5f}, {90, 0}, {120, 120});
  Ui::Picture(badge, "UI/Circle", kBlue);
  Ui::Picture(ui.Rect("Icon", badge, kCentre, {0, 4}, {76, 76}), icon, Color::White());
  SceneNode* title = ui.Rect("Title", row, {0, 0.5f}, {330, 0}, {300, 120});
  engine::Text* text = Ui::Label(title, "", 52, kInk);
  text->Align = engine::Text::Alignment::Left;
  SceneNode* switchNode = ui.Stretch(switchName, row);
  Ui::Picture(switchNode, "", Color::Clear())->RaycastTarget = true;
  auto* button = switchNode->AddComponent<VantrelSDKSlim::ExtendedButton>();
  button->TargetGraphic = switchNode->GetComponent<engine::Image>();
  SceneNode* knob = ui.Rect("Switch", switchNode, {1, 0.5f}, {-140, 0}, {200, 100});
  button->m_ScalerTransform = knob;  // the press shows on the switch, not the whole row
  auto* toggle = switchNode->AddComponent<VantrelSDKSlim::ImageToggle>();
  toggle->OnImage = Ui::Picture(ui.Stretch("On", knob), "UI/Toggle_On", Color::White());
  toggle->OffImage = Ui::Picture(ui.Stretch("Off", knob), "UI/Toggle_Off", Color::White());
}

void BuildSettings(const Ui& ui, SceneNode* registry) {
  SceneNode* group = nullptr;
  auto* screen = ui.Screen<Screen_Settings>("Screen_Settings", registry, group);
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;
  ui.Veil(group);
  SceneNode* panel = ui.Panel("Panel", group, {0, 40}, {860, 850}, "SETTINGS");
  SettingsRow(ui, panel, "Music Toggle", "Music Switch", -290, "UI/Icon_Music");
  SettingsRow(ui, panel, "SFX Toggle", "Sound Switch", -490, "UI/Icon_Sound");
  SettingsRow(ui, panel, "Vibration Toggle", "Vibration Switch", -690, "UI/Icon_Vibration");
  ui.IconButton("CloseButton", panel, kTopRight, {-30, -30}, 140, Color(0.95f, 0.32f, 0.36f, 1), "UI/Icon_Close");
}

void BuildConsent(const Ui& ui, SceneNode* registry) {
  SceneNode* group = nullptr;
  auto* screen = ui.Screen<Screen_GDPR>("Screen_GDPR", registry, group);
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;
  ui.Veil(group);
  SceneNode* panel = ui.Panel("Panel", group, {0, kConsentPanelRise}, {900, 1040}, nullptr);
  SceneNode* title = ui.Rect("Title", panel, kTop, {0, -130}, {820, 140});
  Ui::Label(title, "", 60, kInk);
  SceneNode* shield = ui.Rect("Shield", panel, kTop, {0, -300}, {150, 150});
  Ui::Picture(shield, "UI/Circle", kBlue);
  Ui::Picture(ui.Rect("Icon", shield, kCentre, {0, 4}, {90, 90}), "UI/Icon_Consent", Color::White());
  auto link = [&](const char* name, const char* textName, float y) {
    SceneNode* n = ui.Rect(name, panel, kTop, {0, y}, {640, 110});
    Ui::Rounded(n, "UI/Panel", kRow, 50)->RaycastTarget = true;
    auto* button = n->AddComponent<VantrelSDKSlim::ExtendedButton>();
    button->TargetGraphic = n->GetComponent<engine::Image>();
    Ui::Label(ui.Stretch(textName, n), "", 52, kBlue);
  };
  link("TermsOfServiceButton", "TermsOfService", -480);
  link("PrivacyPolicyButton", "PrivacyPolicy", -610);
  SceneNode* agree = ui.Rect("AgreeCondition", panel, kTop, {0, -740}, {840, 90});
  Ui::Label(agree, "", 36, Color(0.35f, 0.32f, 0.45f, 1));
  ui.Button("AcceptButton", panel, kBottom, {0, 140}, {600, 170}, kGreen, "Accept", "", 72);
}

// The revive offer over the fallen player: the level, a ring running out around the seconds
// left, the video button under it and, once it has faded in, a quiet way to decline.
void BuildRevive(const Ui& ui, SceneNode* registry) {
  SceneNode* group = nullptr;
  auto* screen = ui.Screen<Screen_LevelFailedwithRevive>("Screen_LevelFailedwithRevive", registry, group);
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;
  ui.Veil(group);
  SceneNode* panel = ui.Panel("Panel", group, {0, 120}, {860, 1080}, nullptr);
  SceneNode* band = ui.Rect("Header", panel, kTop, {0, -4 - 80}, {852, 160});
  Ui::Rounded(band, "UI/Panel", kBlue, 68);
  Ui::Label(ui.Stretch("Level ID", band), "LEVEL 1", 76, Color::White(), true);
  Ui::Label(ui.Rect("Title Revive", panel, kTop, {0, -250}, {800, 110}), "CONTINUE?", 72, kInk);

  // The ring: a pale track, the orange fill running back to 12 o'clock, a disc in the panel's
  // colour that leaves only the rim of both, and the seconds in the middle.
  constexpr float kRing = 420;
  SceneNode* ring = ui.Rect("Ring", panel, kTop, {0, -560}, {kRing, kRing});
  Ui::Picture(ring, "UI/Circle", kRow);
  engine::Image* fill = Ui::Picture(ui.Stretch("RV Circle", ring), "UI/Circle", kOrange);
  fill->Fill = engine::Image::FillMethod::Radial360;
  fill->FillClockwise = false;  // the lit part shrinks clockwise from the top, as a clock's hand sweeps
  Ui::Picture(ui.Rect("Ring Hole", ring, kCentre, {0, 0}, {kRing - 76, kRing - 76}), "UI/Circle", kPanel);
  SceneNode* seconds = ui.Rect("Revive Time", ring, kCentre, {0, 6}, {300, 240});
  Ui::Label(seconds, "10", 180, kInk);
  auto* pulse = seconds->AddComponent<VantrelSDKSlim::Scaler>();
  pulse->FinalScale = {1.25f, 1.25f, 1};
  pulse->Duration = 0.15f;
  pulse->Ease = engine::Ease::OutQuad;
  pulse->LoopCount = 2;  // out and back
  pulse->LoopType = engine::LoopType::Yoyo;

  // The video button, built as Button() builds its look, with the reward-video behaviour.
  const Vec2 size{600, 180};
  SceneNode* shadow = ui.Rect("Shadow", panel, kBottom, {0, 150 - 10}, size + Vec2{24, 24});
  Ui::Rounded(shadow, "UI/Shadow", Color(0, 0, 0, 0.35f), size.y * 0.45f);
  SceneNode* reviveNode = ui.Rect("Revive Button", panel, kBottom, {0, 150}, size);
  engine::Image* target = Ui::Rounded(reviveNode, "UI/Button", kGreen, size.y * 0.4f);
  target->RaycastTarget = true;
  auto* revive = reviveNode->AddComponent<VantrelSDKSlim::ExtendedButton_RV>();
  revive->TargetGraphic = target;
  SceneNode* reviveLabel = ui.Stretch("Label", reviveNode);
  reviveLabel->GetComponent<engine::UiRect>()->AnchoredPosition = {0, size.y * 0.05f};
  revive->m_Texts.emplace_back(Ui::Label(reviveLabel, "REVIVE", 76, Color::White(), true));

  // Below the panel, plain text on the veil: the way out should not compete with the offer.
  SceneNode* noThanksNode = ui.Rect("No Thanks Button", group, kCentre, {0, -560}, {520, 130});
  Ui::Picture(noThanksNode, "", Color::Clear())->RaycastTarget = true;
  auto* noThanks = noThanksNode->AddComponent<VantrelSDKSlim::ExtendedButton_FadeAnim>();
  noThanks->TargetGraphic = noThanksNode->GetComponent<engine::Image>();
  noThanks->m_CanvasGroup = noThanksNode->AddComponent<engine::CanvasGroup>();
  noThanks->m_CanvasGroup->Alpha = 0;
  noThanks->m_Texts.emplace_back(
      Ui::Label(ui.Stretch("Label", noThanksNode), "NO THANKS", 60, Color(1, 1, 1, 0.85f), true));
}

// After the fall: the level, a plain word of what happened and, anywhere on the screen, the
// restart, which the pulsing pill at the bottom announces as the start screen's does.
void BuildLevelFailed(const Ui& ui, SceneNode* registry) {
  SceneNode* group = nullptr;
  auto* screen = ui.Screen<Screen_LevelFailed>("Screen_LevelFailed", registry, group);
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;
  SceneNode* band = ui.Rect("Band", group, kCentre, {0, 300}, {1080, 460});
  Ui::Picture(band, "", Color(0.05f, 0.03f, 0.12f, 0.62f));
  Ui::Label(ui.Rect("Level ID", band, kCentre, {0, 110}, {900, 140}), "LEVEL 1", 96, Color::White(), true);
  Ui::Label(ui.Rect("Title Failed", band, kCentre, {0, -70}, {1000, 180}), "YOU FELL!", 140,
            Color(1, 0.86f, 0.3f, 1), true);

  SceneNode* tap = ui.Stretch("Tap To Restart", group);
  Ui::Picture(tap, "", Color::Clear())->RaycastTarget = true;
  auto* tapButton = tap->AddComponent<VantrelSDKSlim::ExtendedButton>();
  tapButton->CanDoHaptics = true;
  SceneNode* pill = ui.Rect("Restart Pill", tap, kBottom, {0, 430}, {800, 190});
  Ui::Rounded(ui.Rect("Shadow", pill, kCentre, {0, -10}, {824, 214}), "UI/Shadow", Color(0, 0, 0, 0.35f), 90);
  Ui::Rounded(ui.Stretch("Body", pill), "UI/Button", kOrange, 80);
  SceneNode* pillText = ui.Stretch("Label", pill);
  pillText->GetComponent<engine::UiRect>()->AnchoredPosition = {0, 10};
  Ui::Label(pillText, "TAP TO RESTART", 80, Color::White(), true);
  tapButton->m_ScalerTransform = pill;
  Swing<VantrelSDKSlim::Scaler>(pill, 0.6f)->FinalScale = {1.07f, 1.07f, 1};
}

// The level-complete screen. Its veil leaves the top band clear, so the coin counter the coins
// fly to stays in sight; confetti and the unlock sparkles are UI particles drawn over the panel.
namespace lc {
constexpr Color kGold{1.0f, 0.84f, 0.22f, 1};
constexpr Color kShade{0.08f, 0.06f, 0.16f, 0.72f};
// The dial's sectors, from the left: x2, x3, x4 and so on, as the menu section lays them out.
constexpr Color kSectorColours[] = {{0.3f, 0.78f, 0.3f, 1}, {0.22f, 0.58f, 0.98f, 1}, {0.62f, 0.36f, 0.95f, 1},
                                    {1.0f, 0.45f, 0.3f, 1}};
constexpr Color kConfettiColours[] = {{1.0f, 0.36f, 0.42f, 1}, {1.0f, 0.84f, 0.22f, 1}, {0.3f, 0.8f, 0.95f, 1},
                                      {0.45f, 0.9f, 0.4f, 1}, {0.8f, 0.45f, 1.0f, 1}};
}  // namespace lc

// A coin and its amount, as a sender shows them ("Collectable Icon", "Collectable Text").
SceneNode* CoinAmount(const Ui& ui, const char* name, SceneNode* parent, Vec2 anchor, Vec2 position, float height,
                      const char* format) {
  SceneNode* group = ui.Rect(name, parent, anchor, position, {height * 3.2f, height});
  Ui::Picture(ui.Rect("Collectable Icon", group, kCentre, {-height * 0.9f, 0}, {height * 0.9f, height * 0.9f}), "Coin",
              Color::White());
  SceneNode* text = ui.Rect("Collectable Text", group, kCentre, {height * 0.55f, 0}, {height * 2.0f, height});
  Ui::Label(text, format, static_cast<int>(height * 0.72f), Color::White(), true);
  return group;
}

// A text-only button that fades in late ("No Thanks", "Lose Skin").
template <class B>
B* QuietButton(const Ui& ui, const char* name, SceneNode* parent, Vec2 position, const char* label) {
  SceneNode* n = ui.Rect(name, parent, kBottom, position, {560, 120});
  Ui::Picture(n, "", Color::Clear())->RaycastTarget = true;
  auto* button = n->AddComponent<B>();
  button->TargetGraphic = n->GetComponent<engine::Image>();
  button->m_CanvasGroup = n->AddComponent<engine::CanvasGroup>();
  button->m_Texts.emplace_back(Ui::Label(ui.Stretch("Label", n), label, 62, Color(1, 1, 1, 0.92f), true));
  return button;
}

// A green reward-video pill with the video mark.
VantrelSDKSlim::ExtendedButton_RV* VideoButton(const Ui& ui, const char* name, SceneNode* parent, Vec2 position,
                                               const char* label, float labelX) {
  auto* button = ui.Button<VantrelSDKSlim::ExtendedButton_RV>(name, parent, kBottom, position, {640, 180}, kGreen,
                                                              nullptr, "", 0);
  SceneNode* n = button->Node();
  button->m_CanvasGroup = n->AddComponent<engine::CanvasGroup>();
  SceneNode* badge = ui.Rect("Video Badge", n, kLeft, {95, 10}, {118, 118});
  Ui::Picture(badge, "UI/Circle", Color(1, 1, 1, 0.95f));
  button->m_Images.emplace_back(Ui::Picture(ui.Rect("Video Icon", badge, kCentre, {4, 4}, {70, 70}), "UI/Icon_Video", kGreen));
  SceneNode* text = ui.Rect("Label", n, kCentre, {labelX, 10}, {300, 150});
  button->m_Texts.emplace_back(Ui::Label(text, label, 70, Color::White(), true));
  return button;
}

void BuildLevelCompleted(const Ui& ui, SceneNode* registry) {
  const VantrelSDKSlim::MenuVariablesEditor& menu = VantrelSDKSlim::MenuSettings();
  SceneNode* group = nullptr;
  auto* screen = ui.Screen<Screen_LevelCompleted>("Screen_LevelCompleted", registry, group);
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;

  SceneNode* veil = ui.Stretch("Veil", group);
  auto* veilRect = veil->GetComponent<engine::UiRect>();
  veilRect->SizeDelta = {0, -260};
  veilRect->AnchoredPosition = {0, -130};
  Ui::Picture(veil, "", Color(0.05f, 0.03f, 0.12f, 0.55f))->RaycastTarget = true;

  Ui::Label(ui.Rect("Title Level", group, kTop, {0, -330}, {960, 160}), "LEVEL 1", 124, Color::White(), true);
  Ui::Label(ui.Rect("Title Complete", group, kTop, {0, -470}, {960, 120}), "COMPLETE!", 92, lc::kGold, true);
  SceneNode* newSkin = ui.Rect("Title New Skin", group, kTop, {0, -400}, {960, 160});
  Ui::Label(newSkin, "NEW SKIN!", 124, lc::kGold, true);
  auto* newSkinPulse = Swing<VantrelSDKSlim::Scaler>(newSkin, 0.55f);
  newSkinPulse->FinalScale = {1.08f, 1.08f, 1};

  // The skin to earn: its dark silhouette, filled from the bottom with the skin's colours.
  SceneNode* progress = ui.Rect("Skin Fill Progress Root", group, kCentre, {0, 200}, {600, 620});
  Ui::Picture(ui.Rect("Glow", progress, kCentre, {0, 40}, {560, 560}), "UI/Disc", Color(1, 1, 1, 0.12f));
  Ui::Picture(ui.Rect("Reward Skin Silhouette", progress, kCentre, {0, 40}, {460, 460}), "", lc::kShade);
  engine::Image* fill = Ui::Picture(ui.Rect("Reward Skin Fill", progress, kCentre, {0, 40}, {460, 460}), "", Color::White());
  fill->Fill = engine::Image::FillMethod::Vertical;
  fill->FillAmount = 0;
  Ui::Label(ui.Rect("Fill Progression Text", progress, kCentre, {0, -270}, {400, 110}), "0%", 92, Color::White(), true);

  SceneNode* complete = ui.Rect("Skin Fill Complete Root", group, kCentre, {0, 200}, {600, 620});
  auto* idle = ui.Rect("Unlock Skin Particles Idle", complete, kCentre, {0, 40}, {10, 10})->AddComponent<engine::UiParticles>();
  idle->Sprite = "UI/Icon_Star";
  idle->Tint = lc::kGold;
  idle->MaxParticles = 24;
  idle->StartLifetime = {1.6f, 2.6f};
  idle->StartSize = {26, 44};
  idle->StartSpeed = {60, 150};
  idle->Gravity = {0, 0};
  idle->ConeAngle = 180;
  idle->ConeRadius = 200;
  idle->SpinMax = 90;
  idle->FadeOut = 0.6f;
  idle->RaycastTarget = false;
  SceneNode* glow = ui.Rect("Reward Skin Silhouette Complete", complete, kCentre, {0, 40}, {540, 540});
  Ui::Picture(glow, "", Color(1, 0.95f, 0.7f, 0.45f));
  auto* glowPulse = Swing<VantrelSDKSlim::Scaler>(glow, 0.7f);
  glowPulse->PlayOnEnable = false;  // the screen starts it with the full fill
  glowPulse->FinalScale = {1.08f, 1.08f, 1};
  Ui::Picture(ui.Rect("Reward Skin Fill Complete", complete, kCentre, {0, 40}, {480, 480}), "", Color::White());
  auto* burst = ui.Rect("Unlock Skin Particles", complete, kCentre, {0, 40}, {10, 10})->AddComponent<engine::UiParticles>();
  burst->Sprite = "UI/Icon_Star";
  burst->Tint = lc::kGold;
  burst->MaxParticles = 36;
  burst->StartLifetime = {0.7f, 1.3f};
  burst->StartSize = {30, 56};
  burst->StartSpeed = {380, 760};
  burst->Gravity = {0, -300};
  burst->ConeAngle = 180;
  burst->ConeRadius = 60;
  burst->SpinMax = 240;
  burst->EndSizeFactor = 0.4f;
  burst->RaycastTarget = false;
  CoinAmount(ui, "Reward Coins", complete, kCentre, {0, -290}, 100, "+{0}")
      ->AddComponent<VantrelSDKSlim::Collectable::CollectableSender>()
      ->m_AnimType = VantrelSDKSlim::Collectable::eCollectableSendAnimType::Level_Complete_Claim;

  // Nothing left to earn: a heap of coins.
  SceneNode* cash = ui.Rect("Cash Root", group, kCentre, {0, 200}, {600, 620});
  Ui::Picture(ui.Rect("Glow", cash, kCentre, {0, 20}, {560, 560}), "UI/Disc", Color(1, 1, 1, 0.12f));
  Ui::Picture(ui.Rect("Coin Back Left", cash, kCentre, {-130, -30}, {230, 230}), "Coin", Color::White());
  Ui::Picture(ui.Rect("Coin Back Right", cash, kCentre, {130, -30}, {230, 230}), "Coin", Color::White());
  SceneNode* bigCoin = ui.Rect("Coin Front", cash, kCentre, {0, 60}, {320, 320});
  Ui::Picture(bigCoin, "Coin", Color::White());
  Swing<VantrelSDKSlim::Scaler>(bigCoin, 0.8f)->FinalScale = {1.06f, 1.06f, 1};

  // The multiplier: a needle over the dial above the claim button; its sector sets the amount.
  auto* claimButton = VideoButton(ui, "Claim RV Button", group, {0, 470}, "CLAIM", -50);
  SceneNode* claimNode = claimButton->Node();
  claimButton->DisableVisualOnClick = true;
  auto* claim = claimNode->AddComponent<VantrelSDKSlim::Button_ClaimMoney_RV_1>();
  claim->m_MultiplierAngles = menu.RV_MultiplierAngles;
  SceneNode* coinGroup = CoinAmount(ui, "Coin Group Reward", claimNode, kRight, {-105, 10}, 74, "{0}");
  auto* coinPop = coinGroup->AddComponent<VantrelSDKSlim::Scaler>();
  coinPop->FinalScale = {1.18f, 1.18f, 1};
  coinPop->Duration = 0.12f;
  coinPop->LoopCount = 1;
  coinPop->LoopType = engine::LoopType::Yoyo;
  coinPop->UpdateFrameIndependant = true;
  claimNode->AddComponent<VantrelSDKSlim::Collectable::CollectableSender>()->m_AnimType =
      VantrelSDKSlim::Collectable::eCollectableSendAnimType::Level_Complete_Claim;

  SceneNode* dial = ui.Rect("Multiplier Dial", claimNode, kTop, {0, 14}, {0, 0});
  const std::vector<float>& angles = menu.RV_MultiplierAngles;
  constexpr float kRadius = 250;
  if (angles.size() >= 2) {
    const float span = angles.front() - angles.back();
    SceneNode* rim = ui.Rect("Dial Rim", dial, kCentre, {0, 0}, {kRadius * 2 + 28, kRadius * 2 + 28});
    rim->SetLocalEulerAngles({0, 0, angles.front() + 3});
    engine::Image* rimImage = Ui::Picture(rim, "UI/Disc", kInk);
    rimImage->Fill = engine::Image::FillMethod::Radial360;
    rimImage->FillAmount = (span + 6) / 360.0f;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      const std::string name = "Sector x" + std::to_string(i + 2);
      SceneNode* wedge = ui.Rect(name.c_str(), dial, kCentre, {0, 0}, {kRadius * 2, kRadius * 2});
      wedge->SetLocalEulerAngles({0, 0, angles[i]});
      engine::Image* w = Ui::Picture(wedge, "UI/Disc", lc::kSectorColours[i % std::size(lc::kSectorColours)]);
      w->Fill = engine::Image::FillMethod::Radial360;
      w->FillAmount = (angles[i] - angles[i + 1] - 1.2f) / 360.0f;  // a thin gap between sectors
      const float mid = (angles[i] + angles[i + 1]) * 0.5f * 3.14159265f / 180.0f;
      const std::string label = "x" + std::to_string(i + 2);
      SceneNode* text = ui.Rect(("Label " + label).c_str(), dial, kCentre,
                                {-std::sin(mid) * kRadius * 0.68f, std::cos(mid) * kRadius * 0.68f}, {150, 90});
      Ui::Label(text, label, 64, Color::White(), true);
    }
  }
  SceneNode* needle = ui.Rect("Reward Arrow", dial, kCentre, {0, 0}, {0, 0});
  Ui::Rounded(ui.Rect("Needle", needle, kCentre, {0, kRadius * 0.5f}, {30, kRadius + 10}), "UI/Panel", Color::White(), 14);
  Ui::Picture(ui.Rect("Hub", needle, kCentre, {0, 0}, {74, 74}), "UI/Disc", kInk);
  Ui::Picture(ui.Rect("Hub Face", needle, kCentre, {0, 0}, {50, 50}), "UI/Disc", Color::White());
  needle->SetLocalEulerAngles({0, 0, menu.RV_NeedleSwingAngle});
  auto* swing = needle->AddComponent<VantrelSDKSlim::Rotator>();
  swing->FinalLocalRotation = {0, 0, -2 * menu.RV_NeedleSwingAngle};
  swing->LoopCount = -1;
  swing->LoopType = engine::LoopType::Yoyo;
  swing->UpdateFrameIndependant = true;  // menus move while the game's clock stands

  auto* noThanks = QuietButton<VantrelSDKSlim::ExtendedButton_FadeAnim>(ui, "No Thanks Button", group, {0, 250}, "NO THANKS");
  // The coins leave from a coin-sized spot in the middle of the words, not from the whole button.
  ui.Rect("Collectable Icon", noThanks->Node(), kCentre, {0, 0}, {90, 90});
  noThanks->Node()->AddComponent<VantrelSDKSlim::Collectable::CollectableSender>()->m_AnimType =
      VantrelSDKSlim::Collectable::eCollectableSendAnimType::Level_Complete_No_Thanks;

  VideoButton(ui, "Get Skin Button", group, {0, 470}, "GET IT", 30);
  QuietButton<VantrelSDKSlim::ExtendedButton_FadeAnim>(ui, "Lose Skin Button", group, {0, 250}, "LOSE IT");

  // Confetti shot up from above the title, falling over everything on the screen.
  for (int i = 0; i < 5; ++i) {
    SceneNode* n = ui.Rect("Confetti", group, kTop, {-400.0f + 200.0f * static_cast<float>(i), -260}, {10, 10});
    auto* c = n->AddComponent<engine::UiParticles>();
    c->Tint = lc::kConfettiColours[i];
    c->MaxParticles = 48;
    c->StartLifetime = {2.2f, 3.4f};
    c->StartSize = {16, 30};
    c->StartSpeed = {500, 1300};
    c->Gravity = {0, -700};
    c->ConeAngle = 40;
    c->ConeRadius = 60;
    c->SpinMax = 420;
    c->FadeOut = 0.25f;
    c->RaycastTarget = false;
  }
}

// The development counter's text: frames per second of the last window and the frame time,
// rewritten only when the window's value changes.
class FrameTimeLabel : public engine::Component {
 public:
  void Update() override {
    if (FPSManager::FPSAverageLastUpdate == m_Shown) return;
    m_Shown = FPSManager::FPSAverageLastUpdate;
    engine::Text* text = m_Text ? m_Text.Get() : (m_Text = Node()->GetComponent<engine::Text>()).Get();
    if (!text) return;
    char line[64];
    // Tenths written as integers: the process locale must not turn the point into a comma.
    const long tenths = m_Shown > 0 ? std::lround(10000.0 / m_Shown) : 0;
    if (m_Shown > 0) std::snprintf(line, sizeof line, "%d FPS %ld.%ld ms", m_Shown, tenths / 10, tenths % 10);
    else std::snprintf(line, sizeof line, "- FPS");
    text->Value = line;  // short enough (under 16 characters) to stay in the string's own buffer
  }

 private:
  engine::Ref<engine::Text> m_Text;
  int m_Shown = -1;
};

SceneNode* BuildFpsCounter(engine::Scene& scene, SceneNode* parent) {
  const Ui ui(scene);
  SceneNode* canvas = ui.Canvas("FPSCounter", 900);
  if (parent) canvas->SetParent(parent, false);
  auto* visualizer = canvas->AddComponent<FPSCounterVisualizer>();
  SceneNode* button = ui.Button("FPS Button", canvas, {0, 0}, {110, 80}, {160, 90}, Color(0.2f, 0.2f, 0.3f, 0.7f),
                                "Label", "FPS", 40)
                          ->Node();
  SceneNode* counter = ui.Rect("FPS Counter", canvas, {0, 0}, {330, 190}, {520, 90});
  Ui::Rounded(counter, "UI/Panel", Color(0.05f, 0.03f, 0.12f, 0.7f), 40);
  SceneNode* label = ui.Stretch("FPS Text", counter);
  Ui::Label(label, "", 44, Color(0.6f, 1, 0.6f, 1));
  label->AddComponent<FrameTimeLabel>();
  counter->SetActive(false);  // the button shows it
  visualizer->ToggleButton = button;
  visualizer->FPSObject = counter;
  return canvas;
}

// A column of small developer buttons along one edge of an overlay, from the top down.
template <class Row>
void ButtonColumn(const Ui& ui, SceneNode* parent, std::span<const Row> rows, Vec2 anchor, float x, float top,
                  Color body) {
  float y = top;
  for (const Row& row : rows) {
    const std::string name(row.Button), label(row.Label);
    ui.Button(name.c_str(), parent, anchor, {x, y}, {390, 92}, body, "Label", label, 34);
    y -= 114;
  }
}

// The game-loop steps down the left edge, clear of the level number and the coins.
SceneNode* BuildGameLoopButtons(engine::Scene& scene, SceneNode* parent) {
  const Ui ui(scene);
  SceneNode* canvas = ui.Canvas("GameLoopButtons", 920);
  if (parent) canvas->SetParent(parent, false);
  ButtonColumn(ui, canvas, VantrelSDKSlim::GameLoopButtons::Steps(), kTopLeft, 230, -420,
               Color(0.25f, 0.2f, 0.45f, 0.8f));
  canvas->AddComponent<VantrelSDKSlim::GameLoopButtons>();
  return canvas;
}

// The ad controls down the right edge under a panel with the rewards paid and the last outcome.
SceneNode* BuildMediationTester(engine::Scene& scene, SceneNode* parent) {
  const Ui ui(scene);
  SceneNode* canvas = ui.Canvas("MediationTester", 920);
  if (parent) canvas->SetParent(parent, false);
  SceneNode* panel = ui.Rect("Tester Panel", canvas, kTopRight, {-230, -420}, {410, 200});
  Ui::Rounded(panel, "UI/Panel", Color(0.05f, 0.03f, 0.12f, 0.75f), 40);
  Ui::Label(ui.Rect(VantrelSDKSlim::MediationTester::kRewardsText.data(), panel, kTop, {0, -55}, {380, 70}), "", 40,
            Color(1, 0.9f, 0.3f, 1));
  Ui::Label(ui.Rect(VantrelSDKSlim::MediationTester::kStatusText.data(), panel, kBottom, {0, 60}, {380, 90}), "", 30,
            Color::White());
  ButtonColumn(ui, canvas, VantrelSDKSlim::MediationTester::Controls(), kTopRight, -230, -600,
               Color(0.1f, 0.45f, 0.55f, 0.85f));
  canvas->AddComponent<VantrelSDKSlim::MediationTester>();
  return canvas;
}

// The screen an interface object is on: its nearest screen, else its canvas (the root).
const SceneNode* ScreenOf(const SceneNode* n) {
  while (n->Parent() && !n->GetComponent<VantrelSDKSlim::MenuManagerV1::MenuScreenBase>()) n = n->Parent();
  return n;
}

}  // namespace

std::vector<std::string> SharedTapNames(const engine::Scene& scene) {
  std::vector<std::string> out;
  std::vector<const engine::Button*> buttons;
  for (const engine::Button* b : scene.FindObjectsOfType<engine::Button>(true)) buttons.push_back(b);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const SceneNode* a = buttons[i]->Node();
    for (size_t k = 0; k < i; ++k) {
      const SceneNode* b = buttons[k]->Node();
      if (a != b && a->Name() == b->Name() && ScreenOf(a) == ScreenOf(b)) {
        out.push_back("interface: two tappable objects on " + ScreenOf(a)->Name() + " are named \"" + a->Name() +
                      "\"; a tap by name reaches only one");
        break;
      }
    }
  }
  return out;
}

// A flying coin: its picture and rectangle are set by the sender at each launch.
SceneNode* BuildCollectableIcon(engine::Scene& scene, SceneNode* parent) {
  SceneNode* n = scene.CreateNode("CollectableUI", parent);
  n->AddComponent<engine::UiRect>()->SizeDelta = {80, 80};
  Ui::Picture(n, "Coin", Color::White())->RaycastTarget = false;
  n->AddComponent<VantrelSDKSlim::Collectable::CollectableUI>();
  return n;
}

// "+N" with the coin, rising over the play; its particles are UI quads, so they draw with it.
SceneNode* BuildEarnMessage(engine::Scene& scene, SceneNode* parent) {
  const Ui ui(scene);
  SceneNode* n = scene.CreateNode("CollectableEarnMessage", parent);
  n->AddComponent<engine::UiRect>()->SizeDelta = {260, 90};
  SceneNode* content = ui.Stretch("Content", n);
  content->AddComponent<engine::CanvasGroup>()->BlocksRaycasts = false;
  Ui::Rounded(ui.Stretch("Background", content), "UI/Panel", Color(0, 0, 0, 0.5f), 40)->SetEnabled(false);
  Ui::Label(ui.Rect("Text", content, kCentre, {-30, 0}, {180, 90}), "+{0}", 64, Color::White(), true);
  Ui::Picture(ui.Rect("Icon", content, kCentre, {90, 0}, {70, 70}), "Coin", Color::White());
  auto* particles = ui.Stretch("Earn Particles", n)->AddComponent<engine::UiParticles>();
  particles->Sprite = "Coin";
  particles->StartSize = {36, 36};
  particles->RaycastTarget = false;
  n->AddComponent<VantrelSDKSlim::Collectable::CollectableEarnMessage>();
  return n;
}

void RegisterInterfacePrefabs() {
  engine::PrefabRegistry::Register({"FPSCounter", [](engine::Scene& s, SceneNode* p) { return BuildFpsCounter(s, p); }});
  engine::PrefabRegistry::Register(
      {"GameLoopButtons", [](engine::Scene& s, SceneNode* p) { return BuildGameLoopButtons(s, p); }});
  engine::PrefabRegistry::Register(
      {"MediationTester", [](engine::Scene& s, SceneNode* p) { return BuildMediationTester(s, p); }});
  engine::PrefabRegistry::Register(
      {"CollectableUI", [](engine::Scene& s, SceneNode* p) { return BuildCollectableIcon(s, p); }});
  engine::PrefabRegistry::Register(
      {"CollectableEarnMessage", [](engine::Scene& s, SceneNode* p) { return BuildEarnMessage(s, p); }});
  // The older presentation's flying coin: the same icon, paying into the single coin count.
  engine::PrefabRegistry::Register({"EarnCoinUI", [](engine::Scene& s, SceneNode* p) {
                                      SceneNode* n = s.CreateNode("EarnCoinUI", p);
                                      n->AddComponent<engine::UiRect>()->SizeDelta = {80, 80};
                                      Ui::Picture(n, "Coin", Color::White())->RaycastTarget = false;
                                      n->AddComponent<VantrelSDKSlim::EarnCoinUI>();
                                      return n;
                                    }});
}

// The place in the current theme, below the level number: the theme's picture, one mark per
// level of its block along a track, the next theme's picture. Starts invisible; each level load
// fades it in.
namespace {
void BuildThemeBar(const Ui& ui, SceneNode* group) {
  using VantrelSDKSlim::ThemeProgressBarManager;
  const auto* cfg = VantrelSDKSlim::ConfigSections::Get<CustomizationParametersEditor>();
  const int marks = std::clamp(cfg ? cfg->LevelThemeParameters.ChangeLevelPeriod : 5, 1,
                               ThemeProgressBarManager::kMaxMarks);
  constexpr float kTrackWidth = 460;
  constexpr Color kTrackBack{0.05f, 0.03f, 0.12f, 0.55f};
  constexpr Color kHiddenMark{0.78f, 0.76f, 0.86f, 1};

  SceneNode* bar = ui.Rect("Theme Progress Bar", group, kTop, {0, -690}, {820, 150});
  bar->AddComponent<engine::CanvasGroup>()->Alpha = 0;
  Ui::Rounded(bar, "UI/Panel", Color(0.05f, 0.03f, 0.12f, 0.5f), 50);
  Ui::Picture(ui.Rect("Current Theme Image", bar, kCentre, {-330, 0}, {124, 124}), "Preview_Theme1", Color::White());
  Ui::Picture(ui.Rect("Next Theme Image", bar, kCentre, {330, 0}, {124, 124}), "Preview_Theme2", Color::White());

  SceneNode* track = ui.Rect("Theme Track", bar, kCentre, {0, 0}, {kTrackWidth, 18});
  Ui::Rounded(track, "UI/Panel", kTrackBack, 9);
  SceneNode* fill = ui.Rect("Fill", track, kCentre, {0, 0}, {kTrackWidth, 18});
  engine::Image* fillImage = Ui::Rounded(fill, "UI/Panel", kGreen, 9);
  fillImage->Fill = engine::Image::FillMethod::Horizontal;
  track->AddComponent<VantrelSDKSlim::ProgressBar>()->ProgressBarImage = fillImage;

  const float step = marks > 1 ? kTrackWidth / static_cast<float>(marks - 1) : 0;
  for (int i = 0; i < marks; ++i) {
    const std::string name = "Mark " + std::to_string(i + 1);
    const float x = marks > 1 ? -kTrackWidth / 2 + step * static_cast<float>(i) : 0;
    SceneNode* mark = ui.Rect(name.c_str(), bar, kCentre, {x, 0}, {90, 90});
    SceneNode* passed = ui.Rect("Passed", mark, kCentre, {0, 0}, {66, 66});
    Ui::Picture(passed, "UI/Circle", kGreen);
    Ui::Picture(ui.Rect("Check", passed, kCentre, {0, 2}, {44, 44}), "UI/Icon_Check", Color::White());
    SceneNode* active = ui.Rect("Active", mark, kCentre, {0, 0}, {88, 88});
    Ui::Picture(active, "UI/Circle", Color::White());
    Ui::Picture(ui.Rect("Core", active, kCentre, {0, 2}, {64, 64}), "UI/Circle", kOrange);
    Ui::Picture(ui.Rect("Hidden", mark, kCentre, {0, 0}, {50, 50}), "UI/Circle", kHiddenMark);
    SceneNode* bonus = ui.Rect("Bonus", mark, kCentre, {30, 30}, {44, 44});
    Ui::Picture(bonus, "UI/Icon_Star", Color(1.0f, 0.85f, 0.2f, 1));
    bonus->SetActive(false);
    mark->AddComponent<VantrelSDKSlim::ThemeProgressBarElement>();
  }
  bar->AddComponent<ThemeProgressBarManager>();
}
}  // namespace

SceneNode* BuildHud(engine::Scene& scene) {
  const Ui ui(scene);
  SceneNode* canvas = ui.Canvas("HUD", -100);  // under every screen, so their buttons take their taps
  canvas->AddComponent<VantrelSDKSlim::HUDManager>();
  SceneNode* group = ui.Stretch("Canvas Group", canvas);
  group->AddComponent<engine::CanvasGroup>();

  // The whole play area turns touches into the joystick.
  SceneNode* input = ui.Stretch("Input", group);
  Ui::Picture(input, "", Color::Clear())->RaycastTarget = true;
  auto* inputButton = input->AddComponent<VantrelSDKSlim::ExtendedButton>();
  inputButton->CanDoScaleAnim = false;
  inputButton->CanDoHaptics = false;

  SceneNode* joystick = scene.CreateNode("Joystick", group);
  SceneNode* outline = scene.CreateNode("Joystick Outline", joystick);
  auto* outlineRect = outline->AddComponent<engine::UiRect>();
  outlineRect->AnchorMin = outlineRect->AnchorMax = {0, 0};  // placed in canvas units from the bottom-left
  Ui::Picture(outline, "Joystick/Ring", Color(1, 1, 1, 0.85f));
  SceneNode* handle = scene.CreateNode("Joystick Handle", outline);
  handle->AddComponent<engine::UiRect>();
  Ui::Picture(handle, "Joystick/Handle", Color::White());
  outline->SetActive(false);  // shown while the screen is held
  joystick->AddComponent<JoystickUI>();

  SceneNode* level = ui.Rect("Level ID", group, kTop, {0, -130}, {600, 130});
  Ui::Label(level, "LEVEL 1", 84, Color::White(), true);

  // The coin counter: the stored coins with a pop at each landing; icons land on its coin.
  SceneNode* coins = ui.Rect("Coins Target", group, kTopLeft, {170, -120}, {260, 110});
  Ui::Rounded(coins, "UI/Panel", Color(0.05f, 0.03f, 0.12f, 0.5f), 50);
  SceneNode* coinIcon = ui.Rect("Collectable Icon", coins, kLeft, {55, 0}, {90, 90});
  Ui::Picture(coinIcon, "Coin", Color::White());
  ui.Rect("Collectable Move Target", coinIcon, kCentre, {0, 0}, {90, 90});
  Ui::Label(ui.Rect("Collectable Text", coins, kRight, {-85, 0}, {150, 100}), "{0}", 64, Color::White(), true);
  coins->AddComponent<VantrelSDKSlim::Collectable::CollectableUpdater>();
  // The spawn point of sends from a screen point: anchored at the lower-left, moved per send.
  auto* sender = ui.Rect("Collectable Sender", group, Vec2{0, 0}, {0, 0}, {90, 90});
  sender->AddComponent<VantrelSDKSlim::Collectable::UniversalCollectableSender>();

  SceneNode* bar = ui.Rect("ProgressBar", group, kTop, {0, -250}, {620, 56});
  Ui::Rounded(bar, "UI/Panel", Color(0.05f, 0.03f, 0.12f, 0.5f), 28);
  SceneNode* fill = ui.Rect("Fill", bar, kCentre, {0, 0}, {600, 40});
  engine::Image* fillImage = Ui::Picture(fill, "", kGreen);
  fillImage->Fill = engine::Image::FillMethod::Horizontal;
  auto* progress = bar->AddComponent<VantrelSDKSlim::ProgressBar>();
  progress->ProgressBarImage = fillImage;
  bar->SetActive(false);  // the game never shows it

  BuildThemeBar(ui, group);

  // Flying coins cross the screen above every menu, so a screen never hides them mid-flight.
  SceneNode* fly = ui.Canvas("Collectable Fly Canvas", 50);
  ui.Stretch(VantrelSDKSlim::Collectable::CollectableManager::kFlyLayerName.data(), fly);
  // The world canvas the earn messages rise in, and the coins' coordinator on it.
  SceneNode* world = scene.CreateNode("Collectables");
  world->AddComponent<engine::Canvas>()->Mode = engine::Canvas::RenderMode::WorldSpace;
  world->AddComponent<VantrelSDKSlim::Collectable::CollectableManager>();
  return canvas;
}

SceneNode* BuildMenuScreens(engine::Scene& scene) {
  const Ui ui(scene);
  SceneNode* canvas = ui.Canvas("MenuScreens", 10);
  BuildWelcome(ui, canvas);
  BuildGame(ui, canvas);
  BuildSettings(ui, canvas);
  BuildConsent(ui, canvas);
  BuildRevive(ui, canvas);
  BuildLevelFailed(ui, canvas);
  BuildShopScreen(scene, canvas);
  if (SceneNode* welcome = VantrelSDKSlim::ExtensionMethods::FindDeepChild(canvas, "Screen_Welcome"))
    BuildShopEntry(scene, VantrelSDKSlim::ExtensionMethods::FindDeepChild(welcome, "Canvas Group"));
  BuildLevelCompleted(ui, canvas);
  // The registry files every screen under it when it wakes; screens start hidden.
  canvas->AddComponent<VantrelSDKSlim::MenuManagerV1::MenuScreensRefs>();
  for (int i = 0; i < canvas->ChildCount(); ++i) canvas->GetChild(i)->SetActive(false);
  return canvas;
}

// Placeholder adverts: a dark cover that takes every tap, a card naming the kind, and the
// buttons that play its outcome. AdsScreensDummy shows a screen on the manager's open event.
SceneNode* BuildAdsScreensDummy(engine::Scene& scene) {
  const Ui ui(scene);
  SceneNode* canvas = ui.Canvas("AdsScreensDummy", 950);  // over the menus and the overlays, under the splash
  auto screen = [&](const char* name, const char* title, const char* line) {
    SceneNode* n = ui.Stretch(name, canvas);
    Ui::Picture(n, "", Color(0.02f, 0.02f, 0.05f, 0.92f))->RaycastTarget = true;
    SceneNode* card = ui.Panel("Card", n, {0, 80}, {860, 900}, title);
    Ui::Label(ui.Rect("Text", card, kTop, {0, -330}, {780, 200}), line, 48, kInk);
    n->SetActive(false);
    return card;
  };
  SceneNode* interstitial = screen("Dummy Interstitial", "DUMMY AD", "A placeholder interstitial");
  auto* interstitialClose = ui.Button("DummyInterstitialClose", interstitial, kBottom, {0, 150}, {560, 160}, kBlue,
                                      "Label", "CLOSE", 64);
  SceneNode* video = screen("Dummy Reward Video", "DUMMY VIDEO", "A placeholder reward video");
  auto* videoClose = ui.Button("DummyRewardClose", video, kBottom, {0, 330}, {560, 160}, kGreen, "Label",
                               "WATCHED", 64);
  auto* videoFail = ui.Button("DummyRewardFail", video, kBottom, {0, 130}, {560, 160},
                              Color(0.95f, 0.32f, 0.36f, 1), "Label", "FAIL", 64);
  auto* dummy = canvas->AddComponent<VantrelSDKSlim::AdsScreensDummy>();
  dummy->InterstitialScreen = interstitial->Parent();
  dummy->RewardVideoScreen = video->Parent();
  dummy->InterstitialScreenCloseButton = interstitialClose;
  dummy->RewardVideoScreenCloseButton = videoClose;
  dummy->RewardVideoScreenFailButton = videoFail;
  return canvas;
}

}  // namespace tilefall

namespace tilefall {

// Above the menu screens (10) and the level-end message, below the flying coins (50), so coins
// paid under it still land in sight.
constexpr int kRateUsSortingOrder = 30;

SceneNode* BuildRateUsPopup(engine::Scene& scene, SceneNode* parent) {
  const Ui ui(scene);
  SceneNode* root = scene.CreateNode("RateUsPopUp", parent);
  auto* popup = root->AddComponent<VantrelSDKSlim::RateUsPopUp>();
  SceneNode* canvas = ui.Canvas("Rate Us Canvas", kRateUsSortingOrder);
  canvas->SetParent(root, false);
  ui.Veil(canvas);  // takes every tap that misses the panel
  // Low on the screen, so the title of the screen under it stays in sight.
  SceneNode* panel = ui.Panel("Rate Us Panel", canvas, {0, -420}, {900, 1000}, nullptr);
  popup->PanelBg = panel->GetComponent<engine::Image>();
  SceneNode* title = ui.Rect("Rate Us Title", panel, kTop, {0, -130}, {820, 120});
  popup->TitleText = Ui::Label(title, "ENJOYING TILEFALL?", 64, kInk);
  Ui::Label(ui.Rect("Rate Us Question", panel, kTop, {0, -250}, {820, 90}), "Tap the stars to rate us", 44,
            Color(0.35f, 0.32f, 0.45f, 1));
  // The stars sit under one row with its own background, so a star's place among its siblings
  // is not its place in the list.
  SceneNode* row = ui.Rect("Rate Us Stars", panel, kTop, {0, -420}, {800, 190});
  Ui::Rounded(ui.Stretch("Stars Background", row), "UI/Panel", kRow, 60);
  for (int i = 0; i < 5; ++i) {
    const std::string name = "Rate Us Star " + std::to_string(i + 1);
    SceneNode* n = ui.Rect("", row, kCentre, {-300.0f + 150.0f * static_cast<float>(i), 0}, {140, 140});
    n->SetName(name);
    engine::Image* star = Ui::Picture(n, popup->SelectedSchema.StarOff.c_str(), Color::White());
    star->RaycastTarget = true;
    auto* button = n->AddComponent<engine::Button>();
    button->TargetGraphic = star;
    popup->Stars.emplace_back(star);
    popup->StarsButtons.emplace_back(button);
  }
  auto* yes = ui.Button("Rate Us Yes Button", panel, kBottom, {0, 330}, {600, 150}, kGreen, "Rate Us Yes", "YES", 64);
  popup->ButtonYes = yes;
  popup->YesButtonBg = yes->Node()->GetComponent<engine::Image>();
  popup->ButtonNo = ui.Button("Rate Us No Button", panel, kBottom, {-160, 130}, {280, 130}, kBlue, "Rate Us No", "NO",
                              56);
  popup->ButtonLater = ui.Button("Rate Us Later Button", panel, kBottom, {160, 130}, {280, 130}, kOrange,
                                 "Rate Us Later", "LATER", 56);
  popup->CanvasRoot = canvas;
  canvas->SetActive(false);
  return root;
}

}  // namespace tilefall
