// Scene-wide look: sky, ambient light, linear fog and shadow distance. One set per scene; the
// last writer wins. The renderer reads it every frame; headless runs only keep it.
#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {

class Material;

struct RenderSettings {
  // Held by handle: the material library can free it (a scene change, a test) while this lives on.
  Ref<Material> Skybox;
  Color AmbientSkyColor{0.5f, 0.6f, 0.7f, 1};
  bool Fog = false;
  Color FogColor{0.7f, 0.8f, 0.9f, 1};
  float FogStartDistance = 20;
  float FogEndDistance = 80;
  float ShadowDistance = 40;

  static RenderSettings& Current() {
    static RenderSettings s;
    return s;
  }
};

}  // namespace engine
