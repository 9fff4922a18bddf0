// Material: a shader name plus named float, colour and texture properties ("_Color",
// "_Desaturate", "_MainTex"). Renderers share materials; changing one changes every user.
// Materials live in the MaterialLibrary under unique names.
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {

class Material : public Object {
 public:
  explicit Material(std::string name, std::string shader = "Standard")
      : m_Name(std::move(name)), m_Shader(std::move(shader)) {}

  const std::string& Name() const { return m_Name; }
  const std::string& Shader() const { return m_Shader; }

  // Setting a property that exists allocates nothing (materials animate every frame).
  void SetFloat(std::string_view property, float v) {
    if (auto it = m_Floats.find(property); it != m_Floats.end()) it->second = v;
    else m_Floats.emplace(std::string(property), v);
  }
  float GetFloat(std::string_view property, float fallback = 0) const;
  void SetColor(std::string_view property, Color c) {
    if (auto it = m_Colors.find(property); it != m_Colors.end()) it->second = c;
    else m_Colors.emplace(std::string(property), c);
  }
  Color GetColor(std::string_view property, Color fallback = Color::White()) const;
  void SetTexture(std::string_view property, std::string texture) { m_Textures[std::string(property)] = std::move(texture); }
  std::string GetTexture(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // A texture's scroll offset, kept as the float pair "<texture>Offset.x" / "<texture>Offset.y"
  // ("_MainTexOffset" for "_MainTex"); (0, 0) when never set.
  void SetTextureOffset(std::string_view texture, Vec2 offset) {
    OffsetKey key;
    SetFloat(key.Of(texture, 'x'), offset.x);
    SetFloat(key.Of(texture, 'y'), offset.y);
  }
  Vec2 GetTextureOffset(std::string_view texture) const {
    OffsetKey key;
    const float x = GetFloat(key.Of(texture, 'x'));
    return {x, GetFloat(key.Of(texture, 'y'))};
  }

  // The main colour, "_Color".
  Color MainColor() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }

 private:
  // "<texture>Offset.<axis>" built on the stack, so per-frame offsets allocate nothing.
  struct OffsetKey {
    char text[64];
    std::string_view Of(std::string_view texture, char axis) {
      const size_t n = std::min(texture.size(), sizeof text - 9);
      std::copy_n(texture.data(), n, text);
      std::copy_n("Offset.", 7, text + n);
      text[n + 7] = axis;
      return {text, n + 8};
    }
  };
  std::string m_Name, m_Shader;
  std::map<std::string, float, std::less<>> m_Floats;
  std::map<std::string, Color, std::less<>> m_Colors;
  std::map<std::string, std::string, std::less<>> m_Textures;
};

class MaterialLibrary {
 public:
  static MaterialLibrary& Instance();
  // The material of that name, created on first request.
  Material* GetOrCreate(std::string_view name, std::string_view shader = "Standard");
  Material* Find(std::string_view name) const;
  void Clear() { m_Materials.clear(); }

 private:
  std::map<std::string, std::unique_ptr<Material>, std::less<>> m_Materials;
};

}  // namespace engine
