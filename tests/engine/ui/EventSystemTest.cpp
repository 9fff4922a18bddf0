/*
 * Feeds pointer events to the event system over a small canvas and checks which object receives
 * which hook. Tests place 100 x 100 boxes by their centre in screen pixels, so a box at (100, 100)
 * covers 50 to 150 on both axes. They attach recorders, buttons or click handlers to the boxes,
 * then send down, move and up for a pointer id. Recorders write to one shared log, so the order of
 * hooks across objects can be compared as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// Records every pointer hook it receives as "name:hook".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Must be set before the first event, because add writes through it unchecked. Record takes care
  // of that.
  std::vector<std::string>* log = nullptr;
  void add(const char* hook) { log->push_back(Name() + ":" + hook); }
  void OnPointerDown(const PointerEventData&) override { add("down"); }
  void OnPointerUp(const PointerEventData&) override { add("up"); }
  void OnPointerClick(const PointerEventData&) override { add("click"); }
  void OnBeginDrag(const PointerEventData&) override { add("begin"); }
  void OnDrag(const PointerEventData&) override { add("drag"); }
  void OnEndDrag(const PointerEventData&) override { add("end"); }
};

// Handles clicks but not the down event, to show who holds a press when nothing on the node
// handles the down.
class ClickOnly : public Component, public IPointerClickHandler {
 public:
  // Optional step run after the click is counted, so the count holds even if this step destroys
  // something.
  std::function<void()> then;
  int clicks = 0;
  void OnPointerClick(const PointerEventData&) override {
    ++clicks;
    if (then) then();
  }
};

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen is global state. Setting it here keeps pixel positions independent of what an
    // earlier test left behind.
    Screen::Set(540, 960, 0);
    root = scene.CreateNode("Canvas");
    canvas = root->AddComponent<Canvas>();
    scene.Load();
  }
  // A 100 x 100 image centred at (x, y) in screen pixels.
  SceneNode* Box(const char* name, float x, float y, SceneNode* parent = nullptr) {
    SceneNode* n = scene.CreateNode(name, parent ? parent : root);
    UiRect* r = n->AddComponent<UiRect>();
    // With both anchors at the parent's (0, 0) corner, the anchored position is the screen
    // position itself.
    r->AnchorMin = r->AnchorMax = {0, 0};
    r->AnchoredPosition = {x, y};
    // Under a given parent, x and y are ignored and the box sits on the parent's centre.
    if (parent) r->AnchorMin = r->AnchorMax = {0.5f, 0.5f}, r->AnchoredPosition = {0, 0};
    n->AddComponent<Image>();
    return n;
  }
  Recorder* Record(SceneNode* n) {
    Recorder* r = n->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  std::string Hit(Vec2 p) {
    SceneNode* n = events.Raycast(p);
    return n ? n->Name() : "none";
  }
  Scene scene;
  SceneNode* root = nullptr;
  Canvas* canvas = nullptr;
  // Takes the scene's address, so it has to be declared after the scene; it is then also destroyed
  // before it.
  EventSystem events{&scene};
  std::vector<std::string> log;
};

TEST_F(EventSystemTest, RaycastTakesTheTopMostEligibleGraphic) {
  // This box spans x from 50 to 150 and the next one from 70 to 170. The point at 60 hits the
  // first alone, while 110 lies in both.
  SceneNode* under = Box("under", 100, 100);
  SceneNode* over = Box("over", 120, 100);  // later sibling: drawn on top
  EXPECT_EQ(Hit({60, 100}), "under");
  EXPECT_EQ(Hit({110, 100}), "over");
  EXPECT_EQ(Hit({400, 400}), "none");

  struct Case {
    const char* what;
    void (*apply)(SceneNode* over);
    void (*undo)(SceneNode* over);
  } cases[] = {
      {"raycast target off", [](SceneNode* o) { o->GetComponent<Image>()->RaycastTarget = false; },
       [](SceneNode* o) { o->GetComponent<Image>()->RaycastTarget = true; }},
      {"inactive node", [](SceneNode* o) { o->SetActive(false); }, [](SceneNode* o) { o->SetActive(true); }},
      {"disabled image", [](SceneNode* o) { o->GetComponent<Image>()->SetEnabled(false); },
       [](SceneNode* o) { o->GetComponent<Image>()->SetEnabled(true); }},
      {"group stops ray casts", [](SceneNode* o) { o->AddComponent<CanvasGroup>()->BlocksRaycasts = false; },
       [](SceneNode* o) { o->GetComponent<CanvasGroup>()->BlocksRaycasts = true; }},
  };
  // Undoing is checked too, so each row starts from a box that can be hit and its miss is down to
  // its own change.
  for (const Case& c : cases) {
    c.apply(over);
    EXPECT_EQ(Hit({110, 100}), "under") << c.what;
    c.undo(over);
    EXPECT_EQ(Hit({110, 100}), "over") << "after undoing " << c.what;
  }
  over->GetComponent<Image>()->Tint.a = 0;
  EXPECT_EQ(Hit({110, 100}), "over") << "a transparent graphic still catches the pointer";

  // A canvas with a higher sorting order wins over hierarchy order.
  SceneNode* top = scene.CreateNode("Top");
  top->AddComponent<Canvas>()->SortingOrder = -1;
  // Created under the common root and then moved, which keeps the pixel placement of a box without
  // a parent. Passing `top` as the parent would have centred it there.
  SceneNode* popup = Box("popup", 110, 100, nullptr);
  popup->SetParent(top, false);
  EXPECT_EQ(Hit({110, 100}), "over") << "lower sorting order draws below";
  top->GetComponent<Canvas>()->SortingOrder = 5;
  EXPECT_EQ(Hit({110, 100}), "popup");
  (void)under;
}

TEST_F(EventSystemTest, ClickNeedsUpOnThePressedObject) {
  Record(Box("a", 100, 100));
  Record(Box("b", 300, 100));
  // The jitter of (5, 3) is about 5.8 pixels and stays below the drag threshold, while the slide
  // of 200 goes beyond it. Being dragged does not rule out a click: what counts is whether the
  // release is over the pressed box.
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // down, moves..., up
    std::vector<std::string> want;
  } cases[] = {
      {"tap", {{100, 100}, {100, 100}}, {"a:down", "a:up", "a:click"}},
      {"slide off", {{100, 100}, {300, 100}, {300, 100}}, {"a:down", "a:begin", "a:drag", "a:up", "a:end"}},
      {"off and back", {{100, 100}, {300, 100}, {102, 100}}, {"a:down", "a:begin", "a:drag", "a:up", "a:click", "a:end"}},
      {"down on nothing", {{450, 500}, {100, 100}}, {}},
      {"small jitter is no drag", {{100, 100}, {105, 103}, {105, 103}}, {"a:down", "a:up", "a:click"}},
  };
  for (const Case& c : cases) {
    log.clear();
    events.PointerDown(1, c.path.front());
    // Only the points between the first and the last are moves, as the last goes to PointerUp. A
    // two-point path therefore has no move at all.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) events.PointerMove(1, c.path[i]);
    events.PointerUp(1, c.path.back());
    EXPECT_EQ(log, c.want) << c.what;
  }
}

TEST_F(EventSystemTest, DragByAParentReleasesThePressWithoutAClick) {
  SceneNode* list = Box("list", 200, 200);
  Recorder* scroller = Record(list);
  // Lies on the list's centre, so a press at (200, 200) hits the item first. The button takes the
  // press and the list, as its parent, takes the drag.
  SceneNode* item = Box("item", 0, 0, list);
  item->AddComponent<Button>();
  int clicks = 0;
  item->GetComponent<Button>()->OnClick.Add([&] { ++clicks; });
  (void)scroller;
  // The press goes to the button; dragging the list takes over and cancels it.
  events.PointerDown(3, {200, 200});
  // 40 pixels start a drag but stay inside the box, which reaches to y = 250. The missing click is
  // thus due to the drag and not to leaving the button.
  events.PointerMove(3, {200, 240});
  events.PointerUp(3, {200, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"list:begin", "list:drag", "list:end"}));
  // A plain tap afterwards shows that the cancelled press left nothing behind.
  events.PointerDown(3, {200, 200});
  events.PointerUp(3, {200, 200});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonColourBlockFollowsItsState) {
  SceneNode* n = Box("button", 100, 100);
  auto* button = n->AddComponent<Button>();
  auto* image = n->GetComponent<Image>();
  // A red channel of 1 makes the result easy to read: pressed, the final red is 1 * 0.5 = 0.5.
  image->Tint = {1, 0, 0, 1};
  button->Colors.HighlightedColor = {0.9f, 0.9f, 0.9f, 1};
  button->Colors.PressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->Colors.DisabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });

  events.PointerMove(0, {100, 100});  // a hovering mouse
  EXPECT_EQ(button->CurrentState(), Button::State::Highlighted);
  EXPECT_FLOAT_EQ(image->StateTint.r, 0.9f);
  events.PointerDown(0, {100, 100});
  EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
  EXPECT_FLOAT_EQ(image->FinalColor().r, 0.5f);
  EXPECT_FLOAT_EQ(image->Tint.r, 1) << "the game's tint is left alone";
  events.PointerUp(0, {100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->CurrentState(), Button::State::Normal) << "a lifted pointer leaves";

  // The button can be switched off by its own flag or by a group on its parent. Each row switches
  // it back on, so the second does not rest on the first.
  struct Case {
    const char* what;
    void (*off)(Button*);
    void (*on)(Button*);
  } disablers[] = {
      {"button", [](Button* b) { b->Interactable = false; }, [](Button* b) { b->Interactable = true; }},
      {"group", [](Button* b) { b->Node()->Parent()->AddComponent<CanvasGroup>()->Interactable = false; },
       [](Button* b) { b->Node()->Parent()->GetComponent<CanvasGroup>()->Interactable = true; }},
  };
  for (const Case& c : disablers) {
    c.off(button);
    // Called by hand because this test runs no scene update that could refresh the state.
    button->ApplyState();
    EXPECT_EQ(button->CurrentState(), Button::State::Disabled) << c.what;
    EXPECT_FLOAT_EQ(image->FinalColor().a, 0.5f) << c.what;
    events.PointerDown(0, {100, 100});
    events.PointerUp(0, {100, 100});
    // The count stays at the 1 from the click made before the button was disabled.
    EXPECT_EQ(clicks, 1) << "a disabled " << c.what << " does not click";
    c.on(button);
  }
}

TEST_F(EventSystemTest, ClickOnlyHandlersTakeThePressAndDeadHandlersAreSkipped) {
  SceneNode* n = Box("plain", 100, 100);
  auto* first = n->AddComponent<ClickOnly>();
  auto* second = n->AddComponent<ClickOnly>();
  events.PointerDown(4, {100, 100});
  events.PointerUp(4, {100, 100});
  EXPECT_EQ(first->clicks, 1) << "no down handler: the click handler holds the press";
  EXPECT_EQ(second->clicks, 1);
  // From now on the first handler destroys the second during dispatch. A handler list gathered
  // before the event would still contain the second, so each entry has to be checked right before
  // its call.
  first->then = [&] { scene.Destroy(second); };
  events.PointerDown(4, {100, 100});
  events.PointerUp(4, {100, 100});
  EXPECT_EQ(first->clicks, 2);
  EXPECT_EQ(second->clicks, 1) << "destroyed by an earlier handler of the same event";
}

TEST_F(EventSystemTest, HandlerDestroyingItsNodeIsSafe) {
  SceneNode* n = Box("victim", 100, 100);
  auto* button = n->AddComponent<Button>();
  // The node dies inside its own click, while PointerUp is still at work on it.
  button->OnClick.Add([&] { scene.Destroy(n); });
  events.PointerDown(2, {100, 100});
  events.PointerUp(2, {100, 100});
  EXPECT_FALSE(n->IsAlive());
  // A second press before the frame ends must pass over the dead node.
  events.PointerDown(2, {100, 100});
  events.PointerUp(2, {100, 100});
  scene.EndFrame();
  EXPECT_EQ(Hit({100, 100}), "none");
}

}  // namespace
}  // namespace engine
