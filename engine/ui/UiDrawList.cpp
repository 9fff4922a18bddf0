#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

namespace {

// A canvas draws when it is enabled, it is its node's first canvas, the node and every
// ancestor are alive and active, and no ancestor has a canvas (a nested canvas draws with its
// root, and a disabled root hides it): what a walk of the scene from its roots would find.
bool DrawsAsRoot(const Canvas* c, const Scene& scene) {
  const SceneNode* node = c->Node();
  if (!node || node->GetScene() != &scene || !c->IsAlive() || !c->Enabled()) return false;
  if (node->GetComponent<Canvas>() != c) return false;
  for (const SceneNode* n = node; n; n = n->Parent()) {
    if (!n->IsAlive() || !n->ActiveSelf()) return false;
    if (n != node && n->GetComponent<Canvas>()) return false;
  }
  return true;
}

}  // namespace

void UiDrawList::orderByHierarchy() {
  // Sibling indices from the root down; canvases sit a few levels deep.
  m_Keys.resize(m_Canvases.size());
  for (size_t i = 0; i < m_Canvases.size(); ++i) {
    HierarchyKey& key = m_Keys[i];
    key.depth = 0;
    for (const SceneNode* n = m_Canvases[i]->Node(); n; n = n->Parent()) ++key.depth;
    int level = key.depth;
    for (const SceneNode* n = m_Canvases[i]->Node(); n; n = n->Parent()) {
      --level;
      if (level < HierarchyKey::kMaxDepth) key.index[static_cast<size_t>(level)] = n->SiblingIndex();
    }
  }
  auto earlier = [](const HierarchyKey& a, const HierarchyKey& b) {
    const int shared = std::min({a.depth, b.depth, HierarchyKey::kMaxDepth});
    for (int l = 0; l < shared; ++l)
      if (a.index[static_cast<size_t>(l)] != b.index[static_cast<size_t>(l)])
        return a.index[static_cast<size_t>(l)] < b.index[static_cast<size_t>(l)];
    return a.depth < b.depth;
  };
  for (size_t i = 1; i < m_Canvases.size(); ++i)
    for (size_t j = i; j > 0 && earlier(m_Keys[j], m_Keys[j - 1]); --j) {
      std::swap(m_Canvases[j], m_Canvases[j - 1]);
      std::swap(m_Keys[j], m_Keys[j - 1]);
    }
}

void UiDrawList::Collect(const Scene& scene, const UiCamera* camera) {
  m_Items.clear();
  m_Canvases.clear();
  for (const Canvas* c : Canvas::All())
    if (DrawsAsRoot(c, scene)) m_Canvases.push_back(c);
  orderByHierarchy();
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
    const Graphic::Kind kind = graphic->GraphicKind();
    item.Image = kind == Graphic::Kind::Image ? static_cast<const engine::Image*>(graphic) : nullptr;
    item.Text = kind == Graphic::Kind::Text ? static_cast<const engine::Text*>(graphic) : nullptr;
    item.Particles = kind == Graphic::Kind::Particles ? static_cast<const engine::UiParticles*>(graphic) : nullptr;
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
