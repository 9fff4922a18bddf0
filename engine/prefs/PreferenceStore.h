// Preference store: int (32-bit), float (32-bit) and string values under string keys.
// Rules:
//  - Get with a default returns the default when the key is absent or holds another type
//    (a key stored as a string reads as the default through GetInt). Setting a key with another
//    type replaces it, type included.
//  - Any key is valid, the empty string and arbitrary UTF-8 included.
//  - Reads see the latest writes at once; no backend shows a stale copy.
//  - Floats round-trip bit-exact (NaN comes back as a NaN).
//  - EndFrame() is called once per frame by the frame loop and commits what the frame wrote as
//    one unit; Flush() blocks until everything written so far is durable. A backend that keeps
//    nothing on disk treats both as no-ops.
//  - Nothing throws; a failing backend reports its failure and keeps serving reads.
// Main thread only (a backend may use an internal worker thread).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/PreferenceMap.h"

namespace engine {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  // The game's store; the runtime sets it, tests may set their own. May be null.
  static PreferenceStore* Current();
  static void SetCurrent(PreferenceStore* store);

  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void SetInt(std::string_view key, int v) = 0;
  virtual void SetFloat(std::string_view key, float v) = 0;
  virtual void SetString(std::string_view key, std::string_view v) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Once per frame from the frame loop: commit what this frame wrote. Never blocks on I/O.
  virtual void EndFrame() {}
  // Block until everything written is durable (quit, app pause).
  virtual void Flush() {}
};

// Keeps everything in memory; for tests and tools.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override { return m_Values.GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue = 0) const override {
    return m_Values.GetFloat(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
    return m_Values.GetString(key, defaultValue);
  }
  void SetInt(std::string_view key, int v) override { m_Values.Set(key, PreferenceValue(v)); }
  void SetFloat(std::string_view key, float v) override { m_Values.Set(key, PreferenceValue(v)); }
  void SetString(std::string_view key, std::string_view v) override {
    m_Values.Set(key, PreferenceValue(std::string(v)));
  }
  bool HasKey(std::string_view key) const override { return m_Values.Find(key) != nullptr; }
  void DeleteKey(std::string_view key) override { m_Values.Erase(key); }
  void DeleteAll() override { m_Values.Clear(); }

 private:
  PreferenceMap m_Values;
};

// $XDG_DATA_HOME/tilefall/prefs.db when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/tilefall/prefs.db. The folder is created when the store is opened.
std::filesystem::path DefaultPreferencesPath();

}  // namespace engine
