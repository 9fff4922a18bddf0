/*
 * Builds the scene nodes for the cross-promotion window and for a second, separate clip player,
 * and returns their common root. Small helpers place a fixed-size rectangle, give it a sliced
 * picture or give it text; the builder then stacks them into a panel and adds the components that
 * run it. The order is layout first, then the seed, the clip folder and the promotion data on the
 * window's component, then the second player. Both the window and the second player's picture
 * start inactive, so building the tree shows nothing until a component switches them on.
 */
#include "app/CrossPromoAuthoring.h"

#include "engine/assets/AssetStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Ui.h"
#include "engine/video/VideoPlayer.h"
#include "services/CrossPromoVid.h"

namespace tilefall {

using engine::Color;
using engine::SceneNode;
using engine::Vec2;

namespace {

// Above the menu screens (10) so its buttons take taps, under the ad count-down (900).
constexpr int kCanvasOrder = 50;
// 9:16 like the clips, in 1080 x 1920 reference units.
constexpr Vec2 kVideoSize{230, 409};
constexpr Vec2 kPanelSize{300, 620};
// The panel's place: 40 units in from the left edge, between the theme bar and the start
// button (which reaches 537 units up), clear of the middle of the screen, where the start
// screen is tapped.
constexpr Vec2 kPanelHome{190, -90};

// Both anchors sit on one point, so the size comes from SizeDelta alone and the node does not
// stretch with its parent. Nodes that should fill their parent are set up by hand instead, with
// anchors at 0 and 1.
SceneNode* Rect(engine::Scene& scene, const char* name, SceneNode* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  SceneNode* n = scene.CreateNode(name, parent);
  auto* r = n->AddComponent<engine::UiRect>();
  r->AnchorMin = r->AnchorMax = anchor;
  r->AnchoredPosition = position;
  r->SizeDelta = size;
  return n;
}

// Corner is the slice size, which keeps the rounded corners from stretching with the node. Taps
// must be true for a picture that serves as a button's target and false for mere decoration.
engine::Image* Rounded(SceneNode* n, const char* sprite, Color tint, float corner, bool taps) {
  auto* image = n->AddComponent<engine::Image>();
  image->Sprite = sprite;
  image->Tint = tint;
  image->Sliced = true;
  image->SliceSize = corner;
  image->RaycastTarget = taps;
  return image;
}

// The outline grows with the text: size 28 gives 2 units, size 36 about 2.57. The cast comes
// before the division because whole numbers would cut 26 / 14 down to 1. Text takes no taps, so a
// touch on a caption reaches the button picture under it.
engine::Text* Label(SceneNode* n, const std::string& value, int size, Color colour) {
  auto* text = n->AddComponent<engine::Text>();
  text->Value = value;
  text->FontSize = size;
  text->Tint = colour;
  text->OutlineColor = Color(0.12f, 0.1f, 0.25f, 0.9f);
  text->OutlineWidth = static_cast<float>(size) / 14.0f;
  text->RaycastTarget = false;
  return text;
}

}  // namespace

SceneNode* BuildCrossPromo(engine::Scene& scene, const VantrelSDKSlim::CrossPromoData* data, uint64_t seed) {
  SceneNode* root = scene.CreateNode("CrossPromoVid");
  root->AddComponent<engine::Canvas>()->SortingOrder = kCanvasOrder;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->ReferenceResolution = {1080, 1920};
  scaler->MatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;

  SceneNode* window = scene.CreateNode("CrossPromo Window", root);
  auto* windowRect = window->AddComponent<engine::UiRect>();
  windowRect->AnchorMin = {0, 0};
  windowRect->AnchorMax = {1, 1};
  windowRect->SizeDelta = {0, 0};

  const Vec2 left{0, 0.5f};
  // With the anchor halfway up a 1920 high canvas, the panel's centre is at 960 - 90 = 870 and its
  // lower edge at 870 - 310 = 560, just above the start button's 537. A taller panel or a lower
  // home would close that gap.
  SceneNode* panel = Rect(scene, "CrossPromo Panel", window, left, kPanelHome, kPanelSize);
  // The shadow is 28 units larger and sits 12 lower, so it shows 14 at each side, 26 below and
  // only 2 above. It is created before the frame to lie behind it.
  SceneNode* shadow = Rect(scene, "Shadow", panel, {0.5f, 0.5f}, {0, -12}, kPanelSize + Vec2{28, 28});
  Rounded(shadow, "UI/Shadow", Color(0, 0, 0, 0.35f), 60, false);
  SceneNode* frame = scene.CreateNode("Frame", panel);
  auto* frameRect = frame->AddComponent<engine::UiRect>();
  frameRect->AnchorMin = {0, 0};
  frameRect->AnchorMax = {1, 1};
  frameRect->SizeDelta = {0, 0};
  Rounded(frame, "UI/Button", Color(0.16f, 0.2f, 0.42f, 1), 48, false);

  // The clip over a dark backing (shown until its first frame), with a button over the picture,
  // so tapping the clip opens the store page too.
  const Vec2 videoAt{0, -78 - kVideoSize.y / 2};
  // The clip's top edge is 78 units below the panel's top, which leaves room for the close button.
  // Backing and picture share one place and size, so they must be changed together.
  auto* backing = Rect(scene, "Video Backing", panel, {0.5f, 1}, videoAt, kVideoSize)->AddComponent<engine::Image>();
  backing->Tint = Color(0.05f, 0.05f, 0.1f, 1);
  backing->RaycastTarget = false;
  SceneNode* video = Rect(scene, "Promo Video", panel, {0.5f, 1}, videoAt, kVideoSize);
  auto* picture = video->AddComponent<engine::Image>();
  picture->RaycastTarget = true;
  auto* player = video->AddComponent<engine::VideoPlayer>();
  player->TargetImage = picture;
  player->IsLooping = true;
  video->AddComponent<engine::Button>()->TargetGraphic = picture;

  // Spans 83 to 133 units above the panel's bottom. The clip ends at 620 - 78 - 409 = 133, so the
  // two just touch. The text is left empty here.
  SceneNode* tag = Rect(scene, "Promo Text", panel, {0.5f, 0}, {0, 108}, {280, 50});
  Label(tag, "", 26, Color::White());

  SceneNode* play = Rect(scene, "PromoPlayButton", panel, {0.5f, 0}, {0, 45}, {200, 70});
  engine::Image* playBody = Rounded(play, "UI/Button", Color(0.98f, 0.6f, 0.15f, 1), 30, true);
  play->AddComponent<engine::Button>()->TargetGraphic = playBody;
  Label(Rect(scene, "Label", play, {0.5f, 0.5f}, {0, 3}, {200, 70}), "PLAY", 36, Color::White());

  SceneNode* close = Rect(scene, "PromoCloseButton", panel, {1, 1}, {-38, -38}, {60, 60});
  engine::Image* closeBody = Rounded(close, "UI/Button", Color(0.85f, 0.22f, 0.3f, 1), 30, true);
  close->AddComponent<engine::Button>()->TargetGraphic = closeBody;
  Label(Rect(scene, "Label", close, {0.5f, 0.5f}, {0, 2}, {60, 60}), "X", 32, Color::White());

  window->SetActive(false);  // until the window decides to show
  auto* promo = root->AddComponent<VantrelSDKSlim::CrossPromoVid>();
  promo->Seed(seed);
  // Without a current asset store the component keeps its own default clip folder.
  if (const engine::AssetStore* assets = engine::AssetStore::Current()) promo->ClipRoot = assets->Root();
  if (data) promo->Configure(*data);

  // The downloaded clip's player; its picture (the first child) shows once the clip plays.
  SceneNode* adNode = Rect(scene, "VideoAdPlayer", root, {1, 0.5f}, {-170, 300}, {300, 533});
  // This player hangs from the root, not from the window, so hiding the window leaves it alone.
  auto* adPlayer = adNode->AddComponent<VantrelSDKSlim::VideoAdPlayer>();
  SceneNode* adPicture = scene.CreateNode("Ad Picture", adNode);
  auto* adRect = adPicture->AddComponent<engine::UiRect>();
  adRect->AnchorMin = {0, 0};
  adRect->AnchorMax = {1, 1};
  adRect->SizeDelta = {0, 0};
  auto* adImage = adPicture->AddComponent<engine::Image>();
  adImage->RaycastTarget = false;
  adPicture->SetActive(false);
  // The video player sits on the parent node rather than on the picture, so it is not switched off
  // along with the inactive picture it draws to.
  auto* adVideo = adNode->AddComponent<engine::VideoPlayer>();
  adVideo->TargetImage = adImage;
  adVideo->IsLooping = true;
  adPlayer->VideoPlayer = adVideo;
  if (data) adPlayer->Configure(data->VideoAdPlayer);
  return root;
}

}  // namespace tilefall
