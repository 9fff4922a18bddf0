#include "engine/prefs/PreferenceStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {

namespace {
PreferenceStore* s_Current = nullptr;

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  // No usable HOME (services, stripped environments): ask the password database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}
}  // namespace

PreferenceStore* PreferenceStore::Current() { return s_Current; }
void PreferenceStore::SetCurrent(PreferenceStore* store) { s_Current = store; }

std::filesystem::path DefaultPreferencesPath() {
  std::filesystem::path base;
  // Relative XDG_DATA_HOME values are invalid by the XDG rules and are ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (std::filesystem::path home = HomeFolder(); !home.empty()) {
    base = home / ".local" / "share";
  } else {
    base = ".";
  }
  return base / "tilefall" / "prefs.db";
}

}  // namespace engine
