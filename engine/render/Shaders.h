// Shader sources of the renderer, written once in the subset GLSL ES 3.00 and GLSL 3.30 core
// share; a version header is put in front at run time.
// Vertex inputs: 0 position, 1 normal, 2 uv, 3..6 instance model matrix columns,
// 7 instance colour, 8 instance params (x desaturate, y receives shadows, z pattern, w pattern
// repeats), 9 instance second colour (the pattern's).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct ShaderSource {
  std::string_view Name;
  std::string_view Vertex;
  std::string_view Fragment;
};

namespace shaders {
extern const ShaderSource kLit;     // meshes: lambert + ambient + shadow map + fog
extern const ShaderSource kWater;   // the water plane: moving waves, fresnel, fog
extern const ShaderSource kSprite;  // textured quads in the world, alpha blended
extern const ShaderSource kDepth;   // shadow casters
extern const ShaderSource kBlob;    // soft round shadows lying on the ground, blended
extern const ShaderSource kText;    // world-space glyph quads from a font atlas, blended
extern const ShaderSource kSky;     // full-screen vertical gradient
extern const ShaderSource kUi;      // screen-space textured quads
}  // namespace shaders

// Compiles and links; 0 on failure with the shader's name and its log in `error`.
uint32_t CompileProgram(const ShaderSource& source, bool gles, std::string* error);

}  // namespace engine
