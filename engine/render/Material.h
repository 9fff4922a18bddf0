// Material: a shader name plus named float, colour and texture properties ("_Color",
// "_Desaturate", "_MainTex"). Renderers share materials; changing one changes every user.
// Materials live in the MaterialLibrary under unique names.
#pragma once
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

  void SetFloat(std::string_view property, float v) { m_Floats[std::string(property)] = v; }
  float GetFloat(std::string_view property, float fallback = 0) const;
  void SetColor(std::string_view property, Color c) { m_Colors[std::string(property)] = c; }
  Color GetColor(std::string_view property, Color fallback = Color::White()) const;
  void SetTexture(std::string_view property, std::string texture) { m_Textures[std::string(property)] = std::move(texture); }
  std::string GetTexture(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // The main colour, "_Color".
  Color MainColor() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }

 private:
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
