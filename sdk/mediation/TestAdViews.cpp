/*
 * Builds the node trees of the test ad, the banner strip and the debugger, and runs the components
 * that keep them current. The builders create the nodes, hand the component its service and
 * widgets, and connect the buttons to it. From then on the component updates the widgets every
 * frame and passes taps and the end of the countdown back to the service. The test ad's calls
 * carry the show id it was built with, so the service can tell which show they belong to. The
 * outcome of a show is decided there; the views only report.
 */
#include "sdk/mediation/TestAdViews.h"

#include <cmath>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "sdk/mediation/MediationService.h"

namespace sdk::mediation {
namespace {

using engine::Color;
using engine::SceneNode;
using engine::Vec2;

// Above every canvas of the game: the service's views are what a native SDK lays over an app.
constexpr int kBannerOrder = 32000;
// Between the other two: a test ad covers the banner strip, and the debugger lies over both.
constexpr int kTestAdOrder = 32100;
constexpr int kDebuggerOrder = 32200;

constexpr Color kInk{0.12f, 0.12f, 0.16f, 1};
constexpr Color kVeil{0.02f, 0.02f, 0.05f, 0.94f};
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kAccent{0.16f, 0.5f, 0.95f, 1};
constexpr Color kMuted{0.45f, 0.45f, 0.5f, 1};

// Both anchors sit on one point, so `size` is the rect's real size and `position` its offset from
// that point of the parent. Anchor {0.5, 1} with position {0, -200} means 200 units below the
// middle of the parent's top edge.
SceneNode* Rect(engine::Scene& scene, const char* name, SceneNode* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  SceneNode* n = scene.CreateNode(name, parent);
  auto* r = n->AddComponent<engine::UiRect>();
  r->AnchorMin = r->AnchorMax = anchor;
  r->AnchoredPosition = position;
  r->SizeDelta = size;
  return n;
}
// Anchors in opposite corners with no size of its own: the rect takes the parent's size and
// follows it.
SceneNode* Stretch(engine::Scene& scene, const char* name, SceneNode* parent) {
  SceneNode* n = scene.CreateNode(name, parent);
  auto* r = n->AddComponent<engine::UiRect>();
  r->AnchorMin = {0, 0};
  r->AnchorMax = {1, 1};
  r->SizeDelta = {0, 0};
  return n;
}
engine::Image* Fill(SceneNode* n, Color tint, bool catchesTaps) {
  auto* image = n->AddComponent<engine::Image>();
  image->Tint = tint;
  image->RaycastTarget = catchesTaps;
  return image;
}
// Text never catches taps, so a press on a caption reaches the button or card behind it.
engine::Text* Label(SceneNode* n, const std::string& value, int size, Color colour) {
  auto* text = n->AddComponent<engine::Text>();
  text->Value = value;
  text->FontSize = size;
  text->Tint = colour;
  text->RaycastTarget = false;
  return text;
}
engine::Button* TextButton(engine::Scene& scene, const char* name, SceneNode* parent, Vec2 anchor, Vec2 position,
                           Vec2 size, Color body, const std::string& label) {
  SceneNode* n = Rect(scene, name, parent, anchor, position, size);
  engine::Image* target = Fill(n, body, true);
  auto* button = n->AddComponent<engine::Button>();
  button->TargetGraphic = target;
  // The caption is 45% of the button's height, cut to a whole number: a height of 150 gives size
  // 67.
  Label(Stretch(scene, "Label", n), label, static_cast<int>(size.y * 0.45f), Color::White());
  return button;
}
// A canvas over the whole screen in the game's reference units.
SceneNode* ScaledCanvas(engine::Scene& scene, const char* name, int order) {
  SceneNode* n = scene.CreateNode(name);
  // The canvas outlives a scene change, so it stays until its root is destroyed explicitly.
  n->SetDontDestroyOnLoad();
  n->AddComponent<engine::Canvas>()->SortingOrder = order;
  auto* scaler = n->AddComponent<engine::CanvasScaler>();
  scaler->ReferenceResolution = {1080, 1920};
  scaler->MatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  return n;
}

}  // namespace

void TestAdCountdown::Update() {
  if (!Service) return;
  const engine::Time* time = engine::Time::Current();
  // Without a clock the countdown stands still rather than failing.
  m_Elapsed += time ? time->UnscaledDeltaTime() : 0.0f;
  refresh();
  // Comes last, since closing may take this view down. The condition still holds on later frames,
  // so while the view keeps updating, Close repeats with the same ShowId.
  if (CloseAt && m_Elapsed >= *CloseAt) Close(CloseWatched);
}

// Skip and close are never active together: skip until Seconds have passed, close from then on. An
// interstitial has no skip button, so that reference stays empty and is passed over.
void TestAdCountdown::refresh() {
  const bool done = m_Elapsed >= Seconds;
  if (SceneNode* close = CloseButton.Get()) close->SetActive(done);
  if (SceneNode* skip = SkipButton.Get()) skip->SetActive(!done);
  if (engine::Text* counter = Counter.Get()) {
    // Rounded up, so the count never reads 0 while time is left: 5 seconds with 3.2 elapsed shows
    // 2.
    const int left = static_cast<int>(std::ceil(Seconds - m_Elapsed));
    if (done)
      counter->Value = Rewarded ? "Reward earned" : "";
    else
      counter->Value = (Rewarded ? "Reward in " : "Close in ") + std::to_string(left);
  }
}

// Every end of the ad passes through here: the close button reports true, the skip button false,
// and the self-closing ad whatever CloseWatched says.
void TestAdCountdown::Close(bool watchedToEnd) {
  if (MediationService* service = Service.Get()) service->finishShow(ShowId, watchedToEnd);
}

void TestAdCountdown::OnCardClicked() {
  if (MediationService* service = Service.Get()) service->adClicked(ShowId);
}

void BannerStripView::Update() {
  // Worked out again each frame because density and height can change while the strip is up. At
  // 320 dpi and 1920 pixels, d is 2 and 1920 lies above 1440, so the strip is 180 high; at 1280
  // pixels it is 100. Only y is written: the width comes from the anchors.
  if (auto* rect = Node()->GetComponent<engine::UiRect>())
    rect->SizeDelta.y = static_cast<float>(BannerHeightPixels(engine::Screen::Dpi(), engine::Screen::Height()));
}

void DebuggerView::Update() {
  if (engine::Text* list = List.Get())
    if (const MediationService* service = Service.Get()) list->Value = service->Describe();
}

void DebuggerView::OnCloseClicked() {
  if (MediationService* service = Service.Get()) service->HideMediationDebugger();
}

SceneNode* BuildTestAd(engine::Scene& scene, MediationService& service, uint64_t showId, const TestAdContent& content) {
  SceneNode* root = ScaledCanvas(scene, "Test Ad", kTestAdOrder);
  // The veil takes every tap, so nothing of the game underneath hears one.
  SceneNode* veil = Stretch(scene, "Veil", root);
  Fill(veil, kVeil, true);

  SceneNode* card = Rect(scene, "Test Ad Card", veil, {0.5f, 0.5f}, {0, 80}, {860, 1100});
  // Sits on the root, so it lives exactly as long as the whole ad does.
  auto* countdown = root->AddComponent<TestAdCountdown>();
  countdown->Service = &service;
  countdown->ShowId = showId;
  countdown->Seconds = content.Seconds;
  countdown->Rewarded = content.Rewarded;
  countdown->CloseAt = content.CloseAt;
  countdown->CloseWatched = content.CloseWatched;
  auto* cardButton = card->AddComponent<engine::Button>();
  // The card lies on the veil and has its own button: a tap on it counts as an ad click, while a
  // tap beside it ends at the veil and reports nothing.
  cardButton->TargetGraphic = Fill(card, kCard, true);
  cardButton->OnClick.Add(countdown, &TestAdCountdown::OnCardClicked);

  Label(Rect(scene, "Title", card, {0.5f, 1}, {0, -200}, {800, 220}), "TEST AD", 170, kInk);
  Label(Rect(scene, "Kind", card, {0.5f, 1}, {0, -380}, {800, 90}), content.Title, 64, kAccent);
  const std::string placement =
      content.Placement.empty() ? std::string("no placement") : "placement " + content.Placement;
  Label(Rect(scene, "Placement", card, {0.5f, 1}, {0, -480}, {800, 70}), placement, 44, kMuted);
  // Left empty here; refresh() writes the text.
  countdown->Counter = Label(Rect(scene, "Countdown", card, {0.5f, 0}, {0, 300}, {800, 130}), "", 90, kInk);

  // Child of the veil, not of the card, so pressing it is not also a click on the ad.
  engine::Button* close =
      TextButton(scene, kTestAdCloseButton, veil, {0.5f, 0}, {0, 260}, {520, 150}, kAccent, "CLOSE");
  close->OnClick.Add(countdown, &TestAdCountdown::OnCloseClicked);
  countdown->CloseButton = close->Node();
  if (content.Rewarded) {
    // Leaving early forfeits the reward.
    engine::Button* skip = TextButton(scene, kTestAdSkipButton, veil, {1, 1}, {-170, -130}, {260, 110}, kMuted, "SKIP");
    skip->OnClick.Add(countdown, &TestAdCountdown::OnSkipClicked);
    countdown->SkipButton = skip->Node();
  }
  return root;
}

SceneNode* BuildBannerStrip(engine::Scene& scene, const std::string& adUnit, Color background, bool top) {
  // Screen pixels: the banner's height follows the device's density, not the game's layout.
  SceneNode* root = scene.CreateNode("Test Banner " + adUnit);
  root->SetDontDestroyOnLoad();
  root->AddComponent<engine::Canvas>()->SortingOrder = kBannerOrder;
  SceneNode* strip = scene.CreateNode("Banner Strip", root);
  auto* r = strip->AddComponent<engine::UiRect>();
  // Anchors and pivot share the same screen edge, so a change of height grows the strip inwards
  // and never moves it off the edge.
  r->AnchorMin = {0, top ? 1.0f : 0.0f};
  r->AnchorMax = {1, top ? 1.0f : 0.0f};
  r->Pivot = {0.5f, top ? 1.0f : 0.0f};
  // Set here as well as in BannerStripView, so the strip has its proper height before the first
  // update.
  r->SizeDelta = {0, static_cast<float>(BannerHeightPixels(engine::Screen::Dpi(), engine::Screen::Height()))};
  Fill(strip, background, true);
  strip->AddComponent<BannerStripView>();
  SceneNode* text = Stretch(scene, "Label", strip);
  Label(text, "TEST BANNER", 20, kMuted);
  return root;
}

SceneNode* BuildDebugger(engine::Scene& scene, MediationService& service) {
  SceneNode* root = ScaledCanvas(scene, "Mediation Debugger", kDebuggerOrder);
  SceneNode* veil = Stretch(scene, "Veil", root);
  Fill(veil, kVeil, true);
  SceneNode* panel = Rect(scene, "Panel", veil, {0.5f, 0.5f}, {0, 40}, {980, 1500});
  // The panel need not catch taps: the veil behind it fills the screen and stops them.
  Fill(panel, kCard, false);
  Label(Rect(scene, "Title", panel, {0.5f, 1}, {0, -90}, {940, 110}), "Mediation Debugger", 70, kInk);
  auto* view = root->AddComponent<DebuggerView>();
  view->Service = &service;
  engine::Text* list =
      Label(Rect(scene, "Units", panel, {0.5f, 0.5f}, {0, -20}, {920, 1150}), service.Describe(), 40, kInk);
  list->Align = engine::Text::Alignment::Left;
  view->List = list;
  engine::Button* close =
      TextButton(scene, kDebuggerCloseButton, panel, {0.5f, 0}, {0, 110}, {480, 140}, kAccent, "CLOSE");
  close->OnClick.Add(view, &DebuggerView::OnCloseClicked);
  return root;
}

}  // namespace sdk::mediation
