/*
 * Maps relative names to files under one root, reads and writes them whole, finds them by
 * wildcard, and holds the non-template half of the record cache. Names pass through
 * NormalizeRelative before they reach the disk or the cache, so "a/./b.json" and "a/b.json" share
 * one key; DisplayName joins the raw text, as it only labels errors. ReadText and WriteText hand
 * errors straight to the caller, while normalize and wrongType leave theirs in m_LastError for the
 * loading templates of the class.
 */
#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/platform/OutputFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

AssetStore* s_Current = nullptr;

// Relative, inside the root, in generic form ("Themes/Forest.json"); false otherwise.
bool NormalizeRelative(std::string_view relPath, std::string& out) {
  if (relPath.empty()) return false;
  // Normalising is purely textual and leaves ".." only at the front: "a/../b.json" becomes
  // "b.json", while "a/../../b" becomes "../b" and fails the first-component test below.
  fs::path p = fs::path(std::string(relPath)).lexically_normal();
  if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  auto first = p.begin();
  if (first == p.end() || *first == "..") return false;
  out = p.generic_string();
  // "a/.." collapses to ".", which is the root itself and not a file in it.
  if (out == ".") return false;
  return true;
}

// '*' matches any run of characters, '?' one character.
bool Matches(std::string_view pattern, std::string_view name) {
  // `star` is the last '*' met and `mark` the name position where its run ends. On a mismatch the
  // run grows by one character and matching resumes after the star: "*.json" against "a.b.json"
  // first tries the run "a", fails at 'b', and succeeds once the run is "a.b".
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

AssetStore::AssetStore(fs::path root) : m_Root(std::move(root)) {}

AssetStore::~AssetStore() {
  // Destroying a store that is not the installed one leaves the current pointer alone.
  if (s_Current == this) s_Current = nullptr;
}

AssetStore* AssetStore::Current() { return s_Current; }
void AssetStore::SetCurrent(AssetStore* store) { s_Current = store; }

fs::path AssetStore::DefaultRoot() {
  std::error_code ec;
  // The build passes the source tree's data folder; __FILE__ may be relative under ccache.
  fs::path source = fs::path(TILEFALL_SOURCE_DATA_DIR);
  if (source.is_absolute() && fs::is_directory(source, ec)) return source;
  // Where this link does not exist `ec` is set, and the lookup falls through to the last choice.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "data";
    if (fs::is_directory(beside, ec)) return beside;
  }
  // Resolved against the working directory and not checked for existence.
  return fs::path("data");
}

std::string AssetStore::DisplayName(std::string_view relPath) const {
  return (m_Root / fs::path(std::string(relPath))).generic_string();
}

bool AssetStore::Exists(std::string_view relPath) const {
  std::string key;
  std::error_code ec;
  return NormalizeRelative(relPath, key) && fs::is_regular_file(m_Root / key, ec);
}

std::optional<std::string> AssetStore::ReadText(std::string_view relPath, AssetError* error) const {
  auto fail = [&](std::string message) -> std::optional<std::string> {
    if (error) {
      *error = AssetError{};
      error->File = DisplayName(relPath);
      error->Message = std::move(message);
    }
    return std::nullopt;
  };
  std::string key;
  if (!NormalizeRelative(relPath, key)) return fail("not a path inside the data root");
  fs::path full = m_Root / key;
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) return fail("file not found");
  std::ifstream in(full, std::ios::binary);
  if (!in) return fail("cannot open file");
  std::ostringstream text;
  // Inserting an empty buffer sets failbit on `text`, not on `in`, so an empty file yields an
  // empty string and no error.
  text << in.rdbuf();
  if (in.bad()) return fail("cannot read file");
  return std::move(text).str();
}

std::vector<std::string> AssetStore::FindFiles(std::string_view pattern) const {
  std::vector<std::string> out;
  std::string key;
  if (!NormalizeRelative(pattern, key)) return out;
  fs::path p(key);
  // Only the last component is a wildcard; a '*' in the folder part is taken literally.
  std::string namePattern = p.filename().generic_string();
  fs::path dir = m_Root / p.parent_path();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
  for (auto end = fs::recursive_directory_iterator(); !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, so an entry that cannot be examined is skipped without ending the
    // walk.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    if (!Matches(namePattern, it->path().filename().generic_string())) continue;
    // Relative to the root, not to the searched folder, so a result can go straight back into Load
    // or ReadText.
    out.push_back(it->path().lexically_relative(m_Root).generic_string());
  }
  // Directory order is unspecified; sorting by slash count and then text gives a repeatable load
  // order.
  auto depth = [](const std::string& s) { return std::count(s.begin(), s.end(), '/'); };
  std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    auto da = depth(a), db = depth(b);
    return da != db ? da < db : a < b;
  });
  return out;
}

std::optional<AssetError> AssetStore::WriteText(std::string_view relPath, std::string_view text) const {
  AssetError error;
  error.File = DisplayName(relPath);
  std::string key;
  if (!NormalizeRelative(relPath, key)) {
    error.Message = "not a path inside the data root";
    return error;
  }
  fs::path full = m_Root / key;
  std::error_code ec;
  fs::create_directories(full.parent_path(), ec);
  if (ec) {
    error.Message = "cannot create folder: " + ec.message();
    return error;
  }
  // Beside and renamed, so a tool that dies mid-write never leaves half a file.
  if (auto failed = WriteOutputFile(full, text)) {
    error.Message = *failed;
    return error;
  }
  return std::nullopt;
}

void AssetStore::Unload(std::string_view relPath) {
  std::string key;
  // The quiet form keeps m_LastError as it was; a bad or uncached path is simply ignored.
  if (!normalizeQuiet(relPath, key)) return;
  std::erase_if(m_Entries, [&](const Entry& e) { return e.Path == key; });
}

bool AssetStore::normalize(std::string_view relPath, std::string& out) {
  if (NormalizeRelative(relPath, out)) return true;
  AssetError error;
  error.File = DisplayName(relPath);
  error.Message = "not a path inside the data root";
  m_LastError = std::move(error);
  return false;
}

bool AssetStore::normalizeQuiet(std::string_view relPath, std::string& out) const {
  return NormalizeRelative(relPath, out);
}

// Compares the path only, so Load can tell a path held as another type from one not loaded yet.
// The pointer is good until m_Entries changes.
AssetStore::Entry* AssetStore::find(const std::string& key) {
  for (Entry& e : m_Entries)
    if (e.Path == key) return &e;
  return nullptr;
}

// Returning nullptr_t lets Load<T> return this call directly for any T.
std::nullptr_t AssetStore::wrongType(std::string_view relPath) {
  AssetError error;
  error.File = DisplayName(relPath);
  error.Message = "already loaded as a different asset type";
  m_LastError = std::move(error);
  return nullptr;
}

}  // namespace engine
