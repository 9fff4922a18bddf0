// UiDrawList: every visible graphic of a scene in draw order, with its placement and colour.
// The renderer walks Items() front to back of the list (later items draw over earlier ones);
// the EventSystem ray-casts it from the back. Collect() reuses its buffers.
#pragma once
#include <array>
#include <vector>

#include "engine/ui/Ui.h"
#include "engine/ui/UiParticles.h"

namespace engine {

class Scene;

struct UiDrawItem {
  const engine::Graphic* Graphic = nullptr;
  const engine::Image* Image = nullptr;  // set when the graphic is an Image
  const engine::Text* Text = nullptr;    // set when the graphic is a Text
  const engine::UiParticles* Particles = nullptr;  // set for a UI-layer particle burst
  UiPlacement Placement;
  engine::Color Color;                 // Tint x StateTint x group alpha
  bool Raycastable = false;    // RaycastTarget and no group above stops ray casts
};

class UiDrawList {
 public:
  void Collect(const Scene& scene, const UiCamera* camera = nullptr);
  const std::vector<UiDrawItem>& Items() const { return m_Items; }
  // The last drawn ray-castable item under the screen point, or nullptr.
  const UiDrawItem* Raycast(Vec2 screen) const;

 private:
  void visit(const SceneNode* node, const UiPlacement& placement, float alpha, bool raycasts);
  // Puts the found canvases in depth-first scene order, which breaks ties of sorting order.
  void orderByHierarchy();

  struct HierarchyKey {
    static constexpr int kMaxDepth = 32;
    std::array<int, kMaxDepth> index{};
    int depth = 0;
  };
  std::vector<UiDrawItem> m_Items;
  std::vector<const Canvas*> m_Canvases;
  std::vector<HierarchyKey> m_Keys;
};

}  // namespace engine
