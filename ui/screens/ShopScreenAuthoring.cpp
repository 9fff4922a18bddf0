// The shop's authored interface: the "Screen_Shop" screen and the entry button of the start
// screen.
#include <algorithm>
#include <string>

#include "core/ConfigSections.h"
#include "core/TweenIDs.h"
#include "currency/CollectableSender.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "shop/ShopParametersEditor.h"
#include "shop/skins/PreviewSelector.h"
#include "shop/skins/SkinAuthoring.h"
#include "shop/skins/SkinLooks.h"
#include "ui/screens/ScreensAuthoring.h"

#include "ui/screens/InterfaceLook.h"
#include "ui/screens/Screen_Shop.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"
#include "ui/widgets/shop/OpenShopButton.h"
#include "ui/widgets/shop/ShopButtonsController.h"
#include "ui/widgets/shop/ShopItem.h"
#include "ui/widgets/shop/ShopTab.h"

namespace tilefall {

using engine::Color;
using engine::SceneNode;
using engine::Vec2;

namespace {

using namespace look;  // the shared palette and anchors

constexpr Color kPink{0.98f, 0.36f, 0.52f, 1};
// Half-transparent plate behind the level and advert-count texts, so white digits stay readable
// over any item picture.
constexpr Color kDim{0.05f, 0.03f, 0.12f, 0.55f};

constexpr int kColumns = 3;
// Slots are 270 wide on a 300 step, which leaves 30 between columns. Rows are spaced in BuildSlot
// by the slot height plus 24, so changing the height moves the rows as well.
constexpr Vec2 kSlot{270, 300};
constexpr float kSlotStep = 300;

// Small building helpers shared by the functions below. Rect and Stretch create a node and need
// the scene; Picture and Label only add a component to a node that exists, so they are static. The
// scene is held by reference, so a Kit must not outlive it.
struct Kit {
  engine::Scene& scene;

  // Both anchors are the same point, so the node keeps a fixed size whatever its parent's size.
  // The position is that of the node's centre, measured from the anchor point.
  SceneNode* Rect(const std::string& name, SceneNode* parent, Vec2 anchor, Vec2 position, Vec2 size) const {
    SceneNode* n = scene.CreateNode(name, parent);
    auto* r = n->AddComponent<engine::UiRect>();
    r->AnchorMin = r->AnchorMax = anchor;
    r->AnchoredPosition = position;
    r->SizeDelta = size;
    return n;
  }
  // Anchors at opposite corners make the node follow its parent's size. `grow` is added to the
  // total width and height: 16 on a 270 x 300 slot gives 286 x 316.
  SceneNode* Stretch(const std::string& name, SceneNode* parent, float grow = 0) const {
    SceneNode* n = scene.CreateNode(name, parent);
    auto* r = n->AddComponent<engine::UiRect>();
    r->AnchorMin = {0, 0};
    r->AnchorMax = {1, 1};
    r->SizeDelta = {grow, grow};
    return n;
  }
  // Pictures ignore taps unless the caller sets RaycastTarget on the returned image; otherwise
  // icons and frames drawn over a button would swallow its taps. A slice of 0 leaves the image's
  // own slicing settings alone.
  static engine::Image* Picture(SceneNode* n, const std::string& sprite, Color tint, float slice = 0) {
    auto* image = n->AddComponent<engine::Image>();
    image->Sprite = sprite;
    image->Tint = tint;
    image->RaycastTarget = false;
    if (slice > 0) {
      image->Sliced = true;
      image->SliceSize = slice;
    }
    return image;
  }
  static engine::Text* Label(SceneNode* n, const std::string& value, int size, Color colour, bool outline = true) {
    auto* text = n->AddComponent<engine::Text>();
    text->Value = value;
    text->FontSize = size;
    text->Tint = colour;
    text->RaycastTarget = false;
    if (outline) {
      text->OutlineColor = kOutline;
      // The outline grows with the font so that it looks equally heavy at each size: 40 gives
      // about 2.9, 76 about 5.4.
      text->OutlineWidth = static_cast<float>(size) / 14.0f;
    }
    return text;
  }
  // A chunky button of type B: shadow, tinted body, and whatever the caller puts on it.
  template <class B>
  B* Button(const std::string& name, SceneNode* parent, Vec2 anchor, Vec2 position, Vec2 size, Color body) const {
    // The shadow is a sibling made before the button, so it comes earlier among the parent's
    // children and lies behind the body. It is 24 larger each way and 10 lower. For a button 170
    // high the shadow's slice is 76.5 and the body's 68.
    SceneNode* shadow = Rect(name + " Shadow", parent, anchor, position + Vec2{0, -10}, size + Vec2{24, 24});
    Picture(shadow, "UI/Shadow", Color(0, 0, 0, 0.35f), size.y * 0.45f);
    SceneNode* n = Rect(name, parent, anchor, position, size);
    engine::Image* target = Picture(n, "UI/Button", body, size.y * 0.4f);
    // Picture has just turned taps off; the body is the one part of a button that must receive
    // them.
    target->RaycastTarget = true;
    auto* button = n->AddComponent<B>();
    button->TargetGraphic = target;
    return button;
  }
};

// One grid slot; names as the slot looks its parts up.
void BuildSlot(const Kit& k, SceneNode* grid, int i) {
  // Slots fill row by row from the left. For i = 4 the row is 1 and the column 1, so x = (1 - 1) *
  // 300 = 0 and y = -150 - 324 = -474, measured from the top middle of the grid. Columns 0 and 2
  // land at -300 and 300.
  const int row = i / kColumns, column = i % kColumns;
  const Vec2 at{(static_cast<float>(column) - (kColumns - 1) / 2.0f) * kSlotStep, -kSlot.y / 2 - static_cast<float>(row) * (kSlot.y + 24)};
  SceneNode* slot = k.Rect("Slot " + std::to_string(i + 1), grid, kTop, at, kSlot);
  Kit::Picture(k.Stretch("Background Panel Image", slot), "Shop/Item_Panel", Color::White(), 34);
  // A transparent picture over the whole slot takes the taps. The parts added later lie above it
  // but ignore taps, so a tap on them still reaches it. The slot number in the name keeps it
  // unique for tapping by name.
  SceneNode* button = k.Stretch("Slot " + std::to_string(i + 1) + " Button", slot);
  Kit::Picture(button, "", Color::Clear())->RaycastTarget = true;
  auto* b = button->AddComponent<VantrelSDKSlim::ExtendedButton>();
  b->CanDoScaleAnim = false;  // the slot punches itself
  // The image must already be on the node here, so this has to follow the Picture call above.
  b->TargetGraphic = button->GetComponent<engine::Image>();
  Kit::Picture(k.Rect("Silhouette Image", slot, kBottom, {0, 40}, {150, 28}), "UI/Circle", Color::White());
  Kit::Picture(k.Rect("Opened Image", slot, kCentre, {0, 10}, {220, 220}), "", Color::White());
  Kit::Picture(k.Rect("Closed Image Silhouette", slot, kCentre, {0, 10}, {220, 220}), "", Color::White());
  Kit::Picture(k.Rect("Closed Image Question Mark", slot, kCentre, {0, 10}, {150, 150}), "Shop/Question_Mark",
               Color::White());
  Kit::Picture(k.Stretch("Frame Selected Image", slot, 16), "Shop/Frame_Selected", Color::White(), 38);
  Kit::Picture(k.Stretch("Frame Possible Selected Image", slot, 16), "Shop/Frame_Possible", Color::White(), 38);

  SceneNode* level = k.Rect("Required Level Root", slot, kBottom, {0, 34}, {200, 64});
  Kit::Picture(level, "UI/Panel", kDim, 30);
  Kit::Picture(k.Rect("Lock", level, {0, 0.5f}, {30, 4}, {60, 60}), "Shop/Lock", Color::White());
  Kit::Label(k.Rect("Required Level Text", level, kCentre, {24, 0}, {140, 60}), "Lv 0", 40, Color::White());

  SceneNode* video = k.Rect("RV Button Image", slot, kTopRight, {-52, -48}, {96, 96});
  Kit::Picture(video, "", Color::White());
  // The counter is a child of the advert icon, so hiding the icon hides it too. The offset carries
  // it out of the icon's corner to near the slot's lower middle, about (13, -96) from the slot's
  // centre.
  SceneNode* count = k.Rect("Watched Ads", video, kBottom, {-70, -150}, {150, 60});
  Kit::Picture(count, "UI/Panel", kDim, 28);
  Kit::Label(k.Stretch("Watched Ads Text", count), "0/0", 40, Color::White());

  // The price takes exactly the same place as the required level, so it starts hidden to keep the
  // two from overlapping.
  SceneNode* money = k.Rect("Money Root", slot, kBottom, {0, 34}, {200, 64});
  Kit::Picture(k.Rect("Coin", money, {0, 0.5f}, {30, 0}, {56, 56}), "Coin", Color::White());
  Kit::Label(k.Rect("Price", money, kCentre, {24, 0}, {140, 60}), "", 40, Color::White());
  money->SetActive(false);
  // Added last, when all the named parts are already under the slot.
  slot->AddComponent<VantrelSDKSlim::Shop::ShopItem>();
}

// Splits a row 1000 wide evenly among `count` tabs, which must be at least 1. With 4 tabs the step
// is 250, the centres are at 125, 375, 625 and 875, and each tab is 234 wide, leaving gaps of 16.
void BuildTabs(const Kit& k, SceneNode* panel, int count) {
  SceneNode* row = k.Rect("Tabs", panel, kTop, {0, -470}, {1000, 120});
  row->AddComponent<VantrelSDKSlim::Shop::ShopTabController>();
  const float step = 1000.0f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i + 1);
    SceneNode* tab = k.Rect("Tab " + n, row, {0, 0.5f}, {step * (static_cast<float>(i) + 0.5f), 0}, {step - 16, 110});
    auto* button = k.Button<VantrelSDKSlim::ExtendedButton>("Tab " + n + " Button", tab, kCentre, {0, 0}, {step - 16, 110},
                                                            Color::White());
    // Swaps only the sprite; the slicing that Button set up for its height stays in force.
    button->Node()->GetComponent<engine::Image>()->Sprite = "Shop/Tab";
    Kit::Label(k.Stretch("Caption", button->Node()), "", 46, Color::White());
    SceneNode* badge = k.Rect("Notification", tab, kTopRight, {-14, -8}, {60, 60});
    Kit::Picture(badge, "Shop/Notification", Color::White());
    badge->SetActive(false);
    tab->AddComponent<VantrelSDKSlim::Shop::ShopTab>();
    // Each tab starts hidden, its badge too, because the row is sized for the shop with the most
    // rarities and not for the one being shown.
    tab->SetActive(false);
  }
}

void BuildButtons(const Kit& k, SceneNode* panel) {
  using VantrelSDKSlim::ExtendedButton;
  using VantrelSDKSlim::ExtendedButton_RV;
  // All four buttons share this bar. The cash button fills the left half, the two advert buttons
  // at x = 250 the right half, and the single-item button the middle.
  SceneNode* bar = k.Rect("Shop Buttons", panel, kBottom, {0, 150}, {1000, 200});

  auto* cash = k.Button<ExtendedButton>("Unlock Cash Random Button", bar, kCentre, {-250, 0}, {440, 170}, kGreen);
  Kit::Label(k.Rect("Caption", cash->Node(), kCentre, {0, 34}, {400, 70}), "RANDOM", 52, Color::White());
  Kit::Picture(k.Rect("Coin", cash->Node(), kCentre, {-70, -34}, {64, 64}), "Coin", Color::White());
  // The cost label is handed to the button's text list, while the caption stays out of it.
  cash->m_Texts.emplace_back(
      Kit::Label(k.Rect("Random Skin Cost Text", cash->Node(), kCentre, {30, -34}, {180, 70}), "0", 54, Color::White()));

  auto* random = k.Button<ExtendedButton_RV>("RV Unlock Random Button", bar, kCentre, {250, 0}, {440, 170}, kPink);
  Kit::Picture(k.Rect("Video", random->Node(), kCentre, {-140, 4}, {110, 110}), "Shop/RVButton_Random", Color::White());
  Kit::Label(k.Rect("Caption", random->Node(), kCentre, {56, 4}, {300, 120}), "RANDOM", 52, Color::White());

  // Same rectangle as the random unlock button, so showing both at once would stack them.
  auto* coins = k.Button<ExtendedButton_RV>("RV Cash Button", bar, kCentre, {250, 0}, {440, 170}, kPink);
  Kit::Picture(k.Rect("Video", coins->Node(), kCentre, {-140, 4}, {110, 110}), "Shop/RVButton_Coins", Color::White());
  Kit::Picture(k.Rect("Collectable Icon", coins->Node(), kCentre, {-20, 4}, {70, 70}), "Coin", Color::White());
  // "{0}" is a placeholder for the amount, not text meant to be read as it stands.
  Kit::Label(k.Rect("Collectable Text", coins->Node(), kCentre, {100, 4}, {200, 100}), "+{0}", 54, Color::White());
  auto* sender = coins->Node()->AddComponent<VantrelSDKSlim::Collectable::CollectableSender>();
  sender->m_AnimType = VantrelSDKSlim::Collectable::eCollectableSendAnimType::Default;

  auto* item = k.Button<ExtendedButton_RV>("RV Unlock Button", bar, kCentre, {0, 0}, {560, 170}, kPink);
  Kit::Picture(k.Rect("Video", item->Node(), kCentre, {-180, 4}, {110, 110}), "Shop/RVButton_Random", Color::White());
  Kit::Label(k.Rect("Caption", item->Node(), kCentre, {60, 4}, {380, 120}), "WATCH", 56, Color::White());
  // Centred and 560 wide, it would cover parts of both halves of the bar, so it starts hidden.
  item->Node()->SetActive(false);

  bar->AddComponent<VantrelSDKSlim::Shop::ShopButtonsController>();
}

// The preview's own little stage, far below the play (beyond every view of it): a figure that
// follows the shop's selection and previews, and a camera that films it into the panel's picture.
SceneNode* BuildPreviewStage(engine::Scene& scene) {
  // Made without a parent, so it stands in the world and not on the canvas; hiding the shop's
  // nodes does not hide it.
  SceneNode* stage = scene.CreateNode("Shop Preview Stage");
  stage->SetPosition({0, -2500, 0});
  // The figure turns to face the camera, which stands on the sunny side.
  SceneNode* figure = scene.CreateNode("Shop Preview", stage);
  figure->SetLocalRotation(engine::Quat::Euler(0, 180, 0));
  auto* preview = figure->AddComponent<VantrelSDKSlim::Shop::PreviewSelector>();
  preview->m_IsInstantiate = true;
  preview->IsDanceOnSelect = true;
  preview->m_DanceClips = {0, 1, 2, 3, 4};
  // Each skin in the looks asset gives one template, its name paired with its prefab name. Without
  // an asset store or that asset the list stays empty and the stage is built all the same.
  if (const engine::AssetStore* assets = engine::AssetStore::Current())
    if (const auto* looks = assets->Find<SkinLooks>(SkinLooks::kAssetFile))
      for (const SkinLook& look : looks->Skins) preview->m_SkinTemplates.push_back({look.Name, SkinPrefabName(look.Name)});
  SceneNode* eye = scene.CreateNode("Shop Preview Camera", stage);
  constexpr engine::Vec3 kEye{0, 1.1f, -2.9f}, kLookAt{0, 0.78f, 0};
  eye->SetLocalPosition(kEye);
  // The difference of two local points is a direction, so the stage's depth drops out of it; the
  // stage itself is not turned. Here it is (0, -0.32, 2.9), a look down of about 6 degrees.
  eye->SetRotation(engine::Quat::LookRotation(kLookAt - kEye));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->FieldOfView = 30;
  // The look-at point is about 2.9 away, well within the range 0.5 to 12.
  camera->NearClipPlane = 0.5f;
  camera->FarClipPlane = 12;
  // The camera draws into a picture of this name, and "Preview Image" uses the same constant as
  // its sprite; the two must stay equal. Both the target and that image are square, so the figure
  // is not stretched.
  camera->TargetTexture = std::string(Screen_Shop::kPreviewPicture);
  camera->TargetSize = {512, 512};
  stage->SetActive(false);  // the shop switches it on while it is open
  return stage;
}

// Finds the longest item list over all shops and rarities and keeps it between 6 and 12: a longest
// list of 9 gives 9 slots, 15 gives 12, and missing parameters give 6. Six slots make two rows,
// 624 high in all.
int MostItemsInATab() {
  const auto* params = VantrelSDKSlim::ConfigSections::Get<VantrelSDKSlim::Shop::ShopParametersEditor>();
  size_t most = 6;
  if (params)
    for (const auto& [type, shop] : params->Shops.ShopData)
      for (const auto& [rarity, items] : shop.ItemsDictionary()) most = std::max(most, items.Items.size());
  return static_cast<int>(std::min<size_t>(most, 12));
}

// Finds the largest number of rarities used by one shop, but at least 4, also when the parameters
// are missing. There is no upper limit: five would narrow the tab step to 200.
int MostRarities() {
  const auto* params = VantrelSDKSlim::ConfigSections::Get<VantrelSDKSlim::Shop::ShopParametersEditor>();
  size_t most = 4;
  if (params)
    for (const auto& [type, shop] : params->Shops.ShopData) most = std::max(most, shop.UsedRarity().size());
  return static_cast<int>(most);
}

}  // namespace

// Builds the whole screen under the registry. The config sections and the asset store should be
// loaded before the call, since the slot count, tab count and preview skins are read here once;
// without them the fallback counts apply and the preview gets no skins.
void BuildShopScreen(engine::Scene& scene, SceneNode* registry) {
  const Kit k{scene};
  SceneNode* n = k.Stretch("Screen_Shop", registry);
  auto* screen = n->AddComponent<Screen_Shop>();
  screen->DefaultAnimateOnOpen = true;
  screen->DefaultAnimateOnClose = true;
  // All visible parts hang under this group, so its alpha alone fades the screen. It starts at 0,
  // fully transparent.
  SceneNode* group = k.Stretch("Canvas Group", n);
  group->AddComponent<engine::CanvasGroup>()->Alpha = 0;

  // The top band stays clear: the coin counter and the level number show through it.
  SceneNode* panelShadow = k.Rect("Shop Panel Shadow", group, kBottom, {0, 814}, {1080, 1660});
  Kit::Picture(panelShadow, "UI/Shadow", Color(0, 0, 0, 0.45f), 90);
  // Centred 830 above the bottom edge and 1620 high, the panel runs from 20 to 1640, which leaves
  // 280 free at the top of the 1920 reference height.
  SceneNode* panel = k.Rect("Shop Panel", group, kBottom, {0, 830}, {1040, 1620});
  Kit::Picture(panel, "UI/Panel", kPanel, 72)->RaycastTarget = true;  // taps never reach the play below
  // Behind everything of the panel: a tap between the buttons ends a preview.
  SceneNode* loseFocus = k.Stretch("Lose Focus Button", panel);
  Kit::Picture(loseFocus, "", Color::Clear())->RaycastTarget = true;
  auto* lose = loseFocus->AddComponent<VantrelSDKSlim::ExtendedButton>();
  // The button has no visible picture, so there is nothing to scale.
  lose->CanDoScaleAnim = false;
  lose->TargetGraphic = loseFocus->GetComponent<engine::Image>();

  // The header sits 4 inside the panel's top edge and 4 in from each side.
  SceneNode* band = k.Rect("Header", panel, kTop, {0, -84}, {1032, 160});
  Kit::Picture(band, "UI/Panel", kBlue, 68);
  Kit::Label(k.Stretch("Title", band), "SKINS", 76, Color::White());
  // Created after the header, whose right end it overlaps, so it lies on top and stays tappable.
  auto* close = k.Button<VantrelSDKSlim::ExtendedButton>("CloseButton", panel, kTopRight, {-40, -40}, {140, 140},
                                                         Color(0.95f, 0.32f, 0.36f, 1));
  close->Node()->GetComponent<engine::Image>()->Sprite = "UI/Circle";
  // Button sliced the image for a rounded box; a circle must be drawn whole or its shape would be
  // distorted.
  close->Node()->GetComponent<engine::Image>()->Sliced = false;
  close->m_Images.emplace_back(
      Kit::Picture(k.Rect("Icon", close->Node(), kCentre, {0, 6}, {86, 86}), "UI/Icon_Close", Color::White()));

  SceneNode* preview = k.Rect("Preview", panel, kTop, {0, -290}, {300, 240});
  Kit::Picture(k.Rect("Preview Shadow", preview, kBottom, {0, 16}, {170, 34}), "UI/Circle", Color(0, 0, 0, 0.18f));
  Kit::Picture(k.Rect("Preview Image", preview, kCentre, {0, 14}, {320, 320}), std::string(Screen_Shop::kPreviewPicture),
               Color::White());
  // The stage lies outside this screen's nodes, so the screen keeps a pointer to it to switch it
  // on and off.
  screen->m_PreviewStage = BuildPreviewStage(scene);

  BuildTabs(k, panel, MostRarities());
  // With a height of 660, a centre at -890 puts the grid's top edge 560 below the panel's top, 30
  // under the tab row, which ends at 530.
  SceneNode* grid = k.Rect("Grid", panel, kTop, {0, -560 - 330}, {kColumns * kSlotStep, 660});
  const int slots = MostItemsInATab();
  for (int i = 0; i < slots; ++i) BuildSlot(k, grid, i);
  BuildButtons(k, panel);
}

// Three levels keep the movements apart: the entry holds the place and the badge, the image node
// under it pulses, and the button inside can scale on its own without disturbing the pulse.
void BuildShopEntry(engine::Scene& scene, SceneNode* group) {
  const Kit k{scene};
  SceneNode* entry = k.Rect("ShopButton", group, kTopLeft, {120, -330}, {180, 180});
  SceneNode* image = k.Stretch("ButtonImage", entry);
  auto* pulse = image->AddComponent<VantrelSDKSlim::Scaler>();
  pulse->FinalScale = {1.12f, 1.12f, 1};
  pulse->Duration = 0.45f;
  pulse->Ease = engine::Ease::InOutSine;
  // A count of -1 repeats without end. With Yoyo each growth to 1.12 is followed by an equal
  // shrink, so a full beat takes 0.9 seconds.
  pulse->LoopCount = -1;
  pulse->LoopType = engine::LoopType::Yoyo;
  pulse->UpdateFrameIndependant = true;
  pulse->Id = TweenIDsBase::NoKillOnReset;  // the start screen stays up through a reset
  auto* button = k.Button<VantrelSDKSlim::ExtendedButton>("Shop Button", image, kCentre, {0, 0}, {170, 170}, kOrange);
  engine::Image* body = button->Node()->GetComponent<engine::Image>();
  // As with the close button, the sliced box becomes a plain circle.
  body->Sprite = "UI/Circle";
  body->Sliced = false;
  button->m_Images.emplace_back(
      Kit::Picture(k.Rect("Icon", button->Node(), kCentre, {0, 6}, {110, 110}), "Shop/Icon_Shop", Color::White()));
  // Placed on the entry and not on the pulsing node, so the badge keeps still. It starts hidden.
  SceneNode* badge = k.Rect("Notification", entry, kTopRight, {-16, -16}, {64, 64});
  Kit::Picture(badge, "Shop/Notification", Color::White());
  badge->SetActive(false);
  entry->AddComponent<VantrelSDKSlim::Shop::OpenShopButton>();
}

}  // namespace tilefall
