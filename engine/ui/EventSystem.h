// EventSystem: turns pointer input into UI events on the top-most graphic under the pointer.
// Rules:
//  - Each pointer (finger or mouse) is tracked by id; the window feeds Down / Move / Up.
//  - Down goes to the nearest down handler above the hit node; that node (or, without one,
//    the nearest click handler) holds the press.
//  - A click needs the up on the same click handler that was under the down, and no drag by
//    another handler in between.
//  - Moving DragThreshold pixels from the press starts a drag on the nearest drag handler;
//    when that is not the pressed node the press is released without a click.
//  - Enter/exit follow the node under the pointer; a pointer that lifts leaves.
//  - Handlers may destroy nodes; dead targets are skipped.
#pragma once
#include <optional>
#include <vector>

#include "engine/base/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Scene;

class EventSystem {
 public:
  // nullptr: the current scene at each event.
  explicit EventSystem(Scene* scene = nullptr) : m_Scene(scene) {}
  static EventSystem& Main();

  float DragThreshold = 10;           // pixels
  std::optional<UiCamera> Camera;     // overrides the UiCamera main source

  void PointerDown(int id, Vec2 screen);
  void PointerMove(int id, Vec2 screen);
  void PointerUp(int id, Vec2 screen);
  // The pointer vanished (focus loss): release without a click.
  void PointerCancel(int id);
  // Top-most ray-castable graphic's node under the point, or nullptr.
  SceneNode* Raycast(Vec2 screen);
  bool IsPointerOverUi(Vec2 screen) { return Raycast(screen) != nullptr; }

 private:
  struct Pointer {
    int id = 0;
    bool down = false, dragging = false, eligible = false;
    Vec2 position{}, pressPosition{}, delta{};
    Ref<SceneNode> enter, press, click, drag;
  };
  Pointer& pointer(int id);
  PointerEventData data(const Pointer& p) const;
  void moveEnter(Pointer& p, SceneNode* hit);
  void release(Pointer& p, SceneNode* hit, bool allowClick);

  Scene* m_Scene;
  UiDrawList m_List;
  std::vector<Pointer> m_Pointers;
};

}  // namespace engine
