/*
 * Keeps one record per pointer id and compares it with the node now under the pointer to decide
 * which handlers run. Down, move and up each refresh the position, then run moveEnter, and only
 * then act on the new hit, so enter and exit calls precede the down, drag or click of the same
 * event. Press, click and drag targets are chosen at the down and kept, so a drag goes on reaching
 * its node after the pointer has left it. release is the one place where a press ends, whether by
 * an up, a cancel or a lost up.
 */
#include "engine/ui/EventSystem.h"

#include <array>

#include <utility>

#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Applies the same test as Execute, so a node found here has a component that Execute will call. A
// disabled handler does not count, and FindHandler walks on to the parent.
template <class H>
bool HasHandler(const SceneNode* node) {
  for (int i = 0; i < node->ComponentCount(); ++i) {
    const Component* c = node->ComponentAt(i);
    if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<const H*>(c)) return true;
  }
  return false;
}

template <class H>
SceneNode* FindHandler(SceneNode* from) {
  for (SceneNode* n = from; n; n = n->Parent())
    if (HasHandler<H>(n)) return n;
  return nullptr;
}

// Calls every active handler of kind H on the node; survives handlers destroying things.
template <class H, class F>
void Execute(SceneNode* node, F&& call) {
  if (!IsAlive(node)) return;
  node->ForEachComponentSnapshot(
      [](const Component& c) { return c.IsAlive() && c.IsActiveAndEnabled() && dynamic_cast<const H*>(&c); },
      [&call](Component& c) { call(*dynamic_cast<H*>(&c)); });
}

}  // namespace

EventSystem& EventSystem::Main() {
  static EventSystem s_Main;
  return s_Main;
}

// A lifted pointer's record stays in the list, so its next delta is measured from where it was
// last seen.
EventSystem::Pointer& EventSystem::pointer(int id) {
  for (Pointer& p : m_Pointers)
    if (p.id == id) return p;
  Pointer& p = m_Pointers.emplace_back();
  p.id = id;
  return p;
}

PointerEventData EventSystem::data(const Pointer& p) const {
  PointerEventData d;
  d.PointerId = p.id;
  d.Position = p.position;
  d.PressPosition = p.pressPosition;
  d.Delta = p.delta;
  d.PointerEnter = p.enter.Get();
  d.PointerPress = p.press.Get();
  d.PointerDrag = p.drag.Get();
  d.Dragging = p.dragging;
  d.EligibleForClick = p.eligible;
  return d;
}

SceneNode* EventSystem::Raycast(Vec2 screen) {
  Scene* scene = m_Scene ? m_Scene : Scene::Current();
  if (!scene) return nullptr;
  // The list is collected again for each query, so the hit reflects the scene as it is now.
  m_List.Collect(*scene, Camera ? &*Camera : nullptr);
  const UiDrawItem* hit = m_List.Raycast(screen);
  return hit ? hit->Graphic->Node() : nullptr;
}

void EventSystem::moveEnter(Pointer& p, SceneNode* hit) {
  SceneNode* old = p.enter.Get();
  if (old == hit) return;
  SceneNode* common = nullptr;
  // Finds the nearest ancestor shared by both nodes, which gets neither call. Moving between
  // siblings A and B under a panel exits A and enters B, while the panel stays entered.
  if (old && hit)
    for (SceneNode* n = old; n && !common; n = n->Parent())
      if (hit->IsChildOf(n)) common = n;
  PointerEventData d = data(p);
  for (SceneNode* n = old; n && n != common; n = n->Parent())
    Execute<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  p.enter = hit;
  // The event data was copied before the exits ran, so the new node must be written into it as
  // well.
  d.PointerEnter = hit;
  for (SceneNode* n = hit; n && n != common; n = n->Parent())
    Execute<IPointerEnterHandler>(n, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::PointerDown(int id, Vec2 screen) {
  Pointer& p = pointer(id);
  if (p.down) release(p, nullptr, false);  // a lost up: never click on it
  SceneNode* hit = Raycast(screen);
  p.delta = screen - p.position;
  p.position = p.pressPosition = screen;
  moveEnter(p, hit);
  p.down = true;
  p.dragging = false;
  p.eligible = true;
  SceneNode* downNode = FindHandler<IPointerDownHandler>(hit);
  SceneNode* clickNode = FindHandler<IPointerClickHandler>(hit);
  // Without a down handler the click node holds the press, because release refuses a click when no
  // press is held.
  p.press = downNode ? downNode : clickNode;
  p.click = clickNode;
  p.drag = FindHandler<IDragHandler>(hit);
  PointerEventData d = data(p);
  Execute<IPointerDownHandler>(downNode, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::PointerMove(int id, Vec2 screen) {
  Pointer& p = pointer(id);
  SceneNode* hit = Raycast(screen);
  p.delta = screen - p.position;
  p.position = screen;
  moveEnter(p, hit);
  if (!p.down) return;
  SceneNode* drag = p.drag.Get();
  if (!drag) return;
  // The distance is taken from the press point, not the last move, so slow movement adds up: at
  // threshold 10, two moves of 6 in one direction start the drag on the second.
  if (!p.dragging && (screen - p.pressPosition).Length() >= DragThreshold) {
    p.dragging = true;
    PointerEventData d = data(p);
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    if (SceneNode* press = p.press.Get(); press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      p.eligible = false;
      // With the press gone, release cannot send this node a second up.
      p.press.Reset();
    }
  }
  if (p.dragging) {
    PointerEventData d = data(p);
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
  }
}

void EventSystem::release(Pointer& p, SceneNode* hit, bool allowClick) {
  // Copied before the flags are cleared, so the up, click and end-drag handlers still see whether
  // this was a drag and could click.
  PointerEventData d = data(p);
  Execute<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  SceneNode* click = p.click.Get();
  // The press is read again after the up handlers, since one of them may have destroyed the node.
  // A drag on the pressed node itself leaves the click eligible.
  if (allowClick && p.eligible && click && p.press.Get() && click == FindHandler<IPointerClickHandler>(hit))
    Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (p.dragging) Execute<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  p.down = p.dragging = p.eligible = false;
  p.press.Reset();
  p.click.Reset();
  p.drag.Reset();
}

void EventSystem::PointerUp(int id, Vec2 screen) {
  Pointer& p = pointer(id);
  SceneNode* hit = Raycast(screen);
  p.delta = screen - p.position;
  p.position = screen;
  moveEnter(p, hit);
  if (p.down) release(p, hit, true);
  moveEnter(p, nullptr);  // the finger lifts off
}

void EventSystem::PointerCancel(int id) {
  Pointer& p = pointer(id);
  if (p.down) release(p, nullptr, false);
  moveEnter(p, nullptr);
}

}  // namespace engine
