/*
 * Holds the GLSL text the renderer draws with and turns a vertex and fragment pair into a linked
 * GL program. The stage texts carry no version line, because CompileStage puts the desktop or ES
 * header in front; shared inputs and lighting are spliced in as macros by joining string literals.
 * CompileProgram compiles the vertex stage, then the fragment stage, links them and returns the
 * program, or 0 with the reason in the caller's string. The gl entry points must be loaded and a
 * context current by then. Nothing is cached, so the caller owns each program it gets.
 */
#include "engine/render/Shaders.h"

#include <vector>

#include "engine/render/GlApi.h"

namespace engine {
namespace shaders {
namespace {

// What the lit and water vertex stages hand to their fragment stages.
#define TF_LIT_FRAGMENT_INPUTS \
  "in vec3 v_Normal;\n"        \
  "in vec3 v_World;\n"         \
  "in vec4 v_Color;\n"         \
  "in vec4 v_Params;\n"        \
  "in vec4 v_LightSpace;\n"    \
  "out vec4 o_Color;\n"

// a_Model0 to a_Model3 are the columns of the model matrix, put together again with mat4() in the
// stages; a_Model3.xyz is the translation. The fixed locations let every program built on this
// macro share one vertex layout, so a number changed here must also change where the attribute
// pointers are set.
#define TF_INSTANCED_INPUTS                                \
  "layout(location = 0) in vec3 a_Position;\n"             \
  "layout(location = 1) in vec3 a_Normal;\n"               \
  "layout(location = 2) in vec2 a_Uv;\n"                   \
  "layout(location = 3) in vec4 a_Model0;\n"               \
  "layout(location = 4) in vec4 a_Model1;\n"               \
  "layout(location = 5) in vec4 a_Model2;\n"               \
  "layout(location = 6) in vec4 a_Model3;\n"               \
  "layout(location = 7) in vec4 a_Color;\n"                \
  "layout(location = 8) in vec4 a_Params;\n"              \
  "layout(location = 9) in vec4 a_Color2;\n"

// Shadow averages nine depth comparisons around the point, so edges come out soft. Points outside
// the map count as lit. The bias grows from 0.0015 facing the light to 0.004 at grazing angles,
// where a surface would otherwise shadow itself. The texel step fits a map 2048 wide, and the
// sampler needs depth comparison enabled on the texture. It names its precision because GLSL ES
// has no default for shadow samplers. ApplyFog with start 20 and end 60 keeps 0.75 of the colour
// at distance 30; its early return also avoids dividing by zero.
#define TF_LIGHTING                                                                         \
  "uniform vec3 u_LightDir;\n"   /* towards the light */                                    \
  "uniform vec3 u_LightColor;\n"                                                            \
  "uniform vec3 u_Ambient;\n"                                                               \
  "uniform vec3 u_CameraPos;\n"                                                             \
  "uniform vec4 u_FogColor;\n"                                                              \
  "uniform vec2 u_Fog;\n" /* start, end; end <= start: no fog */                           \
  "uniform mediump sampler2DShadow u_ShadowMap;\n"                                          \
  "uniform float u_ShadowOn;\n"                                                             \
  "float Shadow(vec4 ls, float nl) {\n"                                                     \
  "  if (u_ShadowOn < 0.5) return 1.0;\n"                                                   \
  "  vec3 p = ls.xyz / ls.w * 0.5 + 0.5;\n"                                                 \
  "  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;\n"      \
  "  float bias = mix(0.004, 0.0015, nl);\n"                                                \
  "  float s = 0.0;\n"                                                                      \
  "  vec2 texel = vec2(1.0 / 2048.0);\n"                                                    \
  "  for (int x = -1; x <= 1; ++x)\n"                                                       \
  "    for (int y = -1; y <= 1; ++y)\n"                                                     \
  "      s += texture(u_ShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - bias));\n" \
  "  return s / 9.0;\n"                                                                     \
  "}\n"                                                                                     \
  "vec3 ApplyFog(vec3 c, vec3 worldPos) {\n"                                                \
  "  if (u_Fog.y <= u_Fog.x) return c;\n"                                                   \
  "  float d = distance(worldPos, u_CameraPos);\n"                                          \
  "  float f = clamp((u_Fog.y - d) / (u_Fog.y - u_Fog.x), 0.0, 1.0);\n"                     \
  "  return mix(u_FogColor.rgb, c, f);\n"                                                   \
  "}\n"

// The normal is divided by the squared column lengths before the model matrix multiplies it: with
// x scaled by 2, its x part becomes 1/4 * 2 = 1/2, which keeps it perpendicular to the stretched
// surface. The 1e-8 floor covers an axis scaled to zero. A sheared matrix would break this
// shortcut. v_Local stays in mesh space because the pattern is computed there.
constexpr const char kLitVs[] =
    TF_INSTANCED_INPUTS
    "uniform mat4 u_ViewProj;\n"
    "uniform mat4 u_LightViewProj;\n"
    "out vec3 v_Normal;\n"
    "out vec3 v_World;\n"
    "out vec4 v_Color;\n"
    "out vec4 v_Params;\n"
    "out vec4 v_LightSpace;\n"
    "out vec3 v_Local;\n"
    "out vec4 v_Color2;\n"
    "void main() {\n"
    "  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);\n"
    "  vec4 world = model * vec4(a_Position, 1.0);\n"
    "  v_World = world.xyz;\n"
    "  v_Local = a_Position;\n"
    "  v_Color2 = a_Color2;\n"
    /* For rotation x scale, the inverse transpose is the model matrix over the squared scale. */
    "  vec3 s2 = vec3(dot(a_Model0.xyz, a_Model0.xyz), dot(a_Model1.xyz, a_Model1.xyz), dot(a_Model2.xyz, a_Model2.xyz));\n"
    "  v_Normal = normalize(mat3(model) * (a_Normal / max(s2, vec3(1e-8))));\n"
    "  v_Color = a_Color;\n"
    "  v_Params = a_Params;\n"
    "  v_LightSpace = u_LightViewProj * world;\n"
    "  gl_Position = u_ViewProj * world;\n"
    "}\n";

// Patterns live on the unit mesh: v runs up the mesh, u around it (a whole number of repeats
// so there is no seam). Params: z pattern (0 none, 1 stripes, 2 dots, 3 checker, 4 vertical
// stripes), w repeats per unit. Edges are softened over a pixel; derivatives are taken before
// any branch, as GLSL wants them in uniform control flow.
constexpr const char kLitFs[] =
    TF_LIT_FRAGMENT_INPUTS
    "in vec3 v_Local;\n"
    "in vec4 v_Color2;\n"
    TF_LIGHTING
    "float Square(float t, float w) {\n"
    "  float f = fract(t);\n"
    "  float d = min(abs(f - 0.5), min(f, 1.0 - f)) / w;\n"
    "  return 0.5 + (f >= 0.5 ? 0.5 : -0.5) * clamp(d, 0.0, 1.0);\n"
    "}\n"
    "float PatternMask() {\n"
    "  float scale = max(v_Params.w, 0.01);\n"
    "  float around = max(1.0, floor(3.14159265 * scale + 0.5));\n"
    "  bool pole = abs(v_Local.x) + abs(v_Local.z) < 1e-6;\n"
    "  float a1 = atan(v_Local.z, pole ? 1.0 : v_Local.x);\n"
    "  float a2 = atan(-v_Local.z, pole ? 1.0 : -v_Local.x);\n"
    "  float u = a1 / 6.2831853 * around;\n"
    "  float v = v_Local.y * scale;\n"
    /* The second angle has its seam on the other side, so one of the two is smooth here. */
    "  float wu = clamp(min(fwidth(u), fwidth(a2 / 6.2831853 * around)), 1e-4, 0.5);\n"
    "  float wv = clamp(fwidth(v), 1e-4, 0.5);\n"
    "  int kind = int(v_Params.z + 0.5);\n"
    "  if (kind == 1) return Square(v, wv);\n"
    "  if (kind == 2) {\n"
    "    float r = length(fract(vec2(u, v)) - 0.5);\n"
    "    float w = max(wu, wv);\n"
    "    return 1.0 - smoothstep(0.3 - w, 0.3 + w, r);\n"
    "  }\n"
    "  if (kind == 3) {\n"
    "    float a = Square(u, wu), b = Square(v, wv);\n"
    "    return a + b - 2.0 * a * b;\n"
    "  }\n"
    "  if (kind == 4) return Square(u, wu);\n"
    "  return 0.0;\n"
    "}\n"
    "void main() {\n"
    "  vec3 n = normalize(v_Normal);\n"
    "  float nl = max(dot(n, u_LightDir), 0.0);\n"
    "  float sh = v_Params.y > 0.5 ? Shadow(v_LightSpace, nl) : 1.0;\n"
    "  vec3 albedo = mix(v_Color.rgb, v_Color2.rgb, PatternMask());\n"
    "  vec3 c = albedo * (u_Ambient + u_LightColor * nl * sh);\n"
    "  float grey = dot(c, vec3(0.299, 0.587, 0.114));\n"
    "  c = mix(c, vec3(grey), clamp(v_Params.x, 0.0, 1.0));\n"
    "  o_Color = vec4(ApplyFog(c, v_World), v_Color.a);\n"
    "}\n";

// Three sines move the surface by at most 0.08 + 0.06 + 0.03 = 0.17 world units. Their phase comes
// from world x and z, so neighbouring planes with the same offset meet without a step. dx and dz
// are the derivatives of that sum, so a changed amplitude or frequency must be changed there too.
// The normal is built from the slopes alone and ignores the model's rotation, which suits a level
// plane.
constexpr const char kWaterVs[] =
    TF_INSTANCED_INPUTS
    "uniform mat4 u_ViewProj;\n"
    "uniform mat4 u_LightViewProj;\n"
    "uniform float u_Time;\n"
    "out vec3 v_Normal;\n"
    "out vec3 v_World;\n"
    "out vec4 v_Color;\n"
    "out vec4 v_Params;\n"
    "out vec4 v_LightSpace;\n"
    "void main() {\n"
    "  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);\n"
    "  vec4 world = model * vec4(a_Position, 1.0);\n"
    // The material's "_MainTexOffset" (in a_Params.zw) slides the wave pattern.
    "  vec2 p = world.xz + a_Params.zw;\n"
    "  float a1 = p.x * 0.55 + u_Time * 1.1, a2 = p.y * 0.7 - u_Time * 0.8;\n"
    "  float a3 = (p.x + p.y) * 0.9 + u_Time * 1.7;\n"
    "  world.y += 0.08 * sin(a1) + 0.06 * sin(a2) + 0.03 * sin(a3);\n"
    "  float dx = 0.08 * 0.55 * cos(a1) + 0.03 * 0.9 * cos(a3);\n"
    "  float dz = 0.06 * 0.7 * cos(a2) + 0.03 * 0.9 * cos(a3);\n"
    "  v_Normal = normalize(vec3(-dx, 1.0, -dz));\n"
    "  v_World = world.xyz;\n"
    "  v_Color = a_Color;\n"
    "  v_Params = a_Params;\n"
    "  v_LightSpace = u_LightViewProj * world;\n"
    "  gl_Position = u_ViewProj * world;\n"
    "}\n";

// Shadow dims the diffuse part to 60 percent and removes the highlight. The light factor runs from
// 0.35 for a surface turned away to 1.0 for one facing the light. The fresnel term is 0 when
// looking straight at the surface and nears 1 at grazing angles, where a quarter of white is mixed
// in. Alpha is written as 1, so the instance colour's alpha has no effect.
constexpr const char kWaterFs[] =
    TF_LIT_FRAGMENT_INPUTS
    TF_LIGHTING
    "void main() {\n"
    "  vec3 n = normalize(v_Normal);\n"
    "  vec3 v = normalize(u_CameraPos - v_World);\n"
    "  float nl = max(dot(n, u_LightDir), 0.0);\n"
    "  float sh = Shadow(v_LightSpace, nl);\n"
    "  vec3 h = normalize(u_LightDir + v);\n"
    "  float spec = pow(max(dot(n, h), 0.0), 60.0) * 0.5 * sh;\n"
    "  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);\n"
    "  vec3 c = v_Color.rgb * (u_Ambient * 0.6 + u_LightColor * (0.35 + 0.65 * nl) * mix(0.6, 1.0, sh));\n"
    "  c = mix(c, vec3(1.0), fresnel * 0.25) + u_LightColor * spec;\n"
    "  o_Color = vec4(ApplyFog(c, v_World), 1.0);\n"
    "}\n";

// Sprites are unlit, so the normal is not passed on; the world position goes along only for the
// fog distance.
constexpr const char kSpriteVs[] =
    TF_INSTANCED_INPUTS
    "uniform mat4 u_ViewProj;\n"
    "out vec2 v_Uv;\n"
    "out vec3 v_World;\n"
    "out vec4 v_Color;\n"
    "void main() {\n"
    "  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);\n"
    "  vec4 world = model * vec4(a_Position, 1.0);\n"
    "  v_World = world.xyz;\n"
    "  v_Uv = a_Uv;\n"
    "  v_Color = a_Color;\n"
    "  gl_Position = u_ViewProj * world;\n"
    "}\n";

// Nearly transparent texels are discarded, so they leave neither colour nor depth behind. Fog
// changes the colour but keeps the alpha, and the colour is not premultiplied, which the blend
// function has to match. The fog formula repeats ApplyFog and must be kept in step with it.
constexpr const char kSpriteFs[] =
    "in vec2 v_Uv;\n"
    "in vec3 v_World;\n"
    "in vec4 v_Color;\n"
    "out vec4 o_Color;\n"
    "uniform sampler2D u_Texture;\n"
    "uniform vec3 u_CameraPos;\n"
    "uniform vec4 u_FogColor;\n"
    "uniform vec2 u_Fog;\n"
    "void main() {\n"
    "  vec4 t = texture(u_Texture, v_Uv) * v_Color;\n"
    "  if (t.a < 0.02) discard;\n"
    "  vec3 c = t.rgb;\n"
    "  if (u_Fog.y > u_Fog.x) {\n"
    "    float f = clamp((u_Fog.y - distance(v_World, u_CameraPos)) / (u_Fog.y - u_Fog.x), 0.0, 1.0);\n"
    "    c = mix(u_FogColor.rgb, c, f);\n"
    "  }\n"
    "  o_Color = vec4(c, t.a);\n"
    "}\n";

// A vertex 0.5 from the mesh's centre gets radius 1, where the fragment stage's fade reaches zero.
// The length is taken per vertex and interpolated, so the mesh needs a vertex at its centre: on a
// bare four-corner quad the radius would be the same everywhere.
constexpr const char kBlobVs[] =
    TF_INSTANCED_INPUTS
    "uniform mat4 u_ViewProj;\n"
    "out float v_Radius;\n"
    "out vec3 v_World;\n"
    "out float v_Opacity;\n"
    "void main() {\n"
    "  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);\n"
    "  vec4 world = model * vec4(a_Position, 1.0);\n"
    "  v_World = world.xyz;\n"
    "  v_Radius = length(a_Position.xz) * 2.0;\n"
    "  v_Opacity = a_Color.a;\n"
    "  gl_Position = u_ViewProj * world;\n"
    "}\n";

// Dark at the middle, nothing at the rim; fog thins it like the ground it lies on.
constexpr const char kBlobFs[] =
    "in float v_Radius;\n"
    "in vec3 v_World;\n"
    "in float v_Opacity;\n"
    "out vec4 o_Color;\n"
    "uniform vec3 u_CameraPos;\n"
    "uniform vec2 u_Fog;\n"
    "void main() {\n"
    "  float a = clamp(v_Opacity, 0.0, 1.0) * (1.0 - smoothstep(0.15, 1.0, v_Radius));\n"
    "  if (u_Fog.y > u_Fog.x)\n"
    "    a *= clamp((u_Fog.y - distance(v_World, u_CameraPos)) / (u_Fog.y - u_Fog.x), 0.0, 1.0);\n"
    "  if (a < 0.004) discard;\n"
    "  o_Color = vec4(0.0, 0.0, 0.0, a);\n"
    "}\n";

// Glyph quads already placed in the world; the atlas holds coverage in red.
constexpr const char kTextVs[] =
    "layout(location = 0) in vec3 a_Position;\n"
    "layout(location = 1) in vec2 a_Uv;\n"
    "layout(location = 2) in vec4 a_Color;\n"
    "uniform mat4 u_ViewProj;\n"
    "out vec2 v_Uv;\n"
    "out vec4 v_Color;\n"
    "out vec3 v_World;\n"
    "void main() {\n"
    "  v_Uv = a_Uv;\n"
    "  v_Color = a_Color;\n"
    "  v_World = a_Position;\n"
    "  gl_Position = u_ViewProj * vec4(a_Position, 1.0);\n"
    "}\n";

// The atlas supplies only the alpha; the colour comes from the vertex. Fog tints the glyph without
// thinning it.
constexpr const char kTextFs[] =
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "in vec3 v_World;\n"
    "out vec4 o_Color;\n"
    "uniform sampler2D u_Texture;\n"
    "uniform vec3 u_CameraPos;\n"
    "uniform vec4 u_FogColor;\n"
    "uniform vec2 u_Fog;\n"
    "void main() {\n"
    "  float a = texture(u_Texture, v_Uv).r * v_Color.a;\n"
    "  if (a < 0.02) discard;\n"
    "  vec3 c = v_Color.rgb;\n"
    "  if (u_Fog.y > u_Fog.x) {\n"
    "    float f = clamp((u_Fog.y - distance(v_World, u_CameraPos)) / (u_Fog.y - u_Fog.x), 0.0, 1.0);\n"
    "    c = mix(u_FogColor.rgb, c, f);\n"
    "  }\n"
    "  o_Color = vec4(c, a);\n"
    "}\n";

// For shadows to line up, u_ViewProj must hold the same light matrix that the lit and water stages
// receive as u_LightViewProj.
constexpr const char kDepthVs[] =
    TF_INSTANCED_INPUTS
    "uniform mat4 u_ViewProj;\n"
    "void main() {\n"
    "  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);\n"
    "  gl_Position = u_ViewProj * (model * vec4(a_Position, 1.0));\n"
    "}\n";

// The colour carries no information; the depth is written by the rasterizer.
constexpr const char kDepthFs[] =
    "out vec4 o_Color;\n"
    "void main() { o_Color = vec4(1.0); }\n";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole screen. v_Height is 0 at the bottom edge and 1 at the top. Depth lands exactly
// on the far plane, so a strict less-than test against a cleared buffer would reject it.
constexpr const char kSkyVs[] =
    "out float v_Height;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
    "  v_Height = p.y * 0.5 + 0.5;\n"
    "  gl_Position = vec4(p, 1.0, 1.0);\n"
    "}\n";

// The gradient follows screen height, not the view direction: pure horizon colour below 0.25, pure
// top colour above 0.8, an even mix at 0.525.
constexpr const char kSkyFs[] =
    "in float v_Height;\n"
    "out vec4 o_Color;\n"
    "uniform vec3 u_Top;\n"
    "uniform vec3 u_Horizon;\n"
    "void main() { o_Color = vec4(mix(u_Horizon, u_Top, smoothstep(0.25, 0.8, v_Height)), 1.0); }\n";

// Maps pixels to clip space: on a screen 1920 wide, x = 0 gives -1, 960 gives 0 and 1920 gives 1.
// u_Screen must not be zero.
constexpr const char kUiVs[] =
    "layout(location = 0) in vec2 a_Position;\n"  // pixels, y up
    "layout(location = 1) in vec2 a_Uv;\n"
    "layout(location = 2) in vec4 a_Color;\n"
    "uniform vec2 u_Screen;\n"
    "out vec2 v_Uv;\n"
    "out vec4 v_Color;\n"
    "void main() {\n"
    "  v_Uv = a_Uv;\n"
    "  v_Color = a_Color;\n"
    "  gl_Position = vec4(a_Position / u_Screen * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// In coverage mode the texel becomes white with red as its alpha, so the vertex colour alone tints
// the glyph. u_Coverage has to be set again whenever a run switches between pictures and a font
// atlas.
constexpr const char kUiFs[] =
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "out vec4 o_Color;\n"
    "uniform sampler2D u_Texture;\n"
    "uniform float u_Coverage;\n"  // 1: a font atlas holding coverage in red
    "void main() {\n"
    "  vec4 t = texture(u_Texture, v_Uv);\n"
    "  if (u_Coverage > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);\n"
    "  o_Color = t * v_Color;\n"
    "}\n";

}  // namespace

// The views point into static arrays, so they stay valid for the whole run. The extern
// declarations in the header give these constants external linkage, which a const at namespace
// scope lacks by default.
const ShaderSource kLit{"Lit", kLitVs, kLitFs};
const ShaderSource kWater{"Water", kWaterVs, kWaterFs};
const ShaderSource kSprite{"Sprite", kSpriteVs, kSpriteFs};
const ShaderSource kDepth{"ShadowDepth", kDepthVs, kDepthFs};
const ShaderSource kBlob{"Blob", kBlobVs, kBlobFs};
const ShaderSource kText{"Text", kTextVs, kTextFs};
const ShaderSource kSky{"Sky", kSkyVs, kSkyFs};
const ShaderSource kUi{"Ui", kUiVs, kUiFs};

}  // namespace shaders

namespace {

// GLSL wants #version before anything else, so the stage texts must not bring their own. The ES
// header also sets float precision, which ES fragment shaders have no default for.
std::string Header(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Returns a shader the caller must delete, or 0 after deleting the failed one itself.
uint32_t CompileStage(GLenum stage, std::string_view name, std::string_view body, bool gles, std::string* error) {
  std::string text = Header(gles) + std::string(body);
  GLuint s = gl::CreateShader(stage);
  // GL copies the source during the ShaderSource call, so text only has to live until then. The
  // null length array means the string is read up to its terminator.
  const char* src = text.c_str();
  gl::ShaderSource(s, 1, &src, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint length = 0;
  gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminator and is 0 when there is no log; keeping at least
  // one zero byte makes log.data() a valid empty string in that case.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  gl::GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
  if (error)
    *error = "shader '" + std::string(name) + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             ") failed to compile:\n" + log.data();
  gl::DeleteShader(s);
  return 0;
}

}  // namespace

// The stages are compiled in order and the first failure ends the work, so when both are broken
// only the vertex log is reported.
uint32_t CompileProgram(const ShaderSource& source, bool gles, std::string* error) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, source.Name, source.Vertex, gles, error);
  if (!vs) return 0;
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, source.Name, source.Fragment, gles, error);
  if (!fs) {
    // The vertex shader already exists here and would leak without this.
    gl::DeleteShader(vs);
    return 0;
  }
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, vs);
  gl::AttachShader(p, fs);
  gl::LinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program, so the
  // caller has just the program to delete.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  // A link log longer than the buffer is cut by GL, which still terminates it; the zero fill makes
  // a missing log read as empty.
  std::vector<char> log(4096, '\0');
  gl::GetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
  if (error) *error = "shader '" + std::string(source.Name) + "' failed to link:\n" + log.data();
  gl::DeleteProgram(p);
  return 0;
}

}  // namespace engine
