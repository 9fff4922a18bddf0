/*
 * Draws the current scene with OpenGL in two halves: gather turns scene objects into the Frame's
 * instances, text vertices and UI vertices, then drawGl uploads and draws them. Without a
 * successful InitGl, Render still gathers, so particles advance and the statistics fill with no GL
 * context. The drawing order is shadow map, camera pictures, sky, scene, UI. Pictures are decoded
 * once into m_Sprites and become textures at their first bind; other GL objects belong to GlState,
 * whose creation, use and destruction need the context to be current.
 */
#include "engine/render/Renderer.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "engine/assets/AssetStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderers.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/StreamingTexture.h"
#include "engine/ui/UiCamera.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// Texels per side. With ShadowDistance 40 the shadow box is 40 units wide, which leaves about 51
// texels per unit.
constexpr int kShadowMapSize = 2048;
constexpr int kMeshCount = static_cast<int>(MeshKind::Count);

constexpr int kInstanceVec4s = 7;  // attributes 3..9

// Copied to the GPU as raw bytes and read there as seven vec4 attributes: four for the matrix, one
// for each of the other fields. Field order here must match the shaders' attribute order.
struct Instance {
  float Model[16];
  float Color[4];
  float Params[4];  // desaturate, receives shadows, pattern, pattern repeats
  float Color2[4];  // the pattern's colour
};
static_assert(sizeof(Instance) == kInstanceVec4s * 4 * sizeof(float));

// Draw order: blobs darken the ground once it is there; blended passes do not write depth;
// fading particles go over everything, pictures included.
enum class Pass { Opaque, Water, Blob, Sprite, Blended };

// A world-space position, an atlas UV and a colour. InitGl describes each group by the offset of
// its first member, so the members of a group must stay together and in order.
struct TextVertex {
  float X, Y, Z, U, V, R, G, B, A;
};

struct UiVertex {
  float X, Y, U, V, R, G, B, A;
};

// A run of UI triangles drawn with one texture, in list order.
struct UiRun {
  // Tells drawUi which type to cast Texture back to, so the two must be set together.
  enum class Kind { Plain, Sprite, Font, Stream } Source;
  const void* Texture;  // the SpriteEntry, Font or StreamingTexture; nullptr for plain colour
  size_t First, Count;  // vertices
};

Mat4 Inverse(Vec3 position, Quat rotation) {
  // The inverse of a rotation and translation: transpose the rotation, rotate the offset back.
  Mat4 r = Mat4::TRS({}, rotation, {1, 1, 1});
  Mat4 o;
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) o.m[c * 4 + row] = r.m[row * 4 + c];
  // The inverse of "rotate by R, then add p" is "rotate by R transposed, then subtract the rotated
  // p", hence the negated values in the translation slots.
  Vec3 t = o.MultiplyVector(position);
  o.m[12] = -t.x;
  o.m[13] = -t.y;
  o.m[14] = -t.z;
  return o;
}

// Views look along +Z; depth maps near..far to -1..1.
Mat4 Perspective(float fovDegrees, float aspect, float n, float f) {
  Mat4 p;
  // fovDegrees is the vertical angle: 60 gives t = 1 / tan(30 degrees) = 1.732. The clamp keeps
  // the tangent finite and above zero; the aspect then narrows X alone.
  float t = 1.0f / std::tan(std::clamp(fovDegrees, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
  p.m[0] = t / aspect;
  p.m[5] = t;
  // With m[11] = 1 the divisor w is the view depth z. At z = n the two depth terms add up to -n,
  // giving -1 after the division; at z = f they give f, hence 1.
  p.m[10] = (f + n) / (f - n);
  p.m[11] = 1;
  p.m[14] = -2 * f * n / (f - n);
  // The default matrix's last entry is cleared so that w holds the depth and nothing else.
  p.m[15] = 0;
  return p;
}

// There is no perspective division here, so depth is linear: z = n gives (2n - f - n) / (f - n) =
// -1 and z = f gives 1. Both half extents must be above zero, and f must differ from n.
Mat4 Orthographic(float halfWidth, float halfHeight, float n, float f) {
  Mat4 p;
  p.m[0] = 1 / halfWidth;
  p.m[5] = 1 / halfHeight;
  p.m[10] = 2 / (f - n);
  p.m[14] = -(f + n) / (f - n);
  return p;
}

// Moves each channel the share t of the way to white and makes the result opaque: 0.5 with t =
// 0.45 becomes 0.725.
Color Lighter(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, 1}; }

// Returns with the new texture bound to the active unit. Null pixels reserve storage without
// filling it, which is how BuffersFor makes its colour target.
GLuint MakeTexture(GLint internalFormat, GLenum format, int w, int h, const void* pixels) {
  GLuint t = 0;
  gl::GenTextures(1, &t);
  gl::BindTexture(GL_TEXTURE_2D, t);
  // Rows are packed tightly. The default alignment of 4 would misread a one-byte-per-pixel font
  // atlas whose width is not a multiple of 4.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  // No mipmaps are made, and the default minifying filter expects them; without this line the
  // texture would count as incomplete.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// One float attribute of an interleaved vertex; its location is its place in the list.
struct FloatAttribute {
  GLint Components;
  size_t Offset;
};

// Points attributes 0.. of the bound vertex array at the bound array buffer.
void SetFloatAttributes(std::initializer_list<FloatAttribute> attributes, size_t stride) {
  GLuint index = 0;
  for (const FloatAttribute& a : attributes) {
    gl::EnableVertexAttribArray(index);
    gl::VertexAttribPointer(index, a.Components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                            reinterpret_cast<void*>(a.Offset));
    ++index;
  }
}

// A vertex array over its own array buffer, refilled every frame.
void MakeStreamVertexArray(GLuint& vao, GLuint& vbo, std::initializer_list<FloatAttribute> attributes, size_t stride) {
  gl::GenVertexArrays(1, &vao);
  gl::BindVertexArray(vao);
  gl::GenBuffers(1, &vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
  // An attribute pointer records the array buffer bound at the time of the call, so the buffer has
  // to be bound before this.
  SetFloatAttributes(attributes, stride);
}

// For what lies on a surface: both faces, blended, no depth writes, pulled toward the camera so
// it does not flicker against what is below it.
void SetOverlayState() {
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The mask also blocks depth clears. Whoever clears depth after an overlay pass must switch
  // writing on again first, as drawGl does.
  gl::DepthMask(GL_FALSE);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(-1.0f, -2.0f);
}

// Refills a stream vertex array's buffer, growing it by doubling so steady frames reallocate nothing.
void StreamVertices(GLuint vao, GLuint vbo, size_t& capacity, const void* vertices, size_t bytes) {
  gl::BindVertexArray(vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
  // Capacity counts bytes: with 1000 held, a need of 1200 allocates 2000. The new storage starts
  // undefined and the call below fills the part in use.
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
}

}  // namespace

// One named picture, whether read from a file or drawn by a camera. Batches, UI runs and camera
// targets keep pointers to entries, so entries sit behind unique_ptr and do not move when
// m_Sprites grows.
struct Renderer::SpriteEntry {
  std::string Name;
  bool Tried = false;
  bool Failed = false;
  bool Warned = false;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // rows from the bottom, until uploaded
  GLuint Texture = 0;
  bool IsTarget = false;  // a camera draws it; no file behind it
  GLuint Target = 0;      // the camera's colour texture, owned by the GL state
};

namespace {

// Uploads a decoded picture on first use; a picture that failed binds the placeholder.
void BindSprite(Renderer::SpriteEntry& s, GLuint placeholder) {
  // The decoded pixels are dropped once the texture exists, so an entry holds the picture in one
  // place at a time.
  if (!s.Failed && !s.Texture && !s.Pixels.empty()) {
    s.Texture = MakeTexture(GL_RGBA, GL_RGBA, s.Width, s.Height, s.Pixels.data());
    s.Pixels.clear();
    s.Pixels.shrink_to_fit();
  }
  // A camera's texture wins over one from a file. A target that has not been drawn yet has neither
  // and shows the placeholder.
  gl::BindTexture(GL_TEXTURE_2D, s.Target ? s.Target : (s.Texture ? s.Texture : placeholder));
}

}  // namespace

// What gather hands to drawGl. It lives as long as the renderer, and its lists are cleared instead
// of rebuilt, so their memory is reused from frame to frame.
struct Renderer::Frame {
  struct Batch {
    Pass Kind;
    MeshKind Mesh;
    SpriteEntry* Sprite;
    bool CastShadows;
    std::vector<Instance> Instances;
    size_t First = 0;  // index into the frame's instance buffer
  };
  // Groups outlive the objects that caused them; one with no instances this frame stays in the
  // list and is skipped when drawing.
  std::vector<Batch> Batches;
  std::vector<Instance> All;
  Mat4 ViewProj, LightViewProj;
  Vec3 CameraPos;
  Vec3 ToLight{0, 1, 0};
  Color LightColor{1, 1, 1, 1};
  bool Shadows = false;
  Color SkyTop, SkyHorizon, Ambient, FogColor;
  float FogStart = 0, FogEnd = 0;
  UiDrawList Ui;
  std::vector<UiVertex> UiVertices;
  std::vector<UiRun> UiRuns;
  std::vector<std::shared_ptr<const StreamingTexture>> Streams;  // held for the frame they are drawn in
  std::vector<Vec2> FillScratch;
  std::vector<Vec2> SliceUvScratch;
  std::vector<GlyphQuad> GlyphScratch;
  // World text, one run per font atlas; runs are kept between frames.
  struct TextRun {
    const Font* Atlas;
    std::vector<TextVertex> Vertices;
    size_t First = 0;
  };
  std::vector<TextRun> TextRuns;
  std::vector<TextVertex> TextAll;
  // Cameras that draw into pictures, this frame.
  struct Target {
    SpriteEntry* Picture;
    Mat4 ViewProj;
    Vec3 CameraPos;
    Color Background;
    int Width, Height;
  };
  std::vector<Target> Targets;

  // Finds or adds the group with exactly these four properties. The reference holds until the next
  // call that adds a group, since the vector may then move its elements.
  Batch& BatchFor(Pass kind, MeshKind mesh, SpriteEntry* sprite, bool cast) {
    for (Batch& b : Batches)
      if (b.Kind == kind && b.Mesh == mesh && b.Sprite == sprite && b.CastShadows == cast) return b;
    Batches.push_back({kind, mesh, sprite, cast, {}, 0});
    return Batches.back();
  }
};

// Owns the GL objects other than the textures of file pictures, which the sprite entries hold and
// ~Renderer deletes.
struct Renderer::GlState {
  struct Program {
    GLuint Id = 0;
    // GL ignores a uniform set at location -1, so drawGl can set the same list of uniforms on
    // programs that use just some of them.
    GLint ViewProj = -1, LightViewProj = -1, LightDir = -1, LightColor = -1, Ambient = -1, CameraPos = -1,
          FogColor = -1, Fog = -1, ShadowMap = -1, ShadowOn = -1, Time = -1, Texture = -1, Top = -1, Horizon = -1;
    void Locate() {
      ViewProj = gl::GetUniformLocation(Id, "u_ViewProj");
      LightViewProj = gl::GetUniformLocation(Id, "u_LightViewProj");
      LightDir = gl::GetUniformLocation(Id, "u_LightDir");
      LightColor = gl::GetUniformLocation(Id, "u_LightColor");
      Ambient = gl::GetUniformLocation(Id, "u_Ambient");
      CameraPos = gl::GetUniformLocation(Id, "u_CameraPos");
      FogColor = gl::GetUniformLocation(Id, "u_FogColor");
      Fog = gl::GetUniformLocation(Id, "u_Fog");
      ShadowMap = gl::GetUniformLocation(Id, "u_ShadowMap");
      ShadowOn = gl::GetUniformLocation(Id, "u_ShadowOn");
      Time = gl::GetUniformLocation(Id, "u_Time");
      Texture = gl::GetUniformLocation(Id, "u_Texture");
      Top = gl::GetUniformLocation(Id, "u_Top");
      Horizon = gl::GetUniformLocation(Id, "u_Horizon");
    }
  };
  struct GpuMesh {
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    GLsizei Count = 0;
  };
  bool Gles = true;
  Program Lit, Water, Sprite, Depth, Sky, Blob, Text;
  GpuMesh Meshes[kMeshCount];
  GLuint InstanceVbo = 0;
  size_t InstanceCapacity = 0;
  GLuint ShadowFbo = 0, ShadowTex = 0, EmptyVao = 0, Placeholder = 0, White = 0;
  GLuint UiProgram = 0, UiVao = 0, UiVbo = 0;
  GLuint TextVao = 0, TextVbo = 0;
  size_t TextCapacity = 0;
  GLint UiScreen = -1, UiTexture = -1, UiCoverage = -1;
  size_t UiCapacity = 0;
  std::vector<std::pair<const Font*, GLuint>> FontTextures;
  // Streaming pictures seen lately; an entry goes with its picture.
  struct StreamEntry {
    std::weak_ptr<const StreamingTexture> Source;
    // The raw address serves for lookup alone; Source tells whether the picture still exists
    // without keeping it alive.
    const StreamingTexture* Key = nullptr;
    GLuint Texture = 0;
    int Width = 0, Height = 0;
    uint64_t Version = 0;
    bool Uploaded = false;
  };
  std::vector<StreamEntry> Streams;
  struct TargetBuffers {
    const SpriteEntry* Picture;
    int Width, Height;
    GLuint Fbo = 0, Color = 0, Depth = 0;
    bool Ok = false;
  };
  std::vector<TargetBuffers> Targets;

  // GL ignores the name 0 in these delete calls, so a state that InitGl left half built can be
  // destroyed the same way as a full one.
  ~GlState() {
    for (TargetBuffers& t : Targets) {
      gl::DeleteFramebuffers(1, &t.Fbo);
      gl::DeleteTextures(1, &t.Color);
      gl::DeleteTextures(1, &t.Depth);
    }
    for (Program* p : {&Lit, &Water, &Sprite, &Depth, &Sky, &Blob, &Text})
      if (p->Id) gl::DeleteProgram(p->Id);
    for (GpuMesh& m : Meshes) {
      gl::DeleteVertexArrays(1, &m.Vao);
      gl::DeleteBuffers(1, &m.Vbo);
      gl::DeleteBuffers(1, &m.Ibo);
    }
    gl::DeleteBuffers(1, &InstanceVbo);
    gl::DeleteFramebuffers(1, &ShadowFbo);
    gl::DeleteTextures(1, &ShadowTex);
    gl::DeleteTextures(1, &Placeholder);
    gl::DeleteTextures(1, &White);
    gl::DeleteVertexArrays(1, &EmptyVao);
    if (UiProgram) gl::DeleteProgram(UiProgram);
    gl::DeleteVertexArrays(1, &UiVao);
    gl::DeleteBuffers(1, &UiVbo);
    gl::DeleteVertexArrays(1, &TextVao);
    gl::DeleteBuffers(1, &TextVbo);
    for (auto& [font, tex] : FontTextures) gl::DeleteTextures(1, &tex);
    for (StreamEntry& e : Streams) gl::DeleteTextures(1, &e.Texture);
  }

  // The texture of a streaming picture, holding its latest frame: a new frame of the same size
  // is copied into the existing texture, so steady playback allocates nothing.
  GLuint StreamTexture(const std::shared_ptr<const StreamingTexture>& stream, int& uploads) {
    auto it = std::find_if(Streams.begin(), Streams.end(), [&](const StreamEntry& e) { return e.Key == stream.get(); });
    if (it == Streams.end()) {
      Streams.push_back({stream, stream.get()});
      it = Streams.end() - 1;
    }
    StreamEntry& e = *it;
    // Nothing to upload yet, so the white texture stands in and the entry stays marked as not
    // uploaded.
    if (!stream->HasFrame()) return White;
    if (!e.Uploaded || e.Version != stream->Version()) {
      // TexSubImage2D cannot change a texture's size, so a picture whose width or height changed
      // gets a new texture.
      if (!e.Texture || e.Width != stream->Width() || e.Height != stream->Height()) {
        if (e.Texture) gl::DeleteTextures(1, &e.Texture);
        e.Texture = MakeTexture(GL_RGBA, GL_RGBA, stream->Width(), stream->Height(), stream->Pixels().data());
        e.Width = stream->Width();
        e.Height = stream->Height();
      } else {
        gl::BindTexture(GL_TEXTURE_2D, e.Texture);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.Width, e.Height, GL_RGBA, GL_UNSIGNED_BYTE, stream->Pixels().data());
      }
      e.Version = stream->Version();
      e.Uploaded = true;
      ++uploads;
    }
    return e.Texture;
  }
  // Drops the textures of pictures that are gone (a new one may reuse an old one's address).
  void PruneStreams() {
    // Walking backwards means an erase shifts just the entries already visited, so none is
    // skipped.
    for (size_t i = Streams.size(); i-- > 0;)
      if (Streams[i].Source.expired()) {
        gl::DeleteTextures(1, &Streams[i].Texture);
        Streams.erase(Streams.begin() + static_cast<std::ptrdiff_t>(i));
      }
  }

  // The atlas texture of a font, uploaded on first use; UI text and world text share it.
  GLuint FontTexture(const Font* font) {
    auto it = std::find_if(FontTextures.begin(), FontTextures.end(), [&](const auto& p) { return p.first == font; });
    if (it != FontTextures.end()) return it->second;
    const FontAtlas& atlas = font->Atlas();
    // One channel is enough for glyph coverage; it arrives in the red channel, and drawUi sets
    // u_Coverage for font runs to match.
    FontTextures.emplace_back(font, MakeTexture(GL_R8, GL_RED, atlas.Width, atlas.Height, atlas.Pixels.data()));
    return FontTextures.back().second;
  }

  // The framebuffer of a camera's picture, made (or remade at a new size) on first use; nullptr
  // when the driver refuses it, which is said once.
  TargetBuffers* BuffersFor(SpriteEntry& picture, int w, int h) {
    auto it = std::find_if(Targets.begin(), Targets.end(), [&](const TargetBuffers& t) { return t.Picture == &picture; });
    // A refusal is remembered with its size, so the driver is not asked again every frame; a new
    // size gets a new attempt. The returned pointer is good until Targets next grows.
    if (it != Targets.end() && it->Width == w && it->Height == h) return it->Ok ? &*it : nullptr;
    if (it == Targets.end()) {
      Targets.push_back({&picture, w, h});
      it = Targets.end() - 1;
    } else {
      gl::DeleteFramebuffers(1, &it->Fbo);
      // The picture's Target still names this deleted texture for a moment; drawGl overwrites it
      // as soon as this call returns.
      gl::DeleteTextures(1, &it->Color);
      gl::DeleteTextures(1, &it->Depth);
      *it = {&picture, w, h};
    }
    it->Color = MakeTexture(GL_RGBA, GL_RGBA, w, h, nullptr);
    gl::GenTextures(1, &it->Depth);
    gl::BindTexture(GL_TEXTURE_2D, it->Depth);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::GenFramebuffers(1, &it->Fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, it->Fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, it->Color, 0);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, it->Depth, 0);
    const GLenum colour = GL_COLOR_ATTACHMENT0;
    // The draw buffer choice is stored in the bound framebuffer, so setting it here does not touch
    // the window's.
    gl::DrawBuffers(1, &colour);
    it->Ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!it->Ok) Log::Warning("render: the framebuffer of picture '" + picture.Name + "' is incomplete; it stays empty");
    return it->Ok ? &*it : nullptr;
  }
};

Renderer::Renderer() : m_Frame(std::make_unique<Frame>()) {}

// Runs while m_Gl is still alive and the context is expected to be current. Camera targets are not
// deleted here, because GlState owns them.
Renderer::~Renderer() {
  if (m_Gl)
    for (auto& s : m_Sprites)
      if (s->Texture) gl::DeleteTextures(1, &s->Texture);
}

bool Renderer::InitGl(gl::ProcLoader loader, bool gles, std::string* error) {
  // The old state goes first, while the entry points it was made with are still loaded. If a later
  // step fails, m_Gl stays empty and Render keeps to gathering.
  m_Gl.reset();
  std::string missing;
  if (!gl::Load(loader, &missing)) {
    if (error) *error = "OpenGL entry point " + missing + " is missing";
    return false;
  }
  // Held locally until everything has succeeded, so an early return frees what was made so far and
  // no half-built state reaches m_Gl.
  auto state = std::make_unique<GlState>();
  state->Gles = gles;
  struct Want {
    GlState::Program* Program;
    const ShaderSource* Source;
  };
  for (Want w : {Want{&state->Lit, &shaders::kLit}, Want{&state->Water, &shaders::kWater},
                 Want{&state->Sprite, &shaders::kSprite}, Want{&state->Depth, &shaders::kDepth},
                 Want{&state->Sky, &shaders::kSky}, Want{&state->Blob, &shaders::kBlob},
                 Want{&state->Text, &shaders::kText}}) {
    w.Program->Id = CompileProgram(*w.Source, gles, error);
    if (!w.Program->Id) return false;
    w.Program->Locate();
  }

  gl::GenBuffers(1, &state->InstanceVbo);
  for (int k = 0; k < kMeshCount; ++k) {
    MeshData data = BuildMesh(static_cast<MeshKind>(k));
    GlState::GpuMesh& m = state->Meshes[k];
    gl::GenVertexArrays(1, &m.Vao);
    gl::BindVertexArray(m.Vao);
    gl::GenBuffers(1, &m.Vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.Vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                   data.Vertices.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &m.Ibo);
    // The index buffer binding is part of the vertex array, so drawBatch gets it back by binding
    // the array alone.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.Ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices.size() * sizeof(uint16_t)),
                   data.Indices.data(), GL_STATIC_DRAW);
    m.Count = static_cast<GLsizei>(data.Indices.size());
    SetFloatAttributes({{3, offsetof(MeshVertex, Position)}, {3, offsetof(MeshVertex, Normal)},
                        {2, offsetof(MeshVertex, Uv)}},
                       sizeof(MeshVertex));
    gl::BindBuffer(GL_ARRAY_BUFFER, state->InstanceVbo);
    // A divisor of 1 advances these attributes once per instance instead of once per vertex. Their
    // pointers are not set here, because they depend on where a batch starts; drawBatch sets them.
    for (GLuint a = 3; a < 3 + kInstanceVec4s; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribDivisor(a, 1);
    }
  }
  // Unbinding keeps later buffer calls from changing the last mesh's vertex array.
  gl::BindVertexArray(0);
  // The sky has no vertex attributes, but a core profile still refuses to draw without a vertex
  // array bound.
  gl::GenVertexArrays(1, &state->EmptyVao);

  gl::GenTextures(1, &state->ShadowTex);
  gl::BindTexture(GL_TEXTURE_2D, state->ShadowTex);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // In this mode a shadow sampler returns the result of comparing a given depth with the stored
  // one, not the depth itself; with LEQUAL, a point no farther than the stored caster passes.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::GenFramebuffers(1, &state->ShadowFbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, state->ShadowFbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, state->ShadowTex, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has depth alone, so colour writing and reading are switched off; some desktop
  // drivers call it incomplete otherwise.
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  const bool shadowOk = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!shadowOk) {
    gl::DeleteFramebuffers(1, &state->ShadowFbo);
    // Zero is what drawGl tests to leave out the shadow pass. The depth texture remains, so there
    // is still something to bind to the shadow unit.
    state->ShadowFbo = 0;
    Log::Warning("render: the shadow map framebuffer is incomplete; drawing without shadows");
  }

  // Four texels of opaque magenta, made to stand out wherever a picture could not be loaded.
  const uint8_t magenta[4 * 4] = {255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255};
  gl::GenTextures(1, &state->Placeholder);
  gl::BindTexture(GL_TEXTURE_2D, state->Placeholder);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // One white texel lets plain colour runs go through the same UI program as textured ones;
  // streams without a frame use it too.
  const uint8_t white[4] = {255, 255, 255, 255};
  gl::GenTextures(1, &state->White);
  gl::BindTexture(GL_TEXTURE_2D, state->White);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  state->UiProgram = CompileProgram(shaders::kUi, gles, error);
  if (!state->UiProgram) return false;
  state->UiScreen = gl::GetUniformLocation(state->UiProgram, "u_Screen");
  state->UiTexture = gl::GetUniformLocation(state->UiProgram, "u_Texture");
  state->UiCoverage = gl::GetUniformLocation(state->UiProgram, "u_Coverage");
  MakeStreamVertexArray(state->UiVao, state->UiVbo,
                        {{2, offsetof(UiVertex, X)}, {2, offsetof(UiVertex, U)}, {4, offsetof(UiVertex, R)}},
                        sizeof(UiVertex));
  MakeStreamVertexArray(state->TextVao, state->TextVbo,
                        {{3, offsetof(TextVertex, X)}, {2, offsetof(TextVertex, U)}, {4, offsetof(TextVertex, R)}},
                        sizeof(TextVertex));
  gl::BindVertexArray(0);
  m_Gl = std::move(state);
  return true;
}

std::filesystem::path SpriteFile(const std::filesystem::path& dataRoot, std::string_view name) {
  // The extension is appended, not replaced: "ui/star" becomes sprites/ui/star.png and "a.b"
  // becomes sprites/a.b.png.
  return dataRoot / "sprites" / (std::string(name) + ".png");
}

std::filesystem::path Renderer::SpritePath(const std::string& sprite) const {
  // A data root set on the renderer wins over the asset store's. With neither, the path stays
  // relative to the working directory.
  std::filesystem::path root = m_DataRoot;
  if (root.empty() && AssetStore::Current()) root = AssetStore::Current()->Root();
  return SpriteFile(root, sprite);
}

// Returns the entry of that name, adding it and trying its file on the first request. It makes no
// GL calls, so it also works before InitGl. With warn false a failure is only recorded, and a
// later call with warn true can still report it once.
Renderer::SpriteEntry& Renderer::sprite(const std::string& name, bool warn) {
  auto it = std::find_if(m_Sprites.begin(), m_Sprites.end(), [&](const auto& s) { return s->Name == name; });
  SpriteEntry* e = it != m_Sprites.end() ? it->get() : nullptr;
  if (!e) {
    m_Sprites.push_back(std::make_unique<SpriteEntry>());
    e = m_Sprites.back().get();
    e->Name = name;
  }
  // One attempt per entry: a file that appears or changes later is not picked up. Names marked as
  // camera targets skip the disk.
  if (!e->Tried && !e->IsTarget) {
    e->Tried = true;
    const std::string path = SpritePath(name).string();
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the row size below relies on;
    // channels receives the file's own count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data && w > 0 && h > 0) {
      e->Width = w;
      e->Height = h;
      const size_t row = static_cast<size_t>(w) * 4;
      e->Pixels.resize(row * static_cast<size_t>(h));
      // With h = 3, file row 0 lands in row 2 and file row 2 in row 0.
      for (int y = 0; y < h; ++y)  // GL rows start at the bottom
        std::memcpy(e->Pixels.data() + row * static_cast<size_t>(h - 1 - y), data + row * static_cast<size_t>(y), row);
    } else {
      e->Failed = true;
    }
    // Reached after a failed load as well, when data is null; freeing null does nothing.
    stbi_image_free(data);
  }
  if (e->Failed && warn && !e->Warned) {
    e->Warned = true;
    Log::Warning("render: sprite '" + name + "' cannot be read from " + SpritePath(name).string() +
                 "; drawing a placeholder");
  }
  return *e;
}

// Decodes the pictures ahead of time and stops at the first that fails, so later names are then
// untried. Textures are still made at the first bind.
bool Renderer::Preload(const std::vector<std::string>& sprites, std::string* error) {
  for (const std::string& name : sprites) {
    SpriteEntry& e = sprite(name, false);
    if (e.Failed) {
      const std::filesystem::path path = SpritePath(name);
      // Passing an error code picks the overload of exists that does not throw; a path that cannot
      // be checked reads as missing.
      std::error_code ec;
      if (error)
        *error = (std::filesystem::exists(path, ec) ? "unreadable sprite file: " : "missing sprite file: ") +
                 path.string();
      return false;
    }
  }
  return true;
}

// Rebuilds the Frame from the current scene and the render settings. Besides reading the scene it
// advances particle systems, so it must run once per rendered frame.
void Renderer::gather(int width, int height) {
  Frame& f = *m_Frame;
  for (auto& b : f.Batches) b.Instances.clear();
  f.All.clear();

  // Camera.
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  Mat4 view, proj;
  Vec3 camForward{0, 0, 1};
  if (Camera* cam = Camera::Main()) {
    const SceneNode* n = cam->Node();
    f.CameraPos = n->Position();
    camForward = n->Forward();
    view = Inverse(f.CameraPos, n->Rotation());
    // The limits keep near above zero and far beyond near, because both projections divide by f -
    // n.
    const float nearPlane = std::max(cam->NearClipPlane, 1e-3f), farPlane = std::max(cam->FarClipPlane, nearPlane + 1e-2f);
    proj = cam->Orthographic ? Orthographic(std::max(cam->OrthographicSize, 1e-3f) * aspect,
                                            std::max(cam->OrthographicSize, 1e-3f), nearPlane, farPlane)
                             : Perspective(cam->FieldOfView, aspect, nearPlane, farPlane);
  } else {
    // With no main camera the view is fixed: high up and behind the origin, looking at (0, 0,
    // 1.5).
    f.CameraPos = {0, 13, -11};
    Quat rot = Quat::LookRotation(Vec3{0, 0, 1.5f} - f.CameraPos);
    camForward = rot * Vec3::Forward();
    view = Inverse(f.CameraPos, rot);
    proj = Perspective(60, aspect, 0.3f, 1000);
  }
  // The right-hand matrix applies first: world to view, then view to clip space.
  f.ViewProj = proj * view;

  // Cameras that draw into pictures.
  f.Targets.clear();
  if (Scene* current = Scene::Current())
    for (Camera* c : current->FindObjectsOfType<Camera>()) {
      if (!c->Enabled() || c->TargetTexture.empty()) continue;
      // The size is kept within 1 to 2048 per side, so an unset size of 0 still makes a valid
      // texture and 3000 becomes 2048.
      const int w = static_cast<int>(std::clamp(c->TargetSize.x, 1.0f, 2048.0f));
      const int h = static_cast<int>(std::clamp(c->TargetSize.y, 1.0f, 2048.0f));
      SpriteEntry& picture = sprite(c->TargetTexture, false);
      // A name met here for the first time has just been looked for on disk, since its entry was
      // not yet a target. Marking it stops further attempts, and clearing Failed stops the
      // missing-file warning and lets BindSprite treat it as usable.
      picture.IsTarget = true;
      picture.Failed = false;
      const SceneNode* n = c->Node();
      const float targetAspect = static_cast<float>(w) / static_cast<float>(h);
      const float nearPlane = std::max(c->NearClipPlane, 1e-3f), farPlane = std::max(c->FarClipPlane, nearPlane + 1e-2f);
      const Mat4 p = c->Orthographic ? Orthographic(std::max(c->OrthographicSize, 1e-3f) * targetAspect,
                                                    std::max(c->OrthographicSize, 1e-3f), nearPlane, farPlane)
                                     : Perspective(c->FieldOfView, targetAspect, nearPlane, farPlane);
      f.Targets.push_back({&picture, p * Inverse(n->Position(), n->Rotation()), n->Position(), c->BackgroundColor, w, h});
    }

  // Look.
  const RenderSettings& rs = RenderSettings::Current();
  f.Ambient = rs.AmbientSkyColor;
  const Material* sky = rs.Skybox.Get();
  f.SkyTop = sky ? sky->GetColor("_Color", rs.AmbientSkyColor) : rs.AmbientSkyColor;
  // With fog on, the horizon takes the fog's colour so distant meshes merge into the sky; without
  // it, the horizon is a paler sky top.
  f.SkyHorizon = rs.Fog ? rs.FogColor : Lighter(f.SkyTop, 0.45f);
  f.FogColor = rs.FogColor;
  f.FogStart = rs.Fog ? rs.FogStartDistance : 0;
  f.FogEnd = rs.Fog ? rs.FogEndDistance : 0;

  Scene* scene = Scene::Current();
  // The first enabled directional light found lights the scene; further ones have no effect.
  // Without one a fixed direction and a light grey are used, and there are no shadows.
  Light* sun = nullptr;
  if (scene)
    for (Light* l : scene->FindObjectsOfType<Light>())
      if (l->Enabled() && l->Kind == Light::Type::Directional) {
        sun = l;
        break;
      }
  Vec3 lightForward = Vec3{0.3f, -1, 0.4f}.Normalized();
  if (sun) {
    lightForward = sun->Node()->Forward();
    f.LightColor = sun->Tint * sun->Intensity;
  } else {
    f.LightColor = Color{0.9f, 0.9f, 0.9f, 1};
  }
  // A light node's forward points the way its light travels; the Frame stores the opposite, from
  // the surface to the light.
  f.ToLight = lightForward * -1.0f;
  f.Shadows = sun && sun->Shadows && rs.ShadowDistance > 0;
  if (f.Shadows) {
    // The shadow box covers ShadowDistance around where the camera looks at the ground.
    const float d = rs.ShadowDistance;
    // Used when the view does not meet the ground plane y = 0 within d: the box is then centred
    // half the distance ahead of the camera.
    Vec3 centre = f.CameraPos + camForward * (d * 0.5f);
    if (camForward.y < -1e-3f) {
      // Distance along the view to y = 0. The fixed view above has height 13 and forward.y of
      // about -0.72, so t is about 18 and the centre lands on (0, 0, 1.5).
      const float t = -f.CameraPos.y / camForward.y;
      if (t > 0 && t < d) centre = f.CameraPos + camForward * t;
    }
    // A look rotation needs an up vector that is not parallel to its direction, so a light shining
    // almost straight down or up takes Forward instead.
    Quat lightRot = Quat::LookRotation(lightForward, std::fabs(lightForward.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    // The light's eye stands 1.5 d before the centre and its depth range is 3 d, which puts the
    // centre near the middle. For d = 40 that is 60 of 120 units, so casters outside the camera's
    // view still count.
    Mat4 lightView = Inverse(centre - lightForward * (d * 1.5f), lightRot);
    f.LightViewProj = Orthographic(d * 0.5f, d * 0.5f, 0.1f, d * 3) * lightView;
  }

  if (scene) {
    for (MeshRenderer* mr : scene->FindObjectsOfType<MeshRenderer>()) {
      if (!mr->Enabled()) continue;
      const Material* mat = mr->SharedMaterial;
      const MeshKind mesh = MeshKindFromName(mr->Mesh);
      // Both the mesh and the material's name must match; a plane with another material is drawn
      // as an ordinary opaque mesh.
      const bool water = mesh == MeshKind::Plane && mat && mat->Name() == kWaterMaterialName;
      const bool blob = mesh == MeshKind::Blob;
      Instance in;
      std::memcpy(in.Model, mr->Node()->LocalToWorldMatrix().m, sizeof in.Model);
      // Defaults without a material: a half-transparent black for blobs and a light grey for other
      // meshes.
      const Color c = mat ? mat->MainColor() : (blob ? Color{0, 0, 0, 0.5f} : Color{0.8f, 0.8f, 0.8f, 1});
      in.Color[0] = c.r, in.Color[1] = c.g, in.Color[2] = c.b, in.Color[3] = c.a;
      in.Params[0] = mat ? mat->GetFloat("_Desaturate") : 0;
      in.Params[1] = mr->ReceiveShadows ? 1 : 0;
      in.Params[2] = mat ? mat->GetFloat("_Pattern") : 0;
      in.Params[3] = mat ? mat->GetFloat("_PatternScale", 4) : 4;
      if (water) {
        // Water draws no pattern: those slots carry the scroll of its waves instead.
        const Vec2 scroll = mat->GetTextureOffset("_MainTex");
        in.Params[2] = scroll.x;
        in.Params[3] = scroll.y;
      }
      // Without a second colour the pattern takes the main colour.
      const Color c2 = mat ? mat->GetColor("_Color2", c) : c;
      in.Color2[0] = c2.r, in.Color2[1] = c2.g, in.Color2[2] = c2.b, in.Color2[3] = c2.a;
      // Colours and patterns travel per instance, so materials share one group per mesh.
      const Pass pass = water ? Pass::Water : (blob ? Pass::Blob : Pass::Opaque);
      // Water and blobs join groups that cast no shadow, whatever their component asks for.
      f.BatchFor(pass, mesh, nullptr, mr->CastShadows && pass == Pass::Opaque).Instances.push_back(in);
    }
    for (ParticleSystem* ps : scene->FindObjectsOfType<ParticleSystem>()) {
      if (!ps->Enabled()) continue;
      // This comes before the check for live particles: a playing system that has none at the
      // moment must still advance to emit its next ones.
      if (!ps->SimulatedByOwner) ps->Simulate(m_FrameDelta);
      if (ps->Particles().empty()) continue;
      // The reference stays good through the loop, since no group is added inside it. Particles
      // cast no shadows.
      Frame::Batch& b = f.BatchFor(ps->Blended ? Pass::Blended : Pass::Opaque, MeshKindFromName(ps->Mesh), nullptr, false);
      for (const ParticleSystem::Particle& p : ps->Particles()) {
        Instance in;
        // Particles already hold world positions, so the node's matrix is not applied; moving the
        // node does not drag along those in flight.
        std::memcpy(in.Model, Mat4::TRS(p.Position, ps->RotationOf(p), ps->Shape * ps->SizeOf(p)).m, sizeof in.Model);
        const Color c = ps->ColorOf(p);
        in.Color[0] = c.r, in.Color[1] = c.g, in.Color[2] = c.b, in.Color[3] = c.a;
        std::copy(std::begin(in.Color), std::end(in.Color), std::begin(in.Color2));
        std::fill(std::begin(in.Params), std::end(in.Params), 0.0f);
        b.Instances.push_back(in);
      }
    }
    for (SpriteRenderer* sr : scene->FindObjectsOfType<SpriteRenderer>()) {
      if (!sr->Enabled() || !sr->HasSprite()) continue;
      SpriteEntry* entry = &sprite(sr->Sprite, true);
      const bool up = sr->Face == SpriteRenderer::Facing::Up;
      // SpriteUp lies on XZ, so its height goes to Z: Size (2, 3) becomes the scale (2, 1, 3), and
      // (2, 3, 1) for a sprite facing forward.
      const Vec3 size = up ? Vec3{sr->Size.x, 1, sr->Size.y} : Vec3{sr->Size.x, sr->Size.y, 1};
      Instance in;
      std::memcpy(in.Model, (sr->Node()->LocalToWorldMatrix() * Mat4::TRS({}, Quat::Identity(), size)).m,
                  sizeof in.Model);
      in.Color[0] = sr->Tint.r, in.Color[1] = sr->Tint.g, in.Color[2] = sr->Tint.b, in.Color[3] = sr->Tint.a;
      std::copy(std::begin(in.Color), std::end(in.Color), std::begin(in.Color2));
      std::fill(std::begin(in.Params), std::end(in.Params), 0.0f);
      f.BatchFor(Pass::Sprite, up ? MeshKind::SpriteUp : MeshKind::SpriteForward, entry, false)
          .Instances.push_back(in);
    }
  }

  // One buffer for the frame; opaque first, then water, then sprites (blended, drawn last).
  std::stable_sort(f.Batches.begin(), f.Batches.end(),
                   [](const Frame::Batch& a, const Frame::Batch& b) { return a.Kind < b.Kind; });
  // Reset before gatherText and gatherUi, which add their own counts. The figures come from the
  // gathered lists, so they are filled without GL too.
  m_Stats = {};
  m_Stats.DrawCalls = 1;  // sky
  for (Frame::Batch& b : f.Batches) {
    if (b.Instances.empty()) continue;
    // Instances sit in the shared buffer in sorted batch order; drawBatch turns this index into a
    // byte offset.
    b.First = f.All.size();
    f.All.insert(f.All.end(), b.Instances.begin(), b.Instances.end());
    ++m_Stats.Batches;
    ++m_Stats.DrawCalls;
    m_Stats.Instances += static_cast<int>(b.Instances.size());
    // A casting batch is drawn twice, once into the shadow map, so these draws are added to the
    // total after the loop.
    if (f.Shadows && b.CastShadows) ++m_Stats.ShadowCasterDraws;
  }
  m_Stats.DrawCalls += m_Stats.ShadowCasterDraws;
  gatherText(scene);
  if (scene) gatherUi(*scene);
}

// Lays out the scene's text into world-space triangles grouped by font, then joins the groups into
// one list, so each font in use costs one draw per camera.
void Renderer::gatherText(Scene* scene) {
  Frame& f = *m_Frame;
  for (Frame::TextRun& run : f.TextRuns) run.Vertices.clear();
  f.TextAll.clear();
  if (scene) {
    for (TextMesh* tm : scene->FindObjectsOfType<TextMesh>()) {
      if (!tm->Enabled() || tm->Text.empty()) continue;
      const Font* font = tm->ResolveFont();
      if (!font || !tm->Layout(*font, f.GlyphScratch)) continue;
      // The glyph lambda below writes through this iterator. It stays valid because no run is
      // added until the next text.
      auto run = std::find_if(f.TextRuns.begin(), f.TextRuns.end(), [&](const auto& r) { return r.Atlas == font; });
      if (run == f.TextRuns.end()) {
        f.TextRuns.push_back({font, {}, 0});
        run = f.TextRuns.end() - 1;
      }
      // Reading plane to node space: Forward reads from +Z (x runs along -X), Up from above.
      const Mat4 model = tm->Node()->LocalToWorldMatrix();
      const bool up = tm->Face == TextMesh::Facing::Up;
      auto place = [&](Vec2 p) { return model.MultiplyPoint(up ? Vec3{p.x, 0, p.y} : Vec3{-p.x, p.y, 0}); };
      auto glyphs = [&](Vec2 offset, Color c) {
        for (const GlyphQuad& g : f.GlyphScratch) {
          const Vec2 p[4] = {g.Min, {g.Max.x, g.Min.y}, g.Max, {g.Min.x, g.Max.y}};
          const Vec2 uv[4] = {g.UvMin, {g.UvMax.x, g.UvMin.y}, g.UvMax, {g.UvMin.x, g.UvMax.y}};
          // Two triangles per glyph share the corners 0 and 2. That is 6 vertices, or 54 with an
          // outline, since the glyph is then laid down nine times.
          for (int k : {0, 1, 2, 0, 2, 3}) {
            const Vec3 w = place(p[k] + offset);
            run->Vertices.push_back({w.x, w.y, w.z, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a});
          }
        }
      };
      // The outline is the glyphs pushed eight ways underneath the fill, as UI text does.
      if (tm->OutlineColor.a > 0) {
        const float d = tm->OutlineOffset();
        // The diagonals use 0.7, about 1 / sqrt(2), so the outline is nearly as wide at the
        // corners as at the sides.
        for (Vec2 dir : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}, Vec2{-0.7f, -0.7f}, Vec2{0.7f, 0.7f},
                         Vec2{-0.7f, 0.7f}, Vec2{0.7f, -0.7f}})
          glyphs(dir * d, tm->OutlineColor);
      }
      // The fill comes last: it lies at the outline's depth, and with no depth writes the later
      // triangles cover the earlier ones.
      glyphs({}, tm->TextColor);
      m_Stats.TextGlyphs += static_cast<int>(f.GlyphScratch.size());
    }
  }
  for (Frame::TextRun& run : f.TextRuns) {
    if (run.Vertices.empty()) continue;
    run.First = f.TextAll.size();
    f.TextAll.insert(f.TextAll.end(), run.Vertices.begin(), run.Vertices.end());
    ++m_Stats.TextDrawCalls;
  }
  m_Stats.DrawCalls += m_Stats.TextDrawCalls;
}

// Flattens the UI into one vertex list in screen space plus runs that share a texture. Items keep
// the order Collect gives them, and later ones cover earlier ones.
void Renderer::gatherUi(Scene& scene) {
  Frame& f = *m_Frame;
  f.UiVertices.clear();
  f.UiRuns.clear();
  f.Streams.clear();
  UiCamera view;
  const Camera* cam = Camera::Main();
  if (cam) {
    view.Position = cam->Node()->Position();
    view.Rotation = cam->Node()->Rotation();
    view.FieldOfView = cam->FieldOfView;
    view.NearClipPlane = cam->NearClipPlane;
    view.Orthographic = cam->Orthographic;
    view.OrthographicSize = cam->OrthographicSize;
  }
  // Null tells Collect and the text layout that there is no camera to place things by.
  const UiCamera* viewPtr = cam ? &view : nullptr;
  f.Ui.Collect(scene, viewPtr);
  auto push = [&](UiRun::Kind kind, const void* tex, Vec2 screen, Vec2 uv, Color c) {
    // A run grows just while kind and texture stay the same. Pictures A, B, A make three runs:
    // joining the two A's would draw the last one beneath B.
    if (f.UiRuns.empty() || f.UiRuns.back().Source != kind || f.UiRuns.back().Texture != tex)
      f.UiRuns.push_back({kind, tex, f.UiVertices.size(), 0});
    f.UiVertices.push_back({screen.x, screen.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
    ++f.UiRuns.back().Count;
  };
  for (const UiDrawItem& item : f.Ui.Items()) {
    // The whole item is skipped, so a text with a transparent fill shows no outline either.
    if (item.Color.a <= 0) continue;
    const UiPlacement& pl = item.Placement;
    auto toScreen = [&](Vec2 local) { return pl.WorldToScreen(pl.LocalToWorld(local)); };
    if (item.Image) {
      const Rect2 r = pl.LocalRect();
      const Image& image = *item.Image;
      const bool stream = image.Stream != nullptr;
      if (stream && !image.Stream->HasFrame()) continue;  // nothing to show yet
      const bool plain = !stream && image.Sprite.empty();
      const void* tex = stream  ? static_cast<const void*>(image.Stream.get())
                        : plain ? nullptr
                                : &sprite(image.Sprite, true);
      // The run stores a bare pointer; this shared pointer keeps the picture alive until the next
      // gather.
      if (stream) f.Streams.push_back(image.Stream);
      const UiRun::Kind kind = stream ? UiRun::Kind::Stream : plain ? UiRun::Kind::Plain : UiRun::Kind::Sprite;
      // Plain fills use their positions as UVs; sliced ones carry their own.
      if (image.Sliced)
        image.SlicedTriangles(pl.Size, f.FillScratch, f.SliceUvScratch);
      else
        image.FillTriangles(f.FillScratch);
      // Fill points run from 0 to 1 across the rectangle: in one 200 wide with its left edge at
      // -100, p.x = 0.25 lands on -50.
      for (size_t i = 0; i < f.FillScratch.size(); ++i) {
        const Vec2 p = f.FillScratch[i];
        push(kind, tex, toScreen({r.x + p.x * r.width, r.y + p.y * r.height}), image.Sliced ? f.SliceUvScratch[i] : p,
             item.Color);
      }
    } else if (item.Particles) {
      const UiParticles& ps = *item.Particles;
      const bool plain = ps.Sprite.empty();
      const void* tex = plain ? nullptr : &sprite(ps.Sprite, true);
      constexpr float kDeg = 3.14159265358979f / 180.0f;
      for (const UiParticles::Particle& p : ps.Particles()) {
        const float half = ps.SizeOf(p) * 0.5f;
        // Cosine and sine already carry the half size, so the corner (-half, -half) turned by the
        // angle is (-c + s, -s - c). At 90 degrees c is about 0 and s is half, which moves it to
        // (half, -half).
        const float c = std::cos(p.Rotation * kDeg) * half, s = std::sin(p.Rotation * kDeg) * half;
        const Vec2 corner[4] = {p.Position + Vec2{-c + s, -s - c}, p.Position + Vec2{c + s, s - c},
                                p.Position + Vec2{c - s, s + c}, p.Position + Vec2{-c - s, -s + c}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const Color col{item.Color.r, item.Color.g, item.Color.b, item.Color.a * ps.AlphaOf(p)};
        for (int k : {0, 1, 2, 0, 2, 3})
          push(plain ? UiRun::Kind::Plain : UiRun::Kind::Sprite, tex, toScreen(corner[k]), uv[k], col);
      }
    } else if (item.Text) {
      const Font* font = item.Text->ResolveFont();
      f.GlyphScratch.clear();
      if (!font || !item.Text->Layout(f.GlyphScratch, viewPtr)) continue;
      auto glyphs = [&](Vec2 offset, Color c) {
        for (const GlyphQuad& g : f.GlyphScratch) {
          const Vec2 p[4] = {g.Min, {g.Max.x, g.Min.y}, g.Max, {g.Min.x, g.Max.y}};
          const Vec2 uv[4] = {g.UvMin, {g.UvMax.x, g.UvMin.y}, g.UvMax, {g.UvMin.x, g.UvMax.y}};
          for (int k : {0, 1, 2, 0, 2, 3}) push(UiRun::Kind::Font, font, toScreen(p[k] + offset), uv[k], c);
        }
      };
      const Color outline = item.Text->OutlineColor;
      if (outline.a > 0) {
        const float w = item.Text->OutlineWidth;
        // The outline fades with its text: an outline alpha of 0.8 on an item at 0.5 gives 0.4.
        const Color oc{outline.r, outline.g, outline.b, outline.a * item.Color.a};
        for (Vec2 d : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}, Vec2{-0.7f, -0.7f}, Vec2{0.7f, 0.7f},
                       Vec2{-0.7f, 0.7f}, Vec2{0.7f, -0.7f}})
          glyphs(d * w, oc);
      }
      glyphs({}, item.Color);
    }
  }
  m_Stats.UiDrawCalls = static_cast<int>(f.UiRuns.size());
  m_Stats.DrawCalls += m_Stats.UiDrawCalls;
}

void Renderer::Render(int width, int height, double time) {
  // Particles advance by the time between rendered frames; a stall does not fast-forward them.
  m_FrameDelta = m_HasRendered ? static_cast<float>(std::clamp(time - m_LastTime, 0.0, 0.1)) : 0.0f;
  m_LastTime = time;
  m_HasRendered = true;
  gather(width, height);
  if (m_Gl) drawGl(width, height, time);
}

// Draws the gathered Frame. GL state carries over from pass to pass, so each stage sets what it
// depends on, and the order of the stages matters.
void Renderer::drawGl(int width, int height, double time) {
  GlState& g = *m_Gl;
  Frame& f = *m_Frame;
  const auto bytes = f.All.size() * sizeof(Instance);
  // The instances are uploaded once; the shadow pass, the cameras' pictures and the screen all
  // draw from this buffer.
  gl::BindBuffer(GL_ARRAY_BUFFER, g.InstanceVbo);
  if (bytes > g.InstanceCapacity) {
    g.InstanceCapacity = std::max(bytes, g.InstanceCapacity * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.InstanceCapacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.All.data());

  auto drawBatch = [&](const Frame::Batch& b) {
    const GlState::GpuMesh& m = g.Meshes[static_cast<int>(b.Mesh)];
    gl::BindVertexArray(m.Vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.InstanceVbo);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // Moving the attribute pointers selects the batch, because OpenGL ES 3.0 has no draw call with
    // a first instance. An Instance is 112 bytes, so First = 10 starts at byte 1120.
    const size_t base = b.First * sizeof(Instance);
    for (GLuint a = 0; a < kInstanceVec4s; ++a)
      gl::VertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    gl::DrawElementsInstanced(GL_TRIANGLES, m.Count, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(b.Instances.size()));
  };

  gl::FrontFace(GL_CW);  // meshes wind clockwise on screen in a +Z-forward view
  gl::CullFace(GL_BACK);

  // Shadow casters.
  const bool shadows = f.Shadows && g.ShadowFbo;
  // The scene's meshes, pictures and world text as one camera sees them.
  auto drawScene = [&](const Mat4& viewProj, Vec3 cameraPos, bool screen) {
    // The shadow box is fitted to the main camera, so cameras that draw into pictures go without
    // shadows, and they get no fog distances either.
    const bool shadowsOn = screen && shadows;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // The shadow map keeps unit 1 for the whole scene. Unit 0 must be active again afterwards,
    // since BindSprite and the font textures bind to whichever unit is active.
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, g.ShadowTex);
    gl::ActiveTexture(GL_TEXTURE0);

    auto setLit = [&](const GlState::Program& p) {
      // Uniform calls act on the program in use, so this must come first.
      gl::UseProgram(p.Id);
      gl::UniformMatrix4fv(p.ViewProj, 1, GL_FALSE, viewProj.m);
      gl::UniformMatrix4fv(p.LightViewProj, 1, GL_FALSE, f.LightViewProj.m);
      gl::Uniform3f(p.LightDir, f.ToLight.x, f.ToLight.y, f.ToLight.z);
      gl::Uniform3f(p.LightColor, f.LightColor.r, f.LightColor.g, f.LightColor.b);
      gl::Uniform3f(p.Ambient, f.Ambient.r, f.Ambient.g, f.Ambient.b);
      gl::Uniform3f(p.CameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
      gl::Uniform4f(p.FogColor, f.FogColor.r, f.FogColor.g, f.FogColor.b, 1);
      gl::Uniform2f(p.Fog, screen ? f.FogStart : 0.0f, screen ? f.FogEnd : 0.0f);
      gl::Uniform1i(p.ShadowMap, 1);
      gl::Uniform1f(p.ShadowOn, shadowsOn ? 1.0f : 0.0f);
      // The wrap is done in double precision before the cast. A float holding a million seconds
      // moves in steps of 1/16 s, which would make animation jerk; the price is a jump once an
      // hour.
      gl::Uniform1f(p.Time, static_cast<float>(std::fmod(time, 3600.0)));
      gl::Uniform1i(p.Texture, 0);
    };

    Pass current = Pass::Sprite;
    bool first = true;
    for (const Frame::Batch& b : f.Batches) {
      if (b.Instances.empty()) continue;
      // Batches are sorted by pass, so state and uniforms are set once per pass. The flag is
      // needed because a scene whose first batch is a sprite would match the starting value of
      // current.
      if (first || b.Kind != current) {
        first = false;
        current = b.Kind;
        if (b.Kind == Pass::Opaque) {
          gl::Enable(GL_CULL_FACE);
          setLit(g.Lit);
        } else if (b.Kind == Pass::Water) {
          gl::Enable(GL_CULL_FACE);
          setLit(g.Water);
        } else if (b.Kind == Pass::Blended) {
          // Lit like the meshes, seen from both sides, fading over what is behind them.
          SetOverlayState();
          setLit(g.Lit);
        } else if (b.Kind == Pass::Blob) {
          // Lies on the ground: blended over it, pulled forward so it does not flicker.
          SetOverlayState();
          setLit(g.Blob);
        } else {
          // Pictures are flat cards seen from either side, blended over what is below them.
          SetOverlayState();
          setLit(g.Sprite);
        }
      }
      if (b.Kind == Pass::Sprite) {
        // This may upload the picture, so its first appearance on screen costs more than later
        // ones.
        BindSprite(*b.Sprite, g.Placeholder);
      }
      drawBatch(b);
    }
    if (!f.TextAll.empty()) {
      // Depth tested against the bodies, written to nobody: text is a decal on what it sits on.
      StreamVertices(g.TextVao, g.TextVbo, g.TextCapacity, f.TextAll.data(), f.TextAll.size() * sizeof(TextVertex));
      SetOverlayState();
      setLit(g.Text);
      gl::ActiveTexture(GL_TEXTURE0);
      for (const Frame::TextRun& run : f.TextRuns) {
        if (run.Vertices.empty()) continue;
        // Runs of different fonts share one vertex buffer and one program; just the atlas changes
        // between them.
        gl::BindTexture(GL_TEXTURE_2D, g.FontTexture(run.Atlas));
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.First), static_cast<GLsizei>(run.Vertices.size()));
      }
    }
  };

  if (shadows) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, g.ShadowFbo);
    gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
    // Clearing depth obeys the depth mask, which the previous frame's passes may have changed.
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // Both faces are drawn, so a flat mesh casts a shadow whichever side faces the light.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, so that a surface does not shadow itself
    // through rounding.
    gl::PolygonOffset(1.5f, 4.0f);
    gl::UseProgram(g.Depth.Id);
    gl::UniformMatrix4fv(g.Depth.ViewProj, 1, GL_FALSE, f.LightViewProj.m);
    for (const Frame::Batch& b : f.Batches)
      if (b.CastShadows && !b.Instances.empty()) drawBatch(b);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Cameras' pictures first: the screen's UI may show them this very frame.
  bool drewTargets = false;
  for (const Frame::Target& t : f.Targets) {
    GlState::TargetBuffers* buffers = g.BuffersFor(*t.Picture, t.Width, t.Height);
    // When the framebuffer was refused this is 0, and BindSprite falls back to the placeholder.
    t.Picture->Target = buffers ? buffers->Color : 0;
    if (!buffers) continue;
    drewTargets = true;
    gl::BindFramebuffer(GL_FRAMEBUFFER, buffers->Fbo);
    gl::Viewport(0, 0, t.Width, t.Height);
    // The previous picture may have ended on an overlay pass with depth writing off, and the clear
    // below would then leave old depth behind.
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(t.Background.r, t.Background.g, t.Background.b, t.Background.a);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(t.ViewProj, t.CameraPos, false);
  }
  if (drewTargets) gl::BindFramebuffer(GL_FRAMEBUFFER, 0);

  gl::Viewport(0, 0, width, height);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(f.SkyTop.r, f.SkyTop.g, f.SkyTop.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Sky.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
  gl::UseProgram(g.Sky.Id);
  gl::Uniform3f(g.Sky.Top, f.SkyTop.r, f.SkyTop.g, f.SkyTop.b);
  gl::Uniform3f(g.Sky.Horizon, f.SkyHorizon.r, f.SkyHorizon.g, f.SkyHorizon.b);
  // Three vertices without attributes: the vertex shader supplies the positions itself. With the
  // depth test off the sky writes no depth either, so the scene drawn next covers it.
  gl::BindVertexArray(g.EmptyVao);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);

  drawScene(f.ViewProj, f.CameraPos, true);
  // Undoes what the overlay passes leave behind, so that neither the UI nor the next frame
  // inherits it.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  if (!f.UiRuns.empty()) drawUi(width, height);
  gl::Disable(GL_BLEND);
  gl::BindVertexArray(0);
}

// Draws the UI runs in list order with one program, changing the texture and the coverage flag
// between them.
void Renderer::drawUi(int width, int height) {
  GlState& g = *m_Gl;
  Frame& f = *m_Frame;
  StreamVertices(g.UiVao, g.UiVbo, g.UiCapacity, f.UiVertices.data(), f.UiVertices.size() * sizeof(UiVertex));
  // List order alone decides what covers what, so the scene's depth must not hide any of the UI.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(g.UiProgram);
  gl::Uniform2f(g.UiScreen, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  gl::Uniform1i(g.UiTexture, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  // This must come before the lookups below: they match by address, and a new picture may sit
  // where a freed one was and would inherit its texture.
  g.PruneStreams();
  m_Stats.StreamUploads = 0;
  for (const UiRun& run : f.UiRuns) {
    bool coverage = false;
    switch (run.Source) {
      case UiRun::Kind::Plain: gl::BindTexture(GL_TEXTURE_2D, g.White); break;
      case UiRun::Kind::Sprite:
        // Runs keep a const void pointer for all kinds; the entry itself is not const, and binding
        // it may upload its pixels.
        BindSprite(*static_cast<SpriteEntry*>(const_cast<void*>(run.Texture)), g.Placeholder);
        break;
      case UiRun::Kind::Stream: {
        const auto* key = static_cast<const StreamingTexture*>(run.Texture);
        // StreamTexture needs the shared pointer to watch the picture's lifetime, so it is found
        // again from the bare address.
        auto it = std::find_if(f.Streams.begin(), f.Streams.end(), [&](const auto& p) { return p.get() == key; });
        GLuint tex = g.White;
        if (it != f.Streams.end()) tex = g.StreamTexture(*it, m_Stats.StreamUploads);
        gl::BindTexture(GL_TEXTURE_2D, tex);
        break;
      }
      case UiRun::Kind::Font: {
        gl::BindTexture(GL_TEXTURE_2D, g.FontTexture(static_cast<const Font*>(run.Texture)));
        // The atlas holds coverage and not colour, so the flag tells the shader to read it that
        // way.
        coverage = true;
        break;
      }
    }
    gl::Uniform1f(g.UiCoverage, coverage ? 1.0f : 0.0f);
    gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.First), static_cast<GLsizei>(run.Count));
  }
  // Turned on again here because the earlier disable would otherwise outlast the UI.
  gl::Enable(GL_DEPTH_TEST);
}

// Reads RGBA from the framebuffer now bound, which is the window's after Render, and returns the
// rows from the top. Without GL, or for an empty size, the result is empty, and WritePng refuses
// that.
std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
  if (!m_Gl || width <= 0 || height <= 0) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  // Keeps rows tightly packed, as the row size above assumes.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> out(bottomUp.size());
  // GL returns the bottom row first: for a height of 3, output row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + row * static_cast<size_t>(y), bottomUp.data() + row * static_cast<size_t>(height - 1 - y), row);
  return out;
}

bool Renderer::WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
                        std::string* error) {
  // The buffer must hold at least width * height * 4 bytes; a longer one passes and its tail is
  // ignored. Widening before multiplying keeps large sizes from overflowing an int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no frame to write to " + path.string();
    return false;
  }
  // Encoded in memory, then written as every output file is (never over a device or a folder).
  std::string png;
  // The encoder may deliver its output in several pieces, so they are appended. Capturing nothing
  // lets the lambda convert to the plain function pointer stb expects; the string arrives through
  // context instead.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot encode the PNG for " + path.string();
    return false;
  }
  // The result is empty on success and otherwise holds the message passed on to the caller.
  if (auto failed = WriteOutputFile(path, png)) {
    if (error) *error = *failed;
    return false;
  }
  return true;
}

}  // namespace engine
