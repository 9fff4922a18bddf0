// Data assets: JSON files under one data root, read into plain records.
// Rules:
//  - Every tuned value lives in data; a record's construction defaults are the only values in
//    code. A field the file omits keeps its default.
//  - A malformed file, a wrong value type, an unknown enum name or an unknown field is an error
//    that names the file and the JSON path (or line and column); start-up passes it to
//    FatalAssetError. Nothing here throws.
//  - Load<T>(path) caches one record per path; the pointer stays valid until Unload/UnloadAll
//    or the store's end. The same path cannot be held as two different types.
//  - An asset type may name its file: `static constexpr std::string_view kAssetFile =
//    "GameConfig.json";` (a '*' or '?' in the file name part makes it a pattern, e.g.
//    "Themes/*.json"). LoadAll<T>() then loads every matching file in that folder and below,
//    shallowest first, then by path; an absent file or folder just gives fewer results.
//  - Paths are relative to the root and may not leave it.
// Main thread only.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonSerializer.h"

namespace engine {

template <class T>
concept NamedAsset = requires {
  { T::kAssetFile } -> std::convertible_to<std::string_view>;
};

class AssetStore {
 public:
  explicit AssetStore(std::filesystem::path root);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  // The store the app set up (nullptr before that). The store does not install itself.
  static AssetStore* Current();
  static void SetCurrent(AssetStore* store);
  // `data/` of the source tree this build came from, else `data/` beside the executable.
  static std::filesystem::path DefaultRoot();

  const std::filesystem::path& Root() const { return m_Root; }
  // How errors name a file: the root joined with the relative path.
  std::string DisplayName(std::string_view relPath) const;
  bool Exists(std::string_view relPath) const;
  // Whole file as text; nullopt with `error` filled when it is absent, unreadable or outside the root.
  std::optional<std::string> ReadText(std::string_view relPath, AssetError* error = nullptr) const;
  // Relative paths (generic form) of files matching `pattern` ("Dir/*.json", "GameConfig.json"),
  // searched in the pattern's folder and below; shallowest first, then by path.
  std::vector<std::string> FindFiles(std::string_view pattern) const;

  // Reads the file over `out` (uncached); `out` is unchanged on error (copyable records).
  template <class T>
  std::optional<AssetError> LoadInto(std::string_view relPath, T& out, const JsonReadOptions& options = {}) const {
    AssetError error;
    auto text = ReadText(relPath, &error);
    if (!text) return error;
    return FromJson(*text, out, options, DisplayName(relPath));
  }

  // Cached load of a required file: nullptr (and LastError()) when absent or broken.
  template <class T>
  T* Load(std::string_view relPath) {
    m_LastError.reset();
    std::string key;
    if (!normalize(relPath, key)) return nullptr;
    if (Entry* e = find(key)) {
      if (e->Type == TypeKey<T>()) return static_cast<T*>(e->Object.get());
      return wrongType(relPath);
    }
    auto asset = std::make_unique<T>();
    if (auto error = LoadInto(key, *asset)) {
      m_LastError = std::move(error);
      return nullptr;
    }
    T* raw = asset.get();
    m_Entries.push_back({std::move(key), TypeKey<T>(), std::shared_ptr<void>(std::move(asset))});
    return raw;
  }

  template <NamedAsset T>
  T* Load() {
    return Load<T>(T::kAssetFile);
  }

  // The cached record at `relPath`, if it is a T; never reads a file.
  template <class T>
  T* Find(std::string_view relPath) const {
    std::string key;
    if (!normalizeQuiet(relPath, key)) return nullptr;
    for (const Entry& e : m_Entries)
      if (e.Path == key && e.Type == TypeKey<T>()) return static_cast<T*>(e.Object.get());
    return nullptr;
  }

  // Every cached record of type T, in load order.
  template <class T>
  std::vector<T*> FindLoaded() const {
    std::vector<T*> out;
    for (const Entry& e : m_Entries)
      if (e.Type == TypeKey<T>()) out.push_back(static_cast<T*>(e.Object.get()));
    return out;
  }

  // Loads (or reuses) every file matching T::kAssetFile. Broken files are left out; the first
  // such error is in LastError() afterwards.
  template <NamedAsset T>
  std::vector<T*> LoadAll() {
    std::vector<T*> out;
    std::optional<AssetError> first;
    for (const std::string& path : FindFiles(T::kAssetFile)) {
      if (T* asset = Load<T>(path)) out.push_back(asset);
      else if (!first) first = m_LastError;
    }
    m_LastError = std::move(first);
    return out;
  }

  // Places a record made in code under `relPath` (replacing a cached one), as if loaded.
  template <class T>
  T* Add(std::string_view relPath, std::unique_ptr<T> asset) {
    m_LastError.reset();
    std::string key;
    if (!asset || !normalize(relPath, key)) return nullptr;
    Unload(key);
    T* raw = asset.get();
    m_Entries.push_back({std::move(key), TypeKey<T>(), std::shared_ptr<void>(std::move(asset))});
    return raw;
  }

  // Writes the record as indented JSON (for tools); creates missing folders.
  template <class T>
  std::optional<AssetError> Save(std::string_view relPath, const T& asset) const {
    return WriteText(relPath, ToJson(asset, true) + "\n");
  }
  std::optional<AssetError> WriteText(std::string_view relPath, std::string_view text) const;

  void Unload(std::string_view relPath);
  void UnloadAll() { m_Entries.clear(); }

  // The error of the last Load/LoadAll/Add (empty after a success).
  const std::optional<AssetError>& LastError() const { return m_LastError; }

 private:
  struct Entry {
    std::string Path;
    const void* Type;
    std::shared_ptr<void> Object;
  };

  template <class T>
  static const void* TypeKey() {
    static const char s_Key = 0;
    return &s_Key;
  }

  bool normalize(std::string_view relPath, std::string& out);
  bool normalizeQuiet(std::string_view relPath, std::string& out) const;
  Entry* find(const std::string& key);
  std::nullptr_t wrongType(std::string_view relPath);

  std::filesystem::path m_Root;
  std::vector<Entry> m_Entries;  // load order
  std::optional<AssetError> m_LastError;
};

}  // namespace engine
