// Typed values under string keys: the in-memory state every preference backend serves reads from.
// A read of another type than stored yields the caller's default. Main thread only.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Alternative index + 1 is the type code kept on disk (1 int, 2 float, 3 string).
using PreferenceValue = std::variant<int, float, std::string>;

class PreferenceMap {
 public:
  const PreferenceValue* Find(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;

  void Set(std::string_view key, PreferenceValue value);
  bool Erase(std::string_view key);
  void Clear() { m_Values.clear(); }
  size_t Size() const { return m_Values.size(); }

 private:
  std::map<std::string, PreferenceValue, std::less<>> m_Values;
};

}  // namespace engine
