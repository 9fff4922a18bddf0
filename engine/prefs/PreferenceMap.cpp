/*
 * Serves typed lookups from one ordered map: each getter finds the entry, then asks the variant
 * for its own alternative, so no value is converted between types.
 */
#include "engine/prefs/PreferenceMap.h"

namespace engine {

// The pointer leads into the map's own node: inserting other keys leaves it valid, erasing this
// key or clearing the map does not, and Set on this key changes the value behind it.
const PreferenceValue* PreferenceMap::Find(std::string_view key) const {
  auto it = m_Values.find(key);
  return it == m_Values.end() ? nullptr : &it->second;
}

int PreferenceMap::GetInt(std::string_view key, int defaultValue) const {
  const PreferenceValue* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PreferenceMap::GetFloat(std::string_view key, float defaultValue) const {
  const PreferenceValue* v = Find(key);
  // A stored int 3 gives null here, so the caller gets defaultValue, not 3.0.
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PreferenceMap::GetString(std::string_view key, std::string_view defaultValue) const {
  const PreferenceValue* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

void PreferenceMap::Set(std::string_view key, PreferenceValue value) {
  // Look up first so overwriting an existing key does not allocate a key string.
  auto it = m_Values.find(key);
  if (it != m_Values.end()) {
    it->second = std::move(value);
  } else {
    m_Values.emplace(std::string(key), std::move(value));
  }
}

bool PreferenceMap::Erase(std::string_view key) {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return false;
  m_Values.erase(it);
  return true;
}

}  // namespace engine
