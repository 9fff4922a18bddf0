// UI toolkit data components: the layout and look of the user-interface layer.
// The renderer (window build) draws them; the headless build only keeps their state.
// Rules:
//  - A UiRect is placed by its anchors, pivot, anchored position and size delta inside its
//    parent's rectangle; the node's local rotation and scale apply, its local position only
//    adds depth (z). A node without a UiRect passes its parent's rectangle through.
//  - The topmost Canvas above a node lays it out. Overlay canvases (and camera canvases when no
//    camera is known) live in screen pixels; camera canvases sit at PlaneDistance in front of
//    the main camera and cover its view; world canvases use their node's transform.
//  - A CanvasGroup's alpha multiplies into everything below it; BlocksRaycasts = false anywhere
//    above a graphic hides it from ray casts; Interactable = false disables the Buttons below.
//  - An Image or Text is drawn only while its node is active and the component enabled.
//  - Draw order: canvases by (overlay last, SortingOrder), then hierarchy order (later draws
//    over earlier); ray casts take the last drawn hit.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Font.h"
#include "engine/ui/Rect2.h"
#include "engine/ui/StreamingTexture.h"
#include "engine/ui/UiCamera.h"

namespace engine {

class Canvas;
class SceneNode;

// Where a node's rectangle sits: canvas-local points (relative to the pivot) to world.
// For screen-pixel canvases "world" is screen pixels with z = 0 on the canvas.
struct UiPlacement {
  Mat4 ToWorld;
  Vec2 Size{};
  Vec2 Pivot{0.5f, 0.5f};
  const Canvas* RootCanvas = nullptr;
  bool ScreenPixels = true;  // world == screen pixels
  UiCamera View;             // projects world to screen when !ScreenPixels

  Rect2 LocalRect() const { return {-Pivot.x * Size.x, -Pivot.y * Size.y, Size.x, Size.y}; }
  Vec3 LocalToWorld(Vec2 local) const { return ToWorld.MultiplyPoint({local.x, local.y, 0}); }
  Vec2 WorldToScreen(Vec3 world) const;
  // Corners bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec3 out[4]) const;
  void ScreenCorners(Vec2 out[4]) const;
  // The canvas-local point under a screen pixel; false when the view ray misses the plane.
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;

  // Layout steps: the root canvas's own placement, then one step per child node.
  static bool ForCanvas(const Canvas* canvas, const UiCamera* camera, UiPlacement& out);
  static void ForChild(const UiPlacement& parent, const SceneNode* child, UiPlacement& out);
  // Full chain from the node's root canvas; false when no canvas is above it (or no camera
  // is known for a world canvas).
  static bool ForNode(const SceneNode* node, UiPlacement& out, const UiCamera* camera = nullptr);
};

// Rectangle of the layout: anchors and pivot in the parent's normalised space.
class UiRect : public Component {
 public:
  Vec2 AnchorMin{0.5f, 0.5f};
  Vec2 AnchorMax{0.5f, 0.5f};
  Vec2 Pivot{0.5f, 0.5f};
  Vec2 AnchoredPosition{};
  Vec2 SizeDelta{100, 100};

  // Laid-out size in canvas units, and the rectangle relative to the pivot.
  Vec2 Size(const UiCamera* camera = nullptr) const;
  Rect2 LocalRect(const UiCamera* camera = nullptr) const;
  // Corners bottom-left, top-left, top-right, bottom-right; false when not under a canvas.
  bool WorldCorners(Vec3 out[4], const UiCamera* camera = nullptr) const;
  bool ScreenCorners(Vec2 out[4], const UiCamera* camera = nullptr) const;
  // Screen-pixel bounds (bottom-left origin); empty when not under a canvas.
  Rect2 ScreenRect(const UiCamera* camera = nullptr) const;
  bool ScreenPointToLocal(Vec2 screen, Vec2& local, const UiCamera* camera = nullptr) const;
  bool ContainsScreenPoint(Vec2 screen, const UiCamera* camera = nullptr) const;
  // Moves AnchoredPosition so that the pivot lands on this world point (projected onto the
  // parent's plane); what Utils::WorldToUISpace returns can be passed here.
  void SetWorldPosition(Vec3 world, const UiCamera* camera = nullptr);
  Canvas* RootCanvas() const;
};

class Canvas : public Component {
 public:
  Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() override;
  // Every canvas that exists, in creation order, whatever its scene or state: the draw list
  // and the pointer events start from here instead of walking the scene.
  static const std::vector<Canvas*>& All();

  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  RenderMode Mode = RenderMode::ScreenSpaceOverlay;
  int SortingOrder = 0;
  float PlaneDistance = 100;  // camera mode: world distance in front of the camera

  // Screen pixels per canvas unit: from an enabled CanvasScaler on the node, else 1.
  float ScaleFactor() const;
  // Canvas size in canvas units (screen / scale for screen canvases, the UiRect for world).
  Vec2 Size() const;
  bool IsScreenPixels(const UiCamera* camera) const;
};

class CanvasGroup : public Component {
 public:
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;

  // The combined effect of every active group on the node and above it.
  static float AlphaAt(const SceneNode* node);
  static bool InteractableAt(const SceneNode* node);
  static bool BlocksRaycastsAt(const SceneNode* node);
};

class Graphic : public Component {
 public:
  // What a draw list needs to know of a graphic, without a cast per kind at every walk.
  enum class Kind { Plain, Image, Text, Particles };
  Graphic() = default;
  Kind GraphicKind() const { return m_Kind; }

  Color Tint = Color::White();
  bool RaycastTarget = true;
  // Multiplied over Tint when drawing; owned by the Button (colour block) driving this graphic.
  Color StateTint = Color::White();
  float Alpha() const { return Tint.a; }
  void SetAlpha(float a) { Tint.a = a; }
  // Tint x StateTint x the canvas groups' alpha.
  Color FinalColor() const;

 protected:
  explicit Graphic(Kind kind) : m_Kind(kind) {}

 private:
  Kind m_Kind = Kind::Plain;
};

// A sliced image keeps its sprite's corners at SliceSize canvas units while the edges and the
// middle stretch, so one rounded sprite serves panels and buttons of any size. It honours
// Horizontal fill (the grid is cut at FillAmount across); Radial360 draws it whole.
class Image : public Graphic {
 public:
  Image() : Graphic(Kind::Image) {}
  enum class FillMethod { None, Horizontal, Radial360, Vertical };  // Vertical fills from the bottom
  std::string Sprite;  // sprite asset name
  // When set, drawn instead of Sprite (a video's frames, times Tint); nothing until its first frame.
  std::shared_ptr<const StreamingTexture> Stream;
  FillMethod Fill = FillMethod::None;
  float FillAmount = 1;
  bool FillClockwise = true;  // radial: from 12 o'clock
  bool Sliced = false;
  float SliceUv = 0.25f;  // share of the sprite's width and height that is corner on each side
  float SliceSize = 48;   // canvas units a corner covers; shrinks evenly in rects under two corners

  // Triangles (three points each) of the visible part in normalised rect coordinates
  // (0,0 bottom-left .. 1,1 top-right), which are also the sprite UVs. Empty when nothing shows.
  void FillTriangles(std::vector<Vec2>& out) const;
  // The sliced grid for a rect of this size in canvas units: triangles as normalised positions
  // (as FillTriangles) and their sprite UVs, one per position. Empty for a rect without area.
  void SlicedTriangles(Vec2 rectSize, std::vector<Vec2>& pos, std::vector<Vec2>& uv) const;
};

class Text : public Graphic {
 public:
  Text() : Graphic(Kind::Text) {}
  using Alignment = TextAlignment;
  std::string Value;
  std::string Font;
  int FontSize = 36;
  Alignment Align = Alignment::Center;
  Color OutlineColor = Color::Clear();
  float OutlineWidth = 2;  // canvas units; the outline shows while OutlineColor.a > 0

  // Glyph quads in the node's canvas-local space (relative to the pivot), laid out in its
  // rectangle with the registered font; false when no font is registered.
  bool Layout(std::vector<GlyphQuad>& out, const UiCamera* camera = nullptr) const;
  engine::Font* ResolveFont() const { return engine::Font::Find(Font); }
};

}  // namespace engine
