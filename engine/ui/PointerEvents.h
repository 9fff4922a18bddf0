// Pointer events the EventSystem sends to components. A component takes part by deriving from
// the handler interfaces it cares about; the event goes to the nearest node, from the hit
// graphic's node upward, that has an active, enabled handler of that kind.
#pragma once
#include "engine/base/Math.h"

namespace engine {

class SceneNode;

struct PointerEventData {
  int PointerId = 0;
  Vec2 Position{};
  Vec2 PressPosition{};
  Vec2 Delta{};                      // since the previous event of this pointer
  SceneNode* PointerEnter = nullptr;  // the top-most graphic's node under the pointer
  SceneNode* PointerPress = nullptr;  // the node that took the press
  SceneNode* PointerDrag = nullptr;
  bool Dragging = false;
  bool EligibleForClick = false;
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEventData&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(const PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(const PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(const PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(const PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(const PointerEventData&) = 0; };

}  // namespace engine
