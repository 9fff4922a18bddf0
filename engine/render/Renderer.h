// Renderer: draws the current scene's render components every frame.
// Rules:
//  - It reads Camera::Main() (else a default camera above the grid looking down at the
//    origin), MeshRenderer, SpriteRenderer, the first active directional Light and
//    RenderSettings::Current(); the game never calls GL.
//  - Draws are grouped by mesh (colours travel per instance, so materials do not split a
//    group) and by sprite picture, and drawn instanced: a grid of tiles costs one draw call
//    whatever its size. Stats() counts the calls of
//    the last frame (sky, shadow casters, meshes, water, blobs, sprites, world text, UI).
//  - A "Plane" whose material is named "Water" is drawn as water: animated waves in its
//    "_Color". A material's "_Desaturate" (0..1) greys its meshes.
//  - Sprite "A/B" is the PNG <data>/sprites/A/B.png. A sprite that cannot be read draws a
//    magenta placeholder and logs one warning the first time; Preload() is for the files a
//    game cannot run without and reports the first bad one.
//  - MeshRenderer patterns ("_Pattern", "_Color2", "_PatternScale") travel per instance too.
//    "Blob" meshes are one blended group drawn after opaque meshes and water, before sprites,
//    depth tested without writing depth, unlit and without shadows.
//  - TextMesh glyphs are placed in the world on the CPU and drawn after sprites, depth tested
//    and blended, one call per font atlas (the UI's atlas when they share the font).
//  - ParticleSystems are advanced by the time between Render calls and drawn as their mesh;
//    blended ones after the pictures, without writing depth.
//  - UI graphics (engine/ui's draw list: Image with fills or slices, Text with outline) are
//    drawn last, in list order, in screen pixels; consecutive quads with the same texture
//    share a call. An Image with a streaming picture uploads its frame only when it changed,
//    into the texture it already has when the size is the same.
//  - Without GL (headless runs, tests) it is the null backend: the frame is still gathered and
//    counted, nothing is drawn.
// Main thread only; GL calls need the window's context current.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GlApi.h"

namespace engine {

class Scene;

// The material a "Plane" must use to be drawn as water.
inline constexpr std::string_view kWaterMaterialName = "Water";
// Where sprite `name` is read from: <dataRoot>/sprites/<name>.png.
std::filesystem::path SpriteFile(const std::filesystem::path& dataRoot, std::string_view name);

struct RenderStats {
  int DrawCalls = 0;
  int Batches = 0;     // instanced groups of meshes and sprites
  int Instances = 0;   // meshes and sprites drawn
  int ShadowCasterDraws = 0;
  int UiDrawCalls = 0;  // runs of UI quads that share a texture, in draw order
  int TextDrawCalls = 0;  // world text: one per font atlas in use
  int TextGlyphs = 0;     // world text glyphs, outlines not counted
  int StreamUploads = 0;  // streaming pictures (video frames) uploaded because they changed
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Binds to the current GL context: loads entry points, builds shaders and meshes. On failure
  // the renderer stays a null backend and `error` says why (a shader's log with its name).
  bool InitGl(gl::ProcLoader loader, bool gles, std::string* error);
  bool HasGl() const { return m_Gl != nullptr; }

  // Folder that holds sprites/; empty: the current AssetStore's root.
  void SetDataRoot(std::filesystem::path root) { m_DataRoot = std::move(root); }
  std::filesystem::path SpritePath(const std::string& sprite) const;
  // Loads these sprites now; false with one line naming the first missing or unreadable file.
  bool Preload(const std::vector<std::string>& sprites, std::string* error);

  // One frame into the current framebuffer of `width` x `height` pixels; `time` drives waves.
  void Render(int width, int height, double time);
  const RenderStats& Stats() const { return m_Stats; }

  // The current framebuffer as RGBA rows from the top; empty without GL.
  std::vector<uint8_t> ReadPixels(int width, int height) const;
  // The pixels as a PNG file, written as engine::WriteOutputFile writes; false with one line
  // naming the path and the reason.
  static bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
                       std::string* error);

 private:
  struct Frame;
  struct GlState;
  void gather(int width, int height);
  void gatherText(Scene* scene);
  void gatherUi(Scene& scene);
  void drawGl(int width, int height, double time);
  void drawUi(int width, int height);

 public:
  struct SpriteEntry;

 private:
  SpriteEntry& sprite(const std::string& name, bool warn);

  std::unique_ptr<Frame> m_Frame;
  std::unique_ptr<GlState> m_Gl;
  std::vector<std::unique_ptr<SpriteEntry>> m_Sprites;
  std::filesystem::path m_DataRoot;
  RenderStats m_Stats;
  double m_LastTime = 0;
  float m_FrameDelta = 0;
  bool m_HasRendered = false;
};

}  // namespace engine
