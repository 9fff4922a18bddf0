/*
 * Turns anchors, pivots and canvas modes into sizes and matrices, and builds hit tests, bounds and
 * fill geometry on top. The size, corner and point queries of UiRect go through
 * UiPlacement::ForNode, which finds the topmost canvas, places it with ForCanvas and applies
 * ForChild once per node on the way down. Layout is not cached: each query walks the ancestors
 * again and reads the current fields and screen size, so code that visits whole trees steps
 * ForChild itself, as the draw list does.
 */
#include "engine/ui/Ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/platform/Screen.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
namespace {

// Counts every node up to the scene root, including those above the canvas. A node with more than
// 64 levels, itself included, is treated as having no canvas.
constexpr size_t kMaxDepth = 64;

// At least 1 x 1, so divisions by the screen size stay finite when there is no window.
Vec2 ScreenSize() {
  return {static_cast<float>(std::max(Screen::Width(), 1)), static_cast<float>(std::max(Screen::Height(), 1))};
}

// Solves d = a * ex + b * ey for (a, b) in the plane spanned by ex, ey.
bool SolveInPlane(Vec3 d, Vec3 ex, Vec3 ey, Vec2& out) {
  // Cramer's rule on the dot products, so the axes need not be unit length or perpendicular, and
  // any part of d off the plane drops out. With ex = (2,0,0), ey = (0,2,0) and d = (4,6,5), det is
  // 16 and the result is (2, 3).
  float xx = Vec3::Dot(ex, ex), xy = Vec3::Dot(ex, ey), yy = Vec3::Dot(ey, ey);
  float det = xx * yy - xy * xy;
  if (std::fabs(det) < 1e-20f) return false;
  float dx = Vec3::Dot(d, ex), dy = Vec3::Dot(d, ey);
  out = {(dx * yy - dy * xy) / det, (dy * xx - dx * xy) / det};
  return true;
}

// Fills chain from the node (index 0) up to the root. The walk goes on past the first canvas found
// because a later, higher one replaces it; canvasIndex is meaningful only when the result is
// non-null. A disabled canvas counts too.
Canvas* TopCanvasOf(const SceneNode* node, std::array<const SceneNode*, kMaxDepth>& chain, size_t& count,
                    size_t& canvasIndex) {
  Canvas* top = nullptr;
  count = 0;
  for (const SceneNode* n = node; n; n = n->Parent()) {
    if (count == kMaxDepth) return nullptr;
    chain[count] = n;
    if (Canvas* c = n->GetComponent<Canvas>()) {
      top = c;
      canvasIndex = count;
    }
    ++count;
  }
  return top;
}

}  // namespace

// ---- placement ----

Vec2 UiPlacement::WorldToScreen(Vec3 world) const {
  if (ScreenPixels) return {world.x, world.y};
  Vec3 s = View.WorldToScreenPoint(world);
  return {s.x, s.y};
}

void UiPlacement::WorldCorners(Vec3 out[4]) const {
  Rect2 r = LocalRect();
  out[0] = LocalToWorld({r.x, r.y});
  out[1] = LocalToWorld({r.x, r.y + r.height});
  out[2] = LocalToWorld({r.x + r.width, r.y + r.height});
  out[3] = LocalToWorld({r.x + r.width, r.y});
}

void UiPlacement::ScreenCorners(Vec2 out[4]) const {
  Vec3 w[4];
  WorldCorners(w);
  for (int i = 0; i < 4; ++i) out[i] = WorldToScreen(w[i]);
}

// Intersects the pointer's ray with the rectangle's plane, then expresses the hit in the plane's
// own axes. This keeps hit tests exact for rotated and scaled rectangles, where a test against
// screen bounds would accept too much.
bool UiPlacement::ScreenToLocal(Vec2 screen, Vec2& local) const {
  Vec3 origin, dir;
  if (ScreenPixels) {
    // Screen-pixel canvases get a straight ray along z. A rotated node may reach behind its start,
    // which is why a negative t is refused only for camera views.
    origin = {screen.x, screen.y, -1};
    dir = {0, 0, 1};
  } else {
    View.ScreenPointToRay(screen, origin, dir);
  }
  Vec3 o = ToWorld.MultiplyPoint({0, 0, 0});
  Vec3 ex = ToWorld.MultiplyVector({1, 0, 0}), ey = ToWorld.MultiplyVector({0, 1, 0});
  Vec3 n = Vec3::Cross(ex, ey);
  float facing = Vec3::Dot(dir, n);
  // Rejects a plane seen edge-on, and one collapsed by a zero scale, before dividing by facing.
  if (std::fabs(facing) < 1e-12f * n.Length() || n.SqrLength() < 1e-30f) return false;
  float t = Vec3::Dot(o - origin, n) / facing;
  if (!ScreenPixels && t < 0) return false;  // behind the camera
  return SolveInPlane(origin + dir * t - o, ex, ey, local);
}

bool UiPlacement::ForCanvas(const Canvas* canvas, const UiCamera* camera, UiPlacement& out) {
  if (!IsAlive(canvas)) return false;
  const SceneNode* node = canvas->Node();
  const UiRect* rect = node->GetComponent<UiRect>();
  // Declared at function scope because camera may point into it until the view has been copied to
  // out.
  std::optional<UiCamera> main;
  if (!camera && canvas->Mode != Canvas::RenderMode::ScreenSpaceOverlay) {
    main = UiCamera::Main();
    if (main) camera = &*main;
  }
  out = UiPlacement{};
  out.RootCanvas = canvas;
  out.Pivot = rect ? rect->Pivot : Vec2{0.5f, 0.5f};
  if (camera) out.View = *camera;
  Vec2 screen = ScreenSize();

  // The placement is filled in even when no camera is known and the result is false: the draw list
  // still draws from it and Canvas::Size still reads its size.
  if (canvas->Mode == Canvas::RenderMode::WorldSpace) {
    out.ScreenPixels = false;
    out.Size = rect ? rect->SizeDelta : Vec2{100, 100};
    out.ToWorld = node->LocalToWorldMatrix();
    return camera != nullptr;
  }
  float s = canvas->ScaleFactor();
  // Size shrinks as the scale grows, so the canvas still covers the screen: 1920 pixels at scale 2
  // give 960 units of 2 pixels each.
  out.Size = screen / s;
  Vec2 pivotPx{screen.x * out.Pivot.x, screen.y * out.Pivot.y};
  if (canvas->Mode == Canvas::RenderMode::ScreenSpaceCamera && camera) {
    // A plane nearer than the near clip plane would be cut away, so the distance is raised to it.
    float d = std::max(canvas->PlaneDistance, camera->NearClipPlane);
    float wpp = camera->WorldPerPixel(d);
    // The canvas origin is its pivot, so the offset runs from the screen centre to the pivot
    // pixel. Scaling by s * wpp then makes one canvas unit cover s pixels at that depth.
    Vec3 origin = camera->Position +
                  camera->Rotation * Vec3{(pivotPx.x - screen.x * 0.5f) * wpp, (pivotPx.y - screen.y * 0.5f) * wpp, d};
    out.ScreenPixels = false;
    out.ToWorld = Mat4::TRS(origin, camera->Rotation.Normalized(), {s * wpp, s * wpp, s * wpp});
    return true;
  }
  // Also reached by a ScreenSpaceCamera canvas when no camera is known.
  out.ScreenPixels = true;
  out.ToWorld = Mat4::TRS({pivotPx.x, pivotPx.y, 0}, Quat::Identity(), {s, s, 1});
  return true;
}

// Canvas, view and pixel mode are inherited from the parent; a child without a UiRect keeps its
// size and pivot too. For a parent 200 wide with a centred pivot, anchors 0 and 1 land at -100 and
// 100; a SizeDelta of -20 then gives a width of 180.
void UiPlacement::ForChild(const UiPlacement& parent, const SceneNode* child, UiPlacement& out) {
  out = parent;
  Vec3 position = child->LocalPosition();
  if (const UiRect* r = child->GetComponent<UiRect>()) {
    Rect2 pr = parent.LocalRect();
    Vec2 amin{pr.x + r->AnchorMin.x * pr.width, pr.y + r->AnchorMin.y * pr.height};
    Vec2 amax{pr.x + r->AnchorMax.x * pr.width, pr.y + r->AnchorMax.y * pr.height};
    out.Size = amax - amin + r->SizeDelta;
    out.Pivot = r->Pivot;
    Vec2 p{amin.x + (amax.x - amin.x) * r->Pivot.x + r->AnchoredPosition.x,
           amin.y + (amax.y - amin.y) * r->Pivot.y + r->AnchoredPosition.y};
    position = {p.x, p.y, position.z};
  }
  out.ToWorld = parent.ToWorld * Mat4::TRS(position, child->LocalRotation(), child->LocalScale());
}

bool UiPlacement::ForNode(const SceneNode* node, UiPlacement& out, const UiCamera* camera) {
  if (!IsAlive(node)) return false;
  std::array<const SceneNode*, kMaxDepth> chain{};
  size_t count = 0, canvasIndex = 0;
  const Canvas* canvas = TopCanvasOf(node, chain, count, canvasIndex);
  if (!canvas || !ForCanvas(canvas, camera, out)) return false;
  UiPlacement next;
  // Starts just below the canvas, whose own placement is already in out, and ends at the node
  // itself (index 0).
  for (size_t i = canvasIndex; i-- > 0;) {
    ForChild(out, chain[i], next);
    out = next;
  }
  return true;
}

// ---- UiRect ----

Vec2 UiRect::Size(const UiCamera* camera) const {
  UiPlacement p;
  // Without a usable placement, SizeDelta stands in for the size, which is exact only when both
  // anchors coincide.
  return UiPlacement::ForNode(Node(), p, camera) ? p.Size : SizeDelta;
}

Rect2 UiRect::LocalRect(const UiCamera* camera) const {
  Vec2 s = Size(camera);
  return {-Pivot.x * s.x, -Pivot.y * s.y, s.x, s.y};
}

bool UiRect::WorldCorners(Vec3 out[4], const UiCamera* camera) const {
  UiPlacement p;
  if (!UiPlacement::ForNode(Node(), p, camera)) return false;
  p.WorldCorners(out);
  return true;
}

bool UiRect::ScreenCorners(Vec2 out[4], const UiCamera* camera) const {
  UiPlacement p;
  if (!UiPlacement::ForNode(Node(), p, camera)) return false;
  p.ScreenCorners(out);
  return true;
}

Rect2 UiRect::ScreenRect(const UiCamera* camera) const {
  Vec2 c[4];
  if (!ScreenCorners(c, camera)) return {};
  // Bounds of all four corners, since rotation can put any of them at an extreme; the box may
  // therefore be larger than the shape.
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& v : c) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiRect::ScreenPointToLocal(Vec2 screen, Vec2& local, const UiCamera* camera) const {
  UiPlacement p;
  return UiPlacement::ForNode(Node(), p, camera) && p.ScreenToLocal(screen, local);
}

bool UiRect::ContainsScreenPoint(Vec2 screen, const UiCamera* camera) const {
  UiPlacement p;
  Vec2 local;
  return UiPlacement::ForNode(Node(), p, camera) && p.ScreenToLocal(screen, local) && p.LocalRect().Contains(local);
}

void UiRect::SetWorldPosition(Vec3 world, const UiCamera* camera) {
  const SceneNode* node = Node();
  // A root canvas is placed by ForCanvas, which ignores AnchoredPosition, so there is nothing to
  // move. The comparison also stops a node with no canvas at all, where both sides are null.
  if (!node || !node->Parent() || node->GetComponent<Canvas>() == RootCanvas()) return;
  UiPlacement parent;
  if (!UiPlacement::ForNode(node->Parent(), parent, camera)) return;
  Vec3 o = parent.ToWorld.MultiplyPoint({0, 0, 0});
  Vec2 local;
  if (!SolveInPlane(world - o, parent.ToWorld.MultiplyVector({1, 0, 0}), parent.ToWorld.MultiplyVector({0, 1, 0}), local))
    return;
  Rect2 pr = parent.LocalRect();
  Vec2 amin{pr.x + AnchorMin.x * pr.width, pr.y + AnchorMin.y * pr.height};
  Vec2 amax{pr.x + AnchorMax.x * pr.width, pr.y + AnchorMax.y * pr.height};
  // Undoes ForChild's position step, so the two formulas must stay in agreement. With a parent 200
  // wide, a centred pivot and both anchors at 1, the reference is 100; a target at local x 70
  // gives an anchored x of -30.
  Vec2 reference{amin.x + (amax.x - amin.x) * Pivot.x, amin.y + (amax.y - amin.y) * Pivot.y};
  AnchoredPosition = local - reference;
}

Canvas* UiRect::RootCanvas() const {
  std::array<const SceneNode*, kMaxDepth> chain{};
  size_t count = 0, index = 0;
  return Node() ? TopCanvasOf(Node(), chain, count, index) : nullptr;
}

// ---- Canvas ----

namespace {
// Never destroyed: canvases owned by static scenes may outlive any static list.
std::vector<Canvas*>& CanvasRegistry() {
  static auto* canvases = new std::vector<Canvas*>();
  return *canvases;
}
}  // namespace

Canvas::Canvas() { CanvasRegistry().push_back(this); }
// std::erase keeps the remaining entries in order, which the creation order promised by All()
// relies on.
Canvas::~Canvas() { std::erase(CanvasRegistry(), this); }
const std::vector<Canvas*>& Canvas::All() { return CanvasRegistry(); }

float Canvas::ScaleFactor() const {
  const CanvasScaler* scaler = Node() ? Node()->GetComponent<CanvasScaler>() : nullptr;
  if (!scaler || !scaler->Enabled()) return 1.0f;
  Vec2 screen = ScreenSize();
  return scaler->Scale(screen);
}

Vec2 Canvas::Size() const {
  UiPlacement p;
  // The result is ignored on purpose: a world canvas without a camera still reports its size.
  UiPlacement::ForCanvas(this, nullptr, p);
  return p.Size;
}

// Mirrors the mode choice in ForCanvas; change both together.
bool Canvas::IsScreenPixels(const UiCamera* camera) const {
  if (Mode == RenderMode::ScreenSpaceOverlay) return true;
  if (Mode == RenderMode::WorldSpace) return false;
  return !camera && !UiCamera::Main();
}

// ---- CanvasGroup ----

float CanvasGroup::AlphaAt(const SceneNode* node) {
  // Starts at the node itself and skips disabled groups; two nested groups at 0.5 give 0.25.
  float a = 1;
  for (const SceneNode* n = node; n; n = n->Parent())
    if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->Enabled()) a *= g->Alpha;
  return a;
}

bool CanvasGroup::InteractableAt(const SceneNode* node) {
  for (const SceneNode* n = node; n; n = n->Parent())
    if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->Interactable) return false;
  return true;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneNode* node) {
  for (const SceneNode* n = node; n; n = n->Parent())
    if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->BlocksRaycasts) return false;
  return true;
}

// ---- Graphic ----

Color Graphic::FinalColor() const {
  float group = Node() ? CanvasGroup::AlphaAt(Node()) : 1.0f;
  return {Tint.r * StateTint.r, Tint.g * StateTint.g, Tint.b * StateTint.b, Tint.a * StateTint.a * group};
}

// ---- Image ----

void Image::FillTriangles(std::vector<Vec2>& out) const {
  out.clear();
  auto quad = [&](float x1) {
    out.insert(out.end(), {{0, 0}, {0, 1}, {x1, 1}, {0, 0}, {x1, 1}, {x1, 0}});
  };
  float amount = Fill == FillMethod::None ? 1.0f : Clamp01(FillAmount);
  if (amount <= 0) return;
  if (Fill == FillMethod::Vertical) {
    out.insert(out.end(), {{0, 0}, {0, amount}, {1, amount}, {0, 0}, {1, amount}, {1, 0}});
    return;
  }
  if (Fill != FillMethod::Radial360 || amount >= 1) {
    quad(Fill == FillMethod::Horizontal ? amount : 1.0f);
    return;
  }
  // A fan around the centre, swept from 12 o'clock; the square's corners sit at 45 + 90k degrees.
  const Vec2 c{0.5f, 0.5f};
  // Scales the direction until its larger component is 0.5, which puts the point on the square's
  // edge: 45 degrees gives (1, 1). Counter-clockwise only mirrors x.
  auto edgePoint = [&](float degrees) {
    float r = degrees * kDeg2Rad;
    Vec2 d{std::sin(r) * (FillClockwise ? 1.0f : -1.0f), std::cos(r)};
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return c + d * (0.5f / m);
  };
  float end = amount * 360.0f;
  Vec2 prev = edgePoint(0);
  // Each corner passed needs its own fan point, or a triangle would cut straight across it. At
  // amount 0.3 the sweep ends at 108 degrees, so one triangle reaches the 45 degree corner and a
  // second closes the rest.
  for (float corner = 45; corner < end; corner += 90) {
    Vec2 p = edgePoint(corner);
    out.insert(out.end(), {c, prev, p});
    prev = p;
  }
  out.insert(out.end(), {c, prev, edgePoint(end)});
}

void Image::SlicedTriangles(Vec2 rectSize, std::vector<Vec2>& pos, std::vector<Vec2>& uv) const {
  pos.clear();
  uv.clear();
  const float w = rectSize.x, h = rectSize.y;
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return;
  float cut = Fill == FillMethod::Horizontal ? (std::isfinite(FillAmount) ? Clamp01(FillAmount) : 0.0f) : 1.0f;
  if (cut <= 0) return;
  // One corner size for both axes keeps round corners round when a thin rect squeezes them.
  const float size = std::isfinite(SliceSize) ? std::max(SliceSize, 0.0f) : 0.0f;
  // A rect 300 x 60 with SliceSize 48 gets corners of 30: the columns split at 0.1 and 0.9, while
  // both row splits meet at 0.5 and the middle row vanishes.
  const float corner = std::min({size, w * 0.5f, h * 0.5f});
  const float s = std::isfinite(SliceUv) ? std::clamp(SliceUv, 0.0f, 0.5f) : 0.0f;
  const float xs[4] = {0, corner / w, 1 - corner / w, 1};
  const float ys[4] = {0, corner / h, 1 - corner / h, 1};
  const float us[4] = {0, s, 1 - s, 1};
  for (int col = 0; col < 3; ++col) {
    float x0 = xs[col], x1 = xs[col + 1], u0 = us[col], u1 = us[col + 1];
    if (x1 <= x0 || x0 >= cut) continue;
    if (x1 > cut) {
      // Trims the texture in proportion, so a partial fill reveals the sprite instead of squeezing
      // it. It must run before x1 is overwritten. With a column from 0.1 to 0.9, UVs 0.25 to 0.75
      // and a cut at 0.5, u1 becomes 0.5.
      u1 = u0 + (u1 - u0) * (cut - x0) / (x1 - x0);
      x1 = cut;
    }
    for (int row = 0; row < 3; ++row) {
      const float y0 = ys[row], y1 = ys[row + 1], v0 = us[row], v1 = us[row + 1];
      if (y1 <= y0) continue;
      pos.insert(pos.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}});
      uv.insert(uv.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u0, v0}, {u1, v1}, {u1, v0}});
    }
  }
}

// ---- Text ----

bool Text::Layout(std::vector<GlyphQuad>& out, const UiCamera* camera) const {
  out.clear();
  // Qualified because the member string Font hides the class name here.
  engine::Font* font = ResolveFont();
  if (!font) return false;
  const UiRect* rect = Node() ? Node()->GetComponent<UiRect>() : nullptr;
  // Without a UiRect the text is laid out in an empty area at the node's origin.
  Rect2 area = rect ? rect->LocalRect(camera) : Rect2{};
  font->Layout(Value, static_cast<float>(FontSize), Align, area, out);
  return true;
}

}  // namespace engine
