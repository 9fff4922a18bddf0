/*
 * Looks up material properties by name, with the caller's fallback (an empty string for textures)
 * when one is unset, and keeps one process-wide library that owns the materials by name.
 */
#include "engine/render/Material.h"

namespace engine {

float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = m_Floats.find(property);
  return it == m_Floats.end() ? fallback : it->second;
}

Color Material::GetColor(std::string_view property, Color fallback) const {
  auto it = m_Colors.find(property);
  return it == m_Colors.end() ? fallback : it->second;
}

std::string Material::GetTexture(std::string_view property) const {
  auto it = m_Textures.find(property);
  return it == m_Textures.end() ? std::string() : it->second;
}

bool Material::HasProperty(std::string_view property) const {
  return m_Floats.count(property) || m_Colors.count(property) || m_Textures.count(property);
}

MaterialLibrary& MaterialLibrary::Instance() {
  static MaterialLibrary lib;
  return lib;
}

Material* MaterialLibrary::GetOrCreate(std::string_view name, std::string_view shader) {
  // An existing material is returned as it is, so `shader` counts only on the first call for a
  // name.
  auto it = m_Materials.find(name);
  if (it != m_Materials.end()) return it->second.get();
  auto m = std::make_unique<Material>(std::string(name), std::string(shader));
  // Taken before the move below leaves `m` empty; the library keeps ownership, so callers must not
  // delete the result.
  Material* raw = m.get();
  m_Materials.emplace(std::string(name), std::move(m));
  return raw;
}

Material* MaterialLibrary::Find(std::string_view name) const {
  auto it = m_Materials.find(name);
  return it == m_Materials.end() ? nullptr : it->second.get();
}

}  // namespace engine
