#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

void UiDrawList::findCanvases(const SceneNode* node) {
  if (!node->IsAlive() || !node->ActiveSelf()) return;
  if (const Canvas* c = node->GetComponent<Canvas>()) {
    if (c->Enabled()) m_Canvases.push_back(c);
    return;  // nested canvases draw with their root
  }
  for (int i = 0; i < node->ChildCount(); ++i) findCanvases(node->GetChild(i));
}

void UiDrawList::Collect(const Scene& scene, const UiCamera* camera) {
  m_Items.clear();
  m_Canvases.clear();
  for (int i = 0; i < scene.RootCount(); ++i) findCanvases(scene.GetRoot(i));
  auto before = [](const Canvas* a, const Canvas* b) {
    bool oa = a->Mode == Canvas::RenderMode::ScreenSpaceOverlay, ob = b->Mode == Canvas::RenderMode::ScreenSpaceOverlay;
    if (oa != ob) return ob;  // overlays draw over camera and world canvases
    return a->SortingOrder < b->SortingOrder;
  };
  // A stable insertion sort: a handful of canvases, and std::stable_sort would allocate at every
  // pointer event.
  for (size_t i = 1; i < m_Canvases.size(); ++i)
    for (size_t j = i; j > 0 && before(m_Canvases[j], m_Canvases[j - 1]); --j) std::swap(m_Canvases[j], m_Canvases[j - 1]);
  UiPlacement root;
  for (const Canvas* c : m_Canvases) {
    // A world canvas with no known camera still draws; it just cannot be hit.
    bool seen = UiPlacement::ForCanvas(c, camera, root);
    visit(c->Node(), root, 1.0f, seen);
  }
}

void UiDrawList::visit(const SceneNode* node, const UiPlacement& placement, float alpha, bool raycasts) {
  if (const CanvasGroup* g = node->GetComponent<CanvasGroup>(); g && g->Enabled()) {
    alpha *= g->Alpha;
    raycasts = raycasts && g->BlocksRaycasts;
  }
  for (int i = 0; i < node->ComponentCount(); ++i) {
    const Component* comp = node->ComponentAt(i);
    if (!comp->IsAlive() || !comp->Enabled()) continue;
    const auto* graphic = dynamic_cast<const Graphic*>(comp);
    if (!graphic) continue;
    UiDrawItem& item = m_Items.emplace_back();
    item.Graphic = graphic;
    item.Image = dynamic_cast<const engine::Image*>(graphic);
    item.Text = dynamic_cast<const engine::Text*>(graphic);
    item.Particles = dynamic_cast<const engine::UiParticles*>(graphic);
    item.Placement = placement;
    Color t = graphic->Tint, s = graphic->StateTint;
    item.Color = {t.r * s.r, t.g * s.g, t.b * s.b, t.a * s.a * alpha};
    item.Raycastable = !item.Particles && raycasts && graphic->RaycastTarget;
  }
  UiPlacement child;
  for (int i = 0; i < node->ChildCount(); ++i) {
    const SceneNode* ch = node->GetChild(i);
    if (!ch->IsAlive() || !ch->ActiveSelf()) continue;
    UiPlacement::ForChild(placement, ch, child);
    visit(ch, child, alpha, raycasts);
  }
}

const UiDrawItem* UiDrawList::Raycast(Vec2 screen) const {
  for (size_t i = m_Items.size(); i-- > 0;) {
    const UiDrawItem& item = m_Items[i];
    if (!item.Raycastable) continue;
    Vec2 local;
    if (item.Placement.ScreenToLocal(screen, local) && item.Placement.LocalRect().Contains(local)) return &item;
  }
  return nullptr;
}

}  // namespace engine
